#include "storage/TextLines.h"

namespace vantor {

std::vector<Text> splitTextLines(TextView text) {
    std::vector<Text> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            lines.emplace_back(text.substr(start, i - start));
            ++i;
            if (c == U'\r' && i < text.size() && text[i] == U'\n') {
                ++i;
            }
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

std::string joinTextLines(const std::vector<Text>& lines) {
    std::string out;
    for (const Text& line : lines) {
        out += encodeTextFile(line);
        out += "\r\n";
    }
    return out;
}

std::optional<std::vector<Text>> readTextLines(FileSystem& fs, const Text& path, FsResult* result) {
    const auto bytes = fs.readFile(path, result);
    if (!bytes) {
        return std::nullopt;
    }
    return splitTextLines(decodeTextFile(*bytes));
}

FsResult writeTextLines(FileSystem& fs, const Text& path, const std::vector<Text>& lines) {
    return fs.writeFileAtomic(path, joinTextLines(lines));
}

} // namespace vantor
