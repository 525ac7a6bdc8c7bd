#include "cli/RunOptions.h"

#include "collect/Sorting.h"
#include "platform/CaseMapping.h"
#include "storage/TIniFile32.h"

namespace vantor {

std::optional<bool> CopyModeFrom(const Text& word) {
    const Text lower = toLower(word);
    if (lower == U"c" || lower == U"с" || lower == U"copy") {
        return true;
    }
    if (lower == U"m" || lower == U"м" || lower == U"move") {
        return false;
    }
    return std::nullopt;
}

std::optional<bool> OverwriteFrom(const Text& word) {
    const Text lower = toLower(word);
    if (lower == U"over") {
        return true;
    }
    if (lower == U"skip") {
        return false;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> SortModeFrom(const Text& text) {
    static const char32_t* const kNames[] = {U"none",     U"name", U"created", U"modified",
                                             U"accessed", U"size", U"number",  U"date",
                                             U"exif",     U"taken"};
    const Text lower = asciiLower(text);
    for (std::uint8_t i = 0; i < 10; ++i) {
        if (lower == kNames[i] || lower == toText(i)) {
            return i;
        }
    }
    return std::nullopt;
}

namespace {

// A date pattern such as "DDMMYYYY" or "YYYY-MM-DD": where the day, month and year stand.
bool applyDatePattern(SortState& sort, const Text& pattern) {
    auto run = [&](char32_t letter, std::int32_t& pos, std::int32_t& len) {
        const Text upper = toUpper(pattern);
        const std::size_t first = upper.find(letter);
        if (first == Text::npos) {
            return false;
        }
        std::size_t last = first;
        while (last + 1 < upper.size() && upper[last + 1] == letter) {
            ++last;
        }
        pos = static_cast<std::int32_t>(first + 1);
        len = static_cast<std::int32_t>(last - first + 1);
        return true;
    };
    return run(U'D', sort.dayPos, sort.dayLen) && run(U'M', sort.monthPos, sort.monthLen) &&
           run(U'Y', sort.yearPos, sort.yearLen);
}

std::optional<std::int32_t> exifFieldFrom(const Text& text) {
    static const char32_t* const kNames[] = {U"auto", U"datetime", U"original",  U"digitized",
                                             U"make", U"model",    U"copyright", U"comment"};
    const Text lower = asciiLower(text);
    for (std::int32_t i = 0; i < 8; ++i) {
        if (lower == kNames[i]) {
            return i;
        }
    }
    const auto n = parseInt32(text);
    if (n && *n >= 0 && *n <= 7) {
        return n;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<Text>> ScriptFromFile(const Text& path, int number, FileSystem& fs,
                                                Text& error, const MessageTable& messages) {
    if (!fs.isFile(path)) {
        error = formatMessage(U"Cannot open file %s", {path});
        return std::nullopt;
    }
    try {
        TIniFile32 ini(path, fs);
        ini.setWriteBack(false);
        if (ini.ReadString(U"Main", U"ScriptVer", U"") != U"2.0") {
            error = messages.text(Message::NotAScriptFile);
            return std::nullopt;
        }
        const Text section = U"Script" + toText(number);
        if (!ini.SectionExists(section)) {
            error = messages.format(Message::WrongScriptNumber, {toText(number)});
            return std::nullopt;
        }
        std::vector<Text> lines;
        for (int i = 1;; ++i) {
            const Text key = U"line" + toText(i);
            if (!ini.ValueExists(section, key)) {
                break;
            }
            lines.push_back(ini.ReadString(section, key, U""));
        }
        return lines;
    } catch (const std::exception& e) {
        error = fromUtf8Lossless(e.what());
        return std::nullopt;
    }
}

bool ApplySortParam(SortState& sort, const Text& param) {
    switch (static_cast<SortMode>(sort.mode)) {
    case SortMode::Number:
        if (const auto n = parseInt32(param); n && *n >= -1) {
            sort.SortNumst = *n > 0 ? *n - 1 : *n; // 1-based position; -1 the last
            return true;
        }
        return false;
    case SortMode::Date:
        return applyDatePattern(sort, param);
    case SortMode::Exif:
        if (const auto field = exifFieldFrom(param)) {
            sort.SortNumst = *field;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vantor
