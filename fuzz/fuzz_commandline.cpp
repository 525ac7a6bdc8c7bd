// The command-line parser on arbitrary arguments: the input split at zero bytes, the way the
// kernel hands a program its arguments. Checks that parsing is the same twice, that a line with
// an error is automatic, that no positional argument looks like an option, that the folders are
// exactly the arguments after "--", that every value has its option, and that the parsed line
// written out as arguments again parses to the same line.

#include "FuzzSupport.h"
#include "cli/AutoMode.h"

#include <algorithm>
#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

std::vector<Text> splitArguments(std::string_view input) {
    std::vector<Text> arguments;
    std::size_t start = 0;
    while (start <= input.size() && arguments.size() < 64) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos) {
            end = input.size();
        }
        arguments.push_back(fromUtf8Lossless(input.substr(start, end - start)));
        start = end + 1;
    }
    return arguments;
}

bool isOptionLike(const Text& a) {
    return a.size() > 2 && a.compare(0, 2, U"--") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Text> arguments = splitArguments(fuzz::bytesOf(data, size));
    const CommandLine line = ParseCommandLine(arguments);
    check(line == ParseCommandLine(arguments));
    check(line.error.empty() || IsAutomatic(line));
    std::size_t longest = 0;
    for (const Text& a : arguments) {
        longest = std::max(longest, a.size());
    }
    check(line.error.size() <= 64 + longest);

    // A positional argument never looks like an option, nor begins with "-" at all.
    check(std::none_of(line.positional.begin(), line.positional.end(), isOptionLike));
    check(std::none_of(line.positional.begin(), line.positional.end(),
                       [](const Text& a) { return a.size() > 1 && a[0] == U'-'; }));
    check(line.positional.size() + line.folders.size() <= arguments.size());
    // The folders are the arguments after a "--".
    if (!line.folders.empty()) {
        const std::size_t first = arguments.size() - line.folders.size();
        check(arguments[first - 1] == U"--");
        check(std::equal(line.folders.begin(), line.folders.end(),
                         arguments.begin() + static_cast<long>(first)));
    }
    // Every value belongs to an option.
    std::size_t values = line.lines.size();
    for (const auto* value :
         {&line.mask, &line.sort, &line.sortParam, &line.foldersFile, &line.filesFrom,
          &line.scriptFile, &line.scriptIndex, &line.planOut, &line.apply}) {
        values += value->has_value() ? 1 : 0;
    }
    check(values <= static_cast<std::size_t>(
                        std::count_if(arguments.begin(), arguments.end(), isOptionLike)));

    // The parsed line, written as arguments again, parses to the same line.
    if (line.error.empty()) {
        std::vector<Text> rebuilt;
        for (const auto& [option, value] :
             {std::pair{U"--mask", &line.mask}, std::pair{U"--sort", &line.sort},
              std::pair{U"--sort-param", &line.sortParam},
              std::pair{U"--folders", &line.foldersFile},
              std::pair{U"--files-from", &line.filesFrom}, std::pair{U"--plan-out", &line.planOut},
              std::pair{U"--apply", &line.apply}, std::pair{U"--script-file", &line.scriptFile},
              std::pair{U"--script", &line.scriptIndex}}) {
            if (value->has_value()) {
                rebuilt.push_back(option);
                rebuilt.push_back(**value);
            }
        }
        for (const Text& l : line.lines) {
            rebuilt.push_back(U"--line");
            rebuilt.push_back(l);
        }
        for (const auto& [option, flag] :
             {std::pair{U"--dry-run", line.dryRun}, std::pair{U"--undo", line.undo},
              std::pair{U"--history", line.history}, std::pair{U"--help", line.help},
              std::pair{U"--version", line.version}, std::pair{U"--recover", line.recover},
              std::pair{U"--nested", line.nested},
              std::pair{U"--rename-folders", line.renameFolders}, std::pair{U"--done", line.done},
              std::pair{U"--json", line.json}, std::pair{U"--quiet", line.quiet},
              std::pair{U"--verbose", line.verbose}, std::pair{U"--null", line.nulSeparated},
              std::pair{U"--operators", line.operators}, std::pair{U"--macros", line.macros}}) {
            if (flag) {
                rebuilt.push_back(option);
            }
        }
        rebuilt.insert(rebuilt.end(), line.positional.begin(), line.positional.end());
        if (!line.folders.empty()) {
            rebuilt.push_back(U"--");
            rebuilt.insert(rebuilt.end(), line.folders.begin(), line.folders.end());
        }
        const CommandLine again = ParseCommandLine(rebuilt);
        check(again == line && IsAutomatic(again) == IsAutomatic(line));
    }
    return 0;
}
