#include "cli/CommandLine.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <string>

namespace vantor {

namespace {

// An option: a flag, a value, or a value that may be given again and again.
struct Option {
    const char* name;
    char shortName = 0;
    bool CommandLine::*flag = nullptr;
    std::optional<Text> CommandLine::*value = nullptr;
    std::vector<Text> CommandLine::*values = nullptr;
};
constexpr Option kOptions[] = {
    {"dry-run", 'n', &CommandLine::dryRun},
    {"undo", 0, &CommandLine::undo},
    {"history", 0, &CommandLine::history},
    {"help", 'h', &CommandLine::help},
    {"version", 'V', &CommandLine::version},
    {"recover", 0, &CommandLine::recover},
    {"operators", 0, &CommandLine::operators},
    {"macros", 0, &CommandLine::macros},
    {"nested", 0, &CommandLine::nested},
    {"rename-folders", 0, &CommandLine::renameFolders},
    {"done", 0, &CommandLine::done},
    {"json", 0, &CommandLine::json},
    {"quiet", 'q', &CommandLine::quiet},
    {"verbose", 'v', &CommandLine::verbose},
    {"null", '0', &CommandLine::nulSeparated},
    {"mask", 0, nullptr, &CommandLine::mask},
    {"sort", 0, nullptr, &CommandLine::sort},
    {"sort-param", 0, nullptr, &CommandLine::sortParam},
    {"folders", 0, nullptr, &CommandLine::foldersFile},
    {"files-from", 0, nullptr, &CommandLine::filesFrom},
    {"script-file", 0, nullptr, &CommandLine::scriptFile},
    {"script", 0, nullptr, &CommandLine::scriptIndex},
    {"plan-out", 0, nullptr, &CommandLine::planOut},
    {"apply", 0, nullptr, &CommandLine::apply},
    {"line", 0, nullptr, nullptr, &CommandLine::lines},
};
constexpr int kOptionCount = static_cast<int>(std::size(kOptions));
// getopt_long's code of option i, when it has no short name.
constexpr int kLongCode = 0x100;

bool takesValue(const Option& option) {
    return option.flag == nullptr;
}

// The long options in getopt_long's form, and the short ones: "-" keeps every positional
// argument in its place (each is handed back as code 1), ":" reports a missing value as ':'.
struct GetoptTables {
    std::array<::option, kOptionCount + 1> longOptions{};
    std::string shortOptions = "-:";

    GetoptTables() {
        for (int i = 0; i < kOptionCount; ++i) {
            const Option& o = kOptions[i];
            const int code = o.shortName != 0 ? o.shortName : kLongCode + i;
            longOptions[static_cast<std::size_t>(i)] = {
                o.name, takesValue(o) ? required_argument : no_argument, nullptr, code};
            if (o.shortName != 0) {
                shortOptions += o.shortName;
                if (takesValue(o)) {
                    shortOptions += ':';
                }
            }
        }
    }
};

const Option* optionOfCode(int code) {
    if (code >= kLongCode && code < kLongCode + kOptionCount) {
        return &kOptions[code - kLongCode];
    }
    const auto* found = std::find_if(std::begin(kOptions), std::end(kOptions),
                                     [code](const Option& o) { return o.shortName == code; });
    return found == std::end(kOptions) ? nullptr : found;
}

void apply(const Option& option, const char* value, CommandLine& line) {
    if (option.flag != nullptr) {
        line.*option.flag = true;
    } else if (option.value != nullptr) {
        line.*option.value = fromUtf8Lossless(value);
    } else {
        (line.*option.values).push_back(fromUtf8Lossless(value));
    }
}

// The option as the user wrote it: "--mask" (without "=value"), "-x".
Text spelled(const char* argument, int shortCode) {
    const std::string_view word = argument != nullptr ? argument : "";
    if (word.size() > 2 && word.substr(0, 2) == "--") {
        return fromUtf8Lossless(word.substr(0, word.find('=')));
    }
    return shortCode > 0 && shortCode < 0x80 ? U"-" + Text(1, static_cast<char32_t>(shortCode))
                                             : fromUtf8Lossless(word);
}

// What getopt_long's '?' or ':' means for the argument it stopped at.
Text optionError(int code, int optionCode, const char* argument) {
    const Option* option = optionCode != 0 ? optionOfCode(optionCode) : nullptr;
    const Text name = spelled(argument, option == nullptr ? optionCode : 0);
    if (code == ':') {
        return name + U" needs a value (see vantor --help)";
    }
    if (option != nullptr && !takesValue(*option)) {
        return U"--" + fromUtf8Lossless(option->name) + U" takes no value (see vantor --help)";
    }
    return U"unknown option " + name + U" (see vantor --help)";
}

} // namespace

CommandLine ParseCommandLine(const std::vector<Text>& arguments) {
    static const GetoptTables tables;
    std::vector<std::string> bytes{"vantor"};
    for (const Text& a : arguments) {
        bytes.push_back(toUtf8Lossless(a));
    }
    std::vector<char*> argv;
    argv.reserve(bytes.size() + 1);
    for (std::string& b : bytes) {
        argv.push_back(b.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(bytes.size());

    CommandLine line;
    ::optind = 0; // start afresh (GNU getopt)
    ::opterr = 0;
    for (;;) {
        const int code = ::getopt_long(argc, argv.data(), tables.shortOptions.c_str(),
                                       tables.longOptions.data(), nullptr);
        if (code == -1) {
            break;
        }
        if (code == 1) {
            line.positional.push_back(fromUtf8Lossless(::optarg));
        } else if (code == '?' || code == ':') {
            if (line.error.empty()) {
                line.error = optionError(code, ::optopt,
                                         argv[static_cast<std::size_t>(std::max(1, ::optind - 1))]);
            }
        } else if (const Option* option = optionOfCode(code)) {
            apply(*option, ::optarg, line);
        }
    }
    for (int i = ::optind; i < argc; ++i) {
        line.folders.push_back(arguments[static_cast<std::size_t>(i - 1)]);
    }
    // A lone "-" is no folder either: a folder of that name goes after "--" or as "./-".
    for (const Text& p : line.positional) {
        if (p == U"-" && line.error.empty()) {
            line.error = U"unknown option - (a folder named - goes after -- or as ./-)";
        }
    }
    return line;
}

bool IsAutomatic(const CommandLine& line) {
    const bool anyOption =
        std::any_of(std::begin(kOptions), std::end(kOptions), [&line](const Option& option) {
            if (option.flag != nullptr) {
                return line.*option.flag;
            }
            return option.value != nullptr ? (line.*option.value).has_value()
                                           : !(line.*option.values).empty();
        });
    return line.positional.size() >= 2 || anyOption || !line.error.empty() || !line.folders.empty();
}

} // namespace vantor
