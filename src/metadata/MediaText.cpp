#include "metadata/MediaText.h"

#include "metadata/ReaderSupport.h"

#include <cstdio>
#include <ctime>

namespace vantor {

namespace {

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// `count` digits at `at` as a number; nullopt when one of them is no digit.
std::optional<int> digitsAt(TextView text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i])) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<int>(text[i] - U'0');
    }
    return value;
}

} // namespace

Text leadingNumber(TextView text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == U' ') {
        ++at;
    }
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    while (end - at > 1 && text[at] == U'0') {
        ++at;
    }
    return Text(text.substr(at, end - at));
}

Text metadataText(std::string_view bytes) {
    bytes = trimBytes(bytes);
    return isValidUtf8(bytes) ? fromUtf8Lossless(bytes) : fromCp1251(bytes);
}

std::optional<CalendarTime> parseDateTime(TextView text) {
    // YYYY?MM?DD?HH?MM?SS: the separators are ":" or "-" in the date, " " or "T" between, ":"
    // in the time.
    const auto separator = [&](std::size_t at, TextView allowed) {
        return at < text.size() && allowed.find(text[at]) != TextView::npos;
    };
    if (!separator(4, U":-") || !separator(7, U":-") || !separator(10, U" T") ||
        !separator(13, U":") || !separator(16, U":")) {
        return std::nullopt;
    }
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *year == 0 || *month < 1 ||
        *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    return CalendarTime{*year, *month, *day, *hour, *minute, *second};
}

Text exifDateTime(const CalendarTime& time) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d:%02d:%02d %02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return fromAscii(buffer);
}

std::optional<CalendarTime> utcToLocal(const CalendarTime& utc) {
    std::tm tm{};
    tm.tm_year = utc.year - 1900;
    tm.tm_mon = utc.month - 1;
    tm.tm_mday = utc.day;
    tm.tm_hour = utc.hour;
    tm.tm_min = utc.minute;
    tm.tm_sec = utc.second;
    const std::time_t moment = ::timegm(&tm);
    std::tm local{};
    if (moment == static_cast<std::time_t>(-1) || ::localtime_r(&moment, &local) == nullptr) {
        return std::nullopt;
    }
    return CalendarTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
}

} // namespace vantor
