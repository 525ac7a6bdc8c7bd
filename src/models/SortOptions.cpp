#include "models/SortOptions.h"

#include "batch/BatchRun.h"
#include "collect/FileCollection.h"

#include <algorithm>

namespace vantor {

namespace {

// A 1-based part of a name as a 0-based range cut at the name's end.
TextRange rangeIn(TextView sample, std::int64_t position, std::int64_t length) {
    const std::int64_t size = static_cast<std::int64_t>(sample.size());
    const std::int64_t first = std::max<std::int64_t>(position, 1) - 1;
    if (length <= 0 || first >= size) {
        return {};
    }
    return {static_cast<std::size_t>(first),
            static_cast<std::size_t>(std::min(length, size - first))};
}

} // namespace

std::vector<Text> SortSampleNames(const RunSettings& settings, FileSystem& fs, Prompter* pump) {
    const Text folder = settings.singleFolder
                            ? settings.dir1
                            : (settings.folderList.empty() ? Text() : settings.folderList.front());
    if (folder.empty()) {
        return {};
    }
    return ScanFolder(folder, false, fs, pump);
}

NumberTrack NumberTrackForSample(TextView sample) {
    NumberTrack track;
    track.maximum = static_cast<int>(sample.size());
    if (const auto run = LastDigitRun(sample)) {
        track.position = static_cast<int>(run->start);
    }
    return track;
}

TextRange NumberSelection(TextView sample, int position) {
    const auto run = LastDigitRun(sample);
    if (!run || position < 0) {
        return {};
    }
    const std::size_t start = static_cast<std::size_t>(position);
    const std::size_t end = run->start + run->length;
    if (start >= end) {
        return {};
    }
    return {start, end - start};
}

DatePattern ParseDatePattern(TextView pattern) {
    DatePattern result;
    const auto part = [&](char32_t letter) -> std::optional<PatternPart> {
        const auto first = pattern.find(letter);
        if (first == TextView::npos) {
            return std::nullopt;
        }
        const auto last = pattern.rfind(letter);
        return PatternPart{static_cast<std::int32_t>(first + 1),
                           static_cast<std::int32_t>(last - first + 1)};
    };
    result.day = part(U'D');
    result.month = part(U'M');
    result.year = part(U'Y');
    return result;
}

DateHighlight HighlightDate(TextView sample, const DatePattern& pattern, bool autoMonth) {
    DateHighlight highlight;
    std::optional<PatternPart> month = pattern.month;
    std::optional<PatternPart> year = pattern.year;
    if (autoMonth && month && static_cast<std::int64_t>(sample.size()) > month->position) {
        // The sort's own measurement: it leaves the month length it found in the state.
        SortState probe;
        probe.monthText = true;
        probe.monthPos = month->position;
        probe.monthLen = month->length;
        DateSortKey(sample, probe, DefaultMonthNames());
        month->length = probe.monthLen;
        if (year && year->position > month->position &&
            year->position < month->position + month->length) {
            year->position = month->position + month->length;
        }
    }
    if (pattern.day) {
        highlight.day = rangeIn(sample, pattern.day->position, pattern.day->length);
    }
    if (month) {
        highlight.month = rangeIn(sample, month->position, month->length);
    }
    if (year) {
        highlight.year = rangeIn(sample, year->position, year->length);
    }
    return highlight;
}

int ExifListIndex(std::int32_t SortNumst) {
    return std::clamp(SortNumst, 0, kExifFieldCount - 1);
}

void ApplyNumberOptions(SortState& state, bool dynamic, int position) {
    state.SortNumst = dynamic ? -1 : std::max(position, 0);
}

void ApplyDateOptions(SortState& state, const DatePattern& pattern, bool autoMonth) {
    const auto store = [](const std::optional<PatternPart>& part, std::int32_t& position,
                          std::int32_t& length) {
        position = part ? part->position : 0;
        length = part ? part->length : 0;
    };
    state.monthText = autoMonth && pattern.month.has_value();
    store(pattern.day, state.dayPos, state.dayLen);
    store(pattern.month, state.monthPos, state.monthLen);
    store(pattern.year, state.yearPos, state.yearLen);
}

void ApplyExifOptions(SortState& state, int field) {
    state.SortNumst = std::clamp(field, 0, kExifFieldCount - 1);
}

} // namespace vantor
