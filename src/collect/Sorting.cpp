#include "collect/Sorting.h"

#include "collect/Collation.h"
#include "metadata/DateTaken.h"
#include "metadata/MediaText.h"
#include "metadata/TExif.h"
#include "platform/CaseMapping.h"
#include "platform/Paths.h"
#include "templates/FileTime.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <string>

namespace vantor {

namespace {

constexpr int kLastExifField = 7;
constexpr std::int32_t kNoNumber = 99999999;

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// The name without its extension: up to the last "." when no "/" or "\\" comes after it.
TextView nameStem(TextView name) {
    const auto last = name.find_last_of(U"\\/.");
    return last != TextView::npos && name[last] == U'.' ? name.substr(0, last) : name;
}

// The run gives a name without extension a final "." that the file on disk does not have: such a
// name is looked up without it when the exact name is not there.
std::optional<FileInfo> statEntry(FileSystem& fs, const Text& folder, TextView name) {
    auto info = fs.stat(folder + Text(name));
    if (!info && name.ends_with(U'.')) {
        info = fs.stat(folder + withoutFinalDot(name));
    }
    return info;
}

Text twoDigits(std::size_t value) {
    Text out;
    out.push_back(static_cast<char32_t>(U'0' + (value / 10) % 10));
    out.push_back(static_cast<char32_t>(U'0' + value % 10));
    return out;
}

// "yyyy.mm.dd HH:mm:ss": 19 characters for every year 1000..9999, which covers every value
// the DOS resolution leaves (1980..2107, or the zero date 1899.12.30).
Text timeSortKey(const DateTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return fromAscii(buffer);
}

DateTime fileTime(FileSystem& fs, const Text& folder, TextView name, FileTimeKind kind) {
    DateTime t = ReadFileTime(fs, folder + Text(name), kind);
    if (t.isZero() && name.ends_with(U'.')) {
        t = ReadFileTime(fs, folder + withoutFinalDot(name), kind);
    }
    return t;
}

// Copy(s, position, count) with 1-based positions: a position below 1 counts as 1; nothing for
// a count below 1 or a position past the end.
Text copyAt(TextView s, std::int32_t position, std::int32_t count) {
    const std::int64_t pos = std::max<std::int32_t>(position, 1);
    if (count <= 0 || pos > static_cast<std::int64_t>(s.size())) {
        return {};
    }
    return Text(s.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(count)));
}

// The character at a 1-based position, or 0 outside the name.
char32_t charAt(TextView s, std::int64_t position) {
    if (position < 1 || position > static_cast<std::int64_t>(s.size())) {
        return 0;
    }
    return s[static_cast<std::size_t>(position - 1)];
}

// The fields of the Exif mode by index; 0 is the first date the picture has of digitized,
// original and written.
const Text& exifField(const TExif& exif, std::int32_t field) {
    using Field = const Text& (TExif::*)() const;
    static constexpr Field kFields[] = {
        nullptr,      &TExif::DateTime, &TExif::DateTimeOriginal, &TExif::DateTimeDigitized,
        &TExif::Make, &TExif::Model,    &TExif::Copyright,        &TExif::UserComment};
    if (field > 0 && field <= kLastExifField) {
        return (exif.*kFields[field])();
    }
    if (!exif.DateTimeDigitized().empty()) {
        return exif.DateTimeDigitized();
    }
    if (!exif.DateTimeOriginal().empty()) {
        return exif.DateTimeOriginal();
    }
    return exif.DateTime();
}

Text exifSortKey(const SortContext& context, const Text& folder, TextView name,
                 std::int32_t field) {
    const auto dot = name.rfind(U'.');
    const Text extension = dot == TextView::npos ? Text() : toLower(name.substr(dot));
    if (extension != U".jpg" && extension != U".jpeg") {
        return U"z";
    }
    TExif exif(context.fs);
    if (!context.unreadable) {
        exif.Load(folder + Text(name));
    } else {
        try {
            exif.Load(folder + Text(name));
        } catch (const std::exception& error) {
            context.unreadable(name, fromUtf8Lossless(error.what()));
            return U"z";
        }
    }
    if (!exif.Valid()) {
        return U"z";
    }
    // An index outside the list counts as its first item, as picking the mode would make it.
    return trim(exifField(exif, field < 0 || field > kLastExifField ? 0 : field));
}

Text takenSortKey(FileSystem& fs, const Text& folder, TextView name) {
    Text path = folder + Text(name);
    auto info = fs.stat(path);
    if (!info && name.ends_with(U'.')) {
        path = folder + withoutFinalDot(name);
        info = fs.stat(path);
    }
    if (!info || info->isFolder) {
        return TakenSortKey({}, 0);
    }
    return TakenSortKey(DateTaken(fs, path), info->modified.seconds);
}

} // namespace

