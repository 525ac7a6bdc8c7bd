#pragma once
// What the readers over the media libraries share: the values of tags and metadata as texts,
// and the date and time a photograph or a video was taken in the form Exif writes it.

#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantor {

// The run of decimal digits at the start of a text (blanks before it skipped), without leading
// zeros: "7" for "07/12", "2021" for "2021-03-04", "0" for "00"; empty when no digit starts it.
Text leadingNumber(TextView text);

// Bytes of a metadata text: UTF-8 when they are valid UTF-8, else Windows-1251; without the
// characters of code 32 or below at either end.
Text metadataText(std::string_view bytes);

// A calendar date and time of day.
struct CalendarTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;  // 0..23
    int minute = 0;
    int second = 0;
};

// The date and time at the start of a text written "YYYY:MM:DD HH:MM:SS" (Exif) or
// "YYYY-MM-DD HH:MM:SS", with "T" or a blank between date and time (ISO 8601); what follows the
// seconds (fractions, a zone) is not read. nullopt when a part is missing or out of range, or
// the year is 0 (the "0000:00:00 00:00:00" of a camera without a clock).
std::optional<CalendarTime> parseDateTime(TextView text);

// "YYYY:MM:DD HH:MM:SS", the form of the Exif dates.
Text exifDateTime(const CalendarTime& time);

// A moment given in UTC as the local time of the process's TZ rules; nullopt when the C library
// cannot convert it.
std::optional<CalendarTime> utcToLocal(const CalendarTime& utc);

} // namespace vantor
