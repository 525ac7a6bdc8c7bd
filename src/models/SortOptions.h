#pragma once
// The rules of the sort options dialog, without the window: the sample names it shows, the
// number position picked on a sample (number mode), the date pattern and its highlighting on a
// sample (date mode), the Exif field (Exif mode), and what confirming stores in the sort state.

#include "collect/Sorting.h"
#include "platform/Prompter.h"

#include <optional>
#include <vector>

namespace vantor {

struct RunSettings;

// The names the dialog offers as samples: the files of the single folder, or of the first folder
// of the folder list, listed as a run lists them (names only, in name order). Empty when that
// folder text is empty or the folder has no files.
std::vector<Text> SortSampleNames(const RunSettings& settings, FileSystem& fs,
                                  Prompter* pump = nullptr);

// Number mode (the digits the sort takes: LastDigitRun). The track bar for a sample: its maximum
// (the sample's length) and the position it is set to (the index of the last digit run's first
// character, 0 without one).
struct NumberTrack {
    int maximum = 0;
    int position = 0;
};
NumberTrack NumberTrackForSample(TextView sample);
// What the sample edit selects for a track bar position: from the position to the end of the
// last digit run (nothing when the position lies beyond it or there is no run).
TextRange NumberSelection(TextView sample, int position);

// Date mode. A part of the pattern: its 1-based position and length.
struct PatternPart {
    std::int32_t position = 0;
    std::int32_t length = 0;
    bool operator==(const PatternPart&) const = default;
};
struct DatePattern {
    std::optional<PatternPart> day;
    std::optional<PatternPart> month;
    std::optional<PatternPart> year;
};
// The first "D" of the pattern starts the day and the last "D" ends it, and likewise "M" and
// "Y"; other characters only take up positions. Position k stands for character k of a name.
DatePattern ParseDatePattern(TextView pattern);

// The parts selected in the three sample edits (day, month, year). With `autoMonth` the month's
// length is measured on the sample exactly as the sort measures it (a word of characters from
// "A" up, or at most two digits), and a year that starts inside the month field moves to just
// behind it. A part the pattern lacks selects nothing; a part is cut at the sample's end.
struct DateHighlight {
    TextRange day;
    TextRange month;
    TextRange year;
};
DateHighlight HighlightDate(TextView sample, const DatePattern& pattern, bool autoMonth);

// Exif mode: the list item shown for a stored field index (0 below the list, the last item
// beyond it).
int ExifListIndex(std::int32_t SortNumst);
inline constexpr int kExifFieldCount = 8;

// What "&Ok" stores, by mode:
// Number mode: -1 (dynamic) or the track bar position.
void ApplyNumberOptions(SortState& state, bool dynamic, int position);
// Date mode: the month text flag and the pattern's positions and lengths. A part whose letter
// the pattern lacks is stored as position 0 and length 0, so the sort reads nothing there (no
// day, "zzzz:" for the year); a pattern without "M" also stores the month text flag off, so no
// month is measured at position 1 and every name gets "zz:". The pattern's year
// position is stored as written even when it falls inside the month field: the sort moves it
// behind the month of each name, whose month word may be longer or shorter than the sample's.
void ApplyDateOptions(SortState& state, const DatePattern& pattern, bool autoMonth);
// Exif mode: the field index.
void ApplyExifOptions(SortState& state, int field);

} // namespace vantor
