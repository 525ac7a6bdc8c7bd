// The undo log on arbitrary bytes: split it into lines, parse each, write the parsed lines as a
// log again and read that back. Checks that no line holds a line end, that every parsed rename
// is written and read back exactly (also paths holding the escaped characters), that a written
// log is a fixed point of reading and writing, and that nothing grows beyond its input.

#include "FuzzSupport.h"
#include "batch/UndoLog.h"

#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

std::vector<LogLine> parseAll(std::string_view content, std::size_t& lineCount) {
    std::vector<LogLine> parsed;
    const std::vector<std::string> lines = UndoLog::splitLines(content);
    lineCount = lines.size();
    for (const std::string& line : lines) {
        check(line.find_first_of("\r\n") == std::string::npos);
        const auto entry = UndoLog::parseLine(line);
        check(entry.has_value() == (fromUtf8Lossless(line).find(U" -> ") != Text::npos));
        if (entry) {
            check(entry->oldPath.size() + entry->newPath.size() + 4 <= line.size());
            parsed.push_back(*entry);
        }
    }
    return parsed;
}

bool same(const std::vector<LogLine>& a, const std::vector<LogLine>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].oldPath != b[i].oldPath || a[i].newPath != b[i].newPath) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    std::size_t lineCount = 0;
    const std::vector<LogLine> parsed = parseAll(input, lineCount);
    check(lineCount <= size);

    // Written again, every rename reads back as it was parsed, one line each.
    const std::string written = UndoLog::format(parsed);
    std::size_t writtenLines = 0;
    const std::vector<LogLine> reread = parseAll(written, writtenLines);
    check(writtenLines == parsed.size());
    bool exact = true;
    for (const LogLine& line : parsed) {
        exact = exact && fuzz::survivesBytes(line.oldPath) && fuzz::survivesBytes(line.newPath);
    }
    check(!exact || (same(reread, parsed) && UndoLog::format(reread) == written));
    // What was written once is a fixed point.
    std::size_t count = 0;
    check(same(parseAll(UndoLog::format(reread), count), reread));

    // A rename whose paths are pieces of the input, with every character the format escapes.
    if (size >= 2) {
        const Text text = fromUtf8Lossless(input);
        const std::size_t half = text.size() / 2;
        const LogLine made{text.substr(0, half), text.substr(half)};
        const std::string line = UndoLog::formatLine(made.oldPath, made.newPath);
        std::size_t one = 0;
        const std::vector<LogLine> back = parseAll(line, one);
        check(one == 1 && back.size() == 1);
        check(!fuzz::survivesBytes(text) || same(back, {made}));
    }
    return 0;
}
