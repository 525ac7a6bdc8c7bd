#include "batch/UndoLog.h"

#include "batch/PlainBytes.h"

#include <cstdint>
#include <cstring>

namespace vantor {

namespace {

using plain_bytes::kHighs;
using plain_bytes::kOnes;

// The high bit of every byte of the word that is `c`, and maybe of bytes above one that is.
constexpr std::uint64_t bytesOf(std::uint64_t word, char c) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
    return (x - kOnes) & ~x & kHighs;
}

// Whether a byte of the word is one the log escapes or one from 0x80 on.
constexpr bool needsEscape(std::uint64_t word) {
    return ((word & kHighs) | bytesOf(word, '\\') | bytesOf(word, '>') | bytesOf(word, '\n') |
            bytesOf(word, '\r')) != 0;
}

// The path as the log writes it, appended to `out` as UTF-8: a backslash and ">" escaped by a
// backslash, a line break as \n or \r.
void appendEscapedPath(std::string& out, NameView path) {
    static constexpr EscapeTable kEscapes = [] {
        EscapeTable table{};
        table['\\'] = "\\\\";
        table['>'] = "\\>";
        table['\n'] = "\\n";
        table['\r'] = "\\r";
        return table;
    }();
    // Most names are ASCII without a character to escape: found eight bytes at a time and
    // appended whole, in one piece.
    std::size_t plain = 0;
    if (path.isNarrow()) {
        plain = plain_bytes::appendPlainStart(
            out, path.narrowCodes(), [](std::uint64_t word) { return needsEscape(word); },
            [](unsigned char c) { return c >= 0x80 || kEscapes[c] != nullptr; });
        if (plain == path.size()) {
            return;
        }
    }
    AppendEscapedUtf8(out, path.substr(plain), kEscapes);
}

Text unescapePath(TextView escaped) {
    Text out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char32_t c = escaped[i];
        const char32_t next = i + 1 < escaped.size() ? escaped[i + 1] : 0;
        if (c == U'\\' && (next == U'\\' || next == U'>' || next == U'n' || next == U'r')) {
            out.push_back(next == U'n' ? U'\n' : next == U'r' ? U'\r' : next);
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

std::string UndoLog::formatLine(TextView oldPath, TextView newPath) {
    std::string line;
    line.reserve(oldPath.size() + newPath.size() + 8);
    appendLine(line, {oldPath}, {newPath});
    return line;
}

void UndoLog::appendLine(std::string& out, std::initializer_list<NameView> oldPath,
                         std::initializer_list<NameView> newPath) {
    // Each character is escaped on its own, so a path escaped piece by piece is the path
    // escaped whole.
    for (const NameView piece : oldPath) {
        appendEscapedPath(out, piece);
    }
    out += " -> ";
    for (const NameView piece : newPath) {
        appendEscapedPath(out, piece);
    }
    out += "\r\n";
}

void UndoLog::escapePath(std::string& out, NameView path) {
    appendEscapedPath(out, path);
}

void UndoLog::appendLine(std::string& out, const EscapedFolderPath& oldPath,
                         const EscapedFolderPath& newPath) {
    out += oldPath.folder;
    appendEscapedPath(out, oldPath.name);
    appendEscapedPath(out, oldPath.suffix);
    out += " -> ";
    out += newPath.folder;
    appendEscapedPath(out, newPath.name);
    appendEscapedPath(out, newPath.suffix);
    out += "\r\n";
}

std::string UndoLog::format(const std::vector<LogLine>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += formatLine(line.oldPath, line.newPath);
    }
    return out;
}

std::optional<LogLine> UndoLog::parseLine(std::string_view line) {
    const Text text = fromUtf8Lossless(line);
    // Every ">" inside a path is escaped, so the first " -> " is the separator.
    const std::size_t pos = text.find(U" -> ");
    if (pos != Text::npos) {
        return LogLine{unescapePath(TextView(text).substr(0, pos)),
                       unescapePath(TextView(text).substr(pos + 4))};
    }
    return std::nullopt;
}

std::vector<std::string> UndoLog::splitLines(std::string_view content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\r' || content[i] == '\n') {
            lines.emplace_back(content.substr(start, i - start));
            if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < content.size()) {
        lines.emplace_back(content.substr(start));
    }
    return lines;
}

} // namespace vantor