Text TakenSortKey(TextView dateTaken, std::int64_t modifiedSeconds) {
    if (const auto taken = parseDateTime(dateTaken)) {
        return timeSortKey(DateTime{taken->year, taken->month, taken->day, taken->hour,
                                    taken->minute, taken->second});
    }
    return timeSortKey(localDateTime(modifiedSeconds));
}

bool SelectSortMode(SortState& state, int itemIndex) {
    const bool known = itemIndex >= 0 && itemIndex <= static_cast<int>(SortMode::Taken);
    state.mode = known ? static_cast<std::uint8_t>(itemIndex) : 0;
    switch (static_cast<SortMode>(state.mode)) {
    case SortMode::Number:
        state.SortNumst = -1;
        break;
    case SortMode::Date: {
        const SortState defaults;
        state.monthText = defaults.monthText;
        state.dayPos = defaults.dayPos;
        state.dayLen = defaults.dayLen;
        state.monthPos = defaults.monthPos;
        state.monthLen = defaults.monthLen;
        state.yearPos = defaults.yearPos;
        state.yearLen = defaults.yearLen;
        break;
    }
    case SortMode::Exif:
        if (state.SortNumst < 0 || state.SortNumst > kLastExifField) {
            state.SortNumst = 0;
        }
        break;
    default:
        break;
    }
    return known && itemIndex > 3 && itemIndex <= static_cast<int>(SortMode::Exif);
}

MonthNames DefaultMonthNames() {
    return {U"jan.янв",  U"feb.фев",    U"mar.март", U"apr.апр", U"may.май", U"jun.июнь",
            U"jul.июль", U"aug.август", U"sep.сен",  U"oct.окт", U"nov.ноя", U"dec.дек"};
}

