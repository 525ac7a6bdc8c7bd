#include "templates/FileTime.h"

#include <ctime>

namespace vantor {

DateTime localDateTime(std::int64_t unixSeconds) {
    static_assert(sizeof(std::time_t) >= sizeof(std::int64_t), "64-bit time_t expected");
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (::localtime_r(&t, &tm) == nullptr) {
        return {};
    }
    DateTime dt;
    dt.year = tm.tm_year + 1900;
    dt.month = tm.tm_mon + 1;
    dt.day = tm.tm_mday;
    dt.hour = tm.tm_hour;
    dt.minute = tm.tm_min;
    // A leap second (60) has no place in the date-time type.
    dt.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    return dt;
}

DateTime toDosResolution(const DateTime& local) {
    // The DOS date word holds the year as 7 bits above 1980.
    if (local.year < 1980 || local.year > 2107) {
        return {};
    }
    DateTime dt = local;
    dt.second -= dt.second % 2;
    return dt;
}

DateTime ReadFileTime(FileSystem& fs, const Text& path, FileTimeKind kind) {
    const auto info = fs.stat(path);
    if (!info || info->isFolder) {
        return {};
    }
    const FileTime* stamp = &info->modified;
    if (kind == FileTimeKind::Created) {
        stamp = &info->created;
    } else if (kind == FileTimeKind::Accessed) {
        stamp = &info->accessed;
    }
    return toDosResolution(localDateTime(stamp->seconds));
}

} // namespace vantor
