#pragma once
// A file's time stamps as the templates and the sort by file time see them: local time at the
// two-second resolution of the MS-DOS date and time words.

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <compare>
#include <cstdint>

namespace vantor {

// A calendar date and time of day, local time. The default value is date-time 0, midnight of
// 30 December 1899 (the epoch of the date-time type the time stamps are measured in); it stands
// for "no time" and compares below every real time stamp.
struct DateTime {
    int year = 1899;
    int month = 12; // 1..12
    int day = 30;   // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;

    bool isZero() const { return *this == DateTime{}; }
    auto operator<=>(const DateTime&) const = default;
};

enum class FileTimeKind { Modified = 0, Created = 1, Accessed = 2 };

// The time stamp of the entry at `path`, converted to local time (the TZ rules of the process)
// and reduced to the MS-DOS date and time: odd seconds drop to the even second below, and a
// time outside the years 1980 to 2107 gives date-time 0. Date-time 0 also when the path names
// nothing or a folder. The creation time is the birth time where the file system records one,
// else the status-change time (see FileSystem::stat).
DateTime ReadFileTime(FileSystem& fs, const Text& path, FileTimeKind kind);

// A moment (seconds since 1970, UTC) in local time at full one-second resolution; date-time 0
// when the C library cannot convert it.
DateTime localDateTime(std::int64_t unixSeconds);

// The reduction of ReadFileTime alone: even seconds, date-time 0 outside 1980..2107.
DateTime toDosResolution(const DateTime& local);

} // namespace vantor