Text SizeSortKey(std::uint64_t size) {
    // size + 10,000,000,000 = 10 * (size / 10 + 1,000,000,000) + size % 10, written without
    // overflowing 64 bits. The sum is taken in full, so from 9e10 bytes on (a 12-digit sum) the
    // 10 characters from the second on are not the size modulo 1e10.
    const std::string digits =
        std::to_string(size / 10 + 1'000'000'000ULL) + static_cast<char>('0' + size % 10);
    return fromAscii(digits.substr(1, 10));
}

std::optional<TextRange> LastDigitRun(TextView name) {
    const TextView stem = nameStem(name);
    std::size_t end = stem.size();
    while (end > 0 && !isDigit(stem[end - 1])) {
        --end;
    }
    if (end == 0) {
        return std::nullopt;
    }
    std::size_t begin = end;
    while (begin > 0 && isDigit(stem[begin - 1])) {
        --begin;
    }
    return TextRange{begin, end - begin};
}

Text NumberSortKey(TextView name, std::int32_t position) {
    const TextView stem = nameStem(name);
    std::size_t begin = 0;
    std::size_t end = 0;
    if (position < 0) {
        if (const auto run = LastDigitRun(name)) {
            begin = run->start;
            end = run->start + run->length;
        }
    } else if (static_cast<std::size_t>(position) < stem.size() &&
               isDigit(stem[static_cast<std::size_t>(position)])) {
        begin = static_cast<std::size_t>(position);
        end = begin;
        while (end < stem.size() && isDigit(stem[end])) {
            ++end;
        }
    }
    std::int64_t value = begin < end ? 0 : kNoNumber;
    for (std::size_t i = begin; i < end; ++i) {
        value = value * 10 + (stem[i] - U'0');
        if (value > std::numeric_limits<std::int32_t>::max()) {
            value = kNoNumber;
            break;
        }
    }
    return fromAscii(std::to_string(value + 100'000'000).substr(1, 8));
}

Text DateSortKey(TextView name, SortState& state, const MonthNames& months) {
    const auto length = static_cast<std::int64_t>(name.size());
    const std::int32_t monthPos = std::max<std::int32_t>(state.monthPos, 1);
    // Month words and digits never reach into the last two characters (the extension's).
    const std::int64_t lastUsable = length - 2;

    Text month;
    if (state.monthText) {
        if (length > monthPos) {
            std::int32_t count = 0;
            if (!isDigit(charAt(name, static_cast<std::int64_t>(monthPos) + 1))) {
                for (std::int64_t p = monthPos; p <= lastUsable && charAt(name, p) >= 65; ++p) {
                    ++count;
                }
                const Text word = toLower(copyAt(name, monthPos, std::min(count, 3)));
                for (std::size_t i = 0; i < months.size() && !word.empty(); ++i) {
                    if (months[i].find(word) != Text::npos) {
                        month = twoDigits(i) + U':';
                        break;
                    }
                }
            } else {
                for (std::int64_t p = monthPos;
                     count < 2 && p <= lastUsable && isDigit(charAt(name, p)); ++p) {
                    ++count;
                }
                if (count > 0) {
                    month = copyAt(name, monthPos, count) + U':';
                }
            }
            state.monthLen = count;
        }
    } else {
        const Text digits = copyAt(name, monthPos, state.monthLen);
        if (parseInt32(digits)) {
            month = digits + U':';
        }
    }
    if (month.empty()) {
        month = U"zz:";
    }

    // A year or day position inside the month field moves to just behind it.
    const auto behindMonth = [&](std::int32_t position) {
        const std::int64_t p = std::max<std::int32_t>(position, 1);
        const std::int64_t fieldEnd = static_cast<std::int64_t>(monthPos) + state.monthLen;
        return static_cast<std::int32_t>(p >= monthPos && p < fieldEnd ? fieldEnd : p);
    };
    const Text yearText = copyAt(name, behindMonth(state.yearPos), state.yearLen);
    Text key = parseInt32(yearText) ? yearText + U':' : Text(U"zzzz:");
    key += month;
    const Text dayText = copyAt(name, behindMonth(state.dayPos), state.dayLen);
    if (parseInt32(dayText)) {
        key += dayText;
    }
    if (key.size() < 10) {
        key.append(10 - key.size(), U'z');
    }
    return key;
}

std::vector<Text> BuildSortedFileList(std::vector<Text> names, TextView folder, SortState& state,
                                      const SortContext& context) {
    const auto mode = static_cast<SortMode>(state.mode);
    if (mode == SortMode::None || state.mode > static_cast<std::uint8_t>(SortMode::Taken)) {
        return names;
    }
    const Collation& collation = Collation::instance();
    if (mode == SortMode::Name) {
        collation.sort(names);
        return names;
    }

    const Text dir(folder);
    MonthNames months;
    if (mode == SortMode::Date) {
        months = context.monthNames ? context.monthNames() : DefaultMonthNames();
    }
    // The order is that of the texts key + separator + name under the collation: each entry's
    // collation key is built from exactly that text. The name itself is kept beside it, so
    // "removing the key" gives back the name unchanged even where a key is longer than its
    // mode's width (a long year field) or holds the separator (an Exif text with "|").
    std::vector<std::string> keys;
    keys.reserve(names.size());
    Text entry;
    for (const Text& name : names) {
        switch (mode) {
        case SortMode::Created:
            entry = timeSortKey(fileTime(context.fs, dir, name, FileTimeKind::Created));
            break;
        case SortMode::Modified:
            entry = timeSortKey(fileTime(context.fs, dir, name, FileTimeKind::Modified));
            break;
        case SortMode::Accessed:
            entry = timeSortKey(fileTime(context.fs, dir, name, FileTimeKind::Accessed));
            break;
        case SortMode::Size: {
            const auto info = statEntry(context.fs, dir, name);
            entry = SizeSortKey(info ? info->size : 0);
            break;
        }
        case SortMode::Number:
            entry = NumberSortKey(name, state.SortNumst);
            break;
        case SortMode::Date:
            entry = DateSortKey(name, state, months);
            break;
        case SortMode::Taken:
            entry = takenSortKey(context.fs, dir, name);
            break;
        default: // Exif
            entry = exifSortKey(context, dir, name, state.SortNumst);
            break;
        }
        entry.push_back(mode == SortMode::Exif ? U'|' : U'_');
        entry += name;
        keys.push_back(collation.sortKey(entry));
    }
    Collation::sortByKeys(names, keys);
    return names;
}

} // namespace vantor
