#pragma once
// The order in which a folder's files reach the script: nine sort modes, each building a key per
// name; names with equal keys stay in name order.

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vantor {

enum class SortMode : std::uint8_t {
    None = 0, // the listing's order
    Name,     // by name
    Created,  // creation time
    Modified, // last-write time
    Accessed, // last-access time
    Size,     // file size
    Number,   // a number in the name
    Date,     // a date written in the name
    Exif,     // an Exif field of JPEG files
    Taken,    // when a photo or video was taken, else the last-write time
};

// The sort settings of the session.
struct SortState {
    std::uint8_t mode = 0;
    // Number mode: 0-based position of the number in the name, -1 = the last number.
    // Exif mode: the Exif field index 0-7.
    std::int32_t SortNumst = -1;
    // Date mode: detect the month's length from the name.
    bool monthText = true;
    // Date mode: 1-based positions (0 counts as 1) and lengths of day, month and year.
    std::int32_t dayPos = 0, dayLen = 2, monthPos = 3, monthLen = 2, yearPos = 5, yearLen = 4;
};

// The user picked the sort mode `itemIndex`: the state follows it (number mode resets the
// position to dynamic, date mode resets its positions, Exif mode clamps the field index to 0-7).
// Returns whether the options button is enabled (index 4-8; the date taken has no options). An
// index outside 0-9 (no item selected) means no sorting, with the button disabled.
bool SelectSortMode(SortState& state, int itemIndex);

// Every accepted form of a month's name, in one text per month ("jan.янв").
using MonthNames = std::array<Text, 12>;
MonthNames DefaultMonthNames();

struct SortContext {
    FileSystem& fs;
    // The month names of the date mode; called once per BuildSortedFileList call, only in that
    // mode. When empty, DefaultMonthNames() is used.
    std::function<MonthNames()> monthNames;
    // Told about a JPEG whose Exif block the Exif mode cannot read (truncated, empty, corrupt),
    // with the reader's error; the file then sorts where the files without Exif go. Without it
    // the reader's error propagates.
    std::function<void(TextView name, const Text& error)> unreadable = {};
};

// The names of one folder (`folder` ends in "/") in the order of state.mode. Names keep their
// exact form; only the order changes. Modes 2-8 order the names as the collation orders the
// texts key + "_" + name ("|" in the Exif mode); the name is kept beside its key rather than cut
// out again, so no key width or separator inside a key can damage it. The file of a name that
// ends in "." is looked up without that "." when the exact name does not exist (the run gives
// names without extension a final "."); a file that cannot be found has time 0 and size 0. An
// unknown mode leaves the order as it is. The date mode may change state.monthLen (a month word
// sets it for the following names). In the Exif mode an unreadable JPEG is told to
// context.unreadable. The date taken mode orders by DateTaken (photos of every format and
// videos), and a file without one (no such file, unreadable, no date in it) by its last-write
// time, to the second, in the one order: such a file never stops the sort.
std::vector<Text> BuildSortedFileList(std::vector<Text> names, TextView folder, SortState& state,
                                      const SortContext& context);

// A range of characters in a name, 0-based; length 0 selects nothing.
struct TextRange {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// The last run of digits in the name without its extension (what follows the last "." when no
// "/" or "\" comes after it); nullopt when there is none.
std::optional<TextRange> LastDigitRun(TextView name);

// The keys the modes put in front of a name (without the separator).
//
// Size: the size plus 10,000,000,000 in decimal, the 10 characters from the second on.
Text SizeSortKey(std::uint64_t size);
// Number in the name: the number (see SortState::SortNumst) plus 100,000,000 in decimal, the 8
// characters from the second on; a name without a number, or with one beyond the 32-bit range,
// counts as 99999999.
Text NumberSortKey(TextView name, std::int32_t position);
// Date taken: "yyyy.mm.dd HH:MM:SS" of the Exif-form date when it holds one, else of the
// last-write time (seconds since 1970) in local time.
Text TakenSortKey(TextView dateTaken, std::int64_t modifiedSeconds);
// Date in the name: "year:month:day", each part as written in the name, "zzzz:" and "zz:" for a
// missing year or month, padded with "z" to 10 characters. A month word sets state.monthLen.
Text DateSortKey(TextView name, SortState& state, const MonthNames& months);

} // namespace vantor
