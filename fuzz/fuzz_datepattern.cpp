// The sort's date pattern on arbitrary input: a pattern (up to the first lone backslash, as
// FuzzedDataProvider cuts it), whether the month is a word, a settings file with month names
// (up to the next one), and the rest as file names one a line. The pattern is parsed, shown on
// every name as the sort options dialog shows it, stored as the dialog stores it, and the names
// are sorted by the date in them. Checks that every part of the pattern lies in the pattern and
// on its letter, that every highlight lies in its name, that every key has its width and no more
// than the name gives it, and that the sort gives back exactly the names it was given, the same
// way twice.

#include "FuzzSupport.h"
#include "models/MainSettings.h"
#include "models/SortOptions.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

void checkPart(const std::optional<PatternPart>& part, TextView pattern, char32_t letter) {
    check(part.has_value() == (pattern.find(letter) != TextView::npos));
    if (!part) {
        return;
    }
    check(part->position >= 1 && part->length >= 1);
    const auto first = static_cast<std::size_t>(part->position - 1);
    const std::size_t last = first + static_cast<std::size_t>(part->length) - 1;
    check(last < pattern.size() && pattern[first] == letter && pattern[last] == letter);
}

void checkRange(const TextRange& range, TextView sample) {
    check(range.length == 0 || range.start + range.length <= sample.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const Text pattern = fromUtf8Lossless(provider.ConsumeRandomLengthString(64));
    const bool autoMonth = provider.ConsumeBool();
    const std::string settings = provider.ConsumeRandomLengthString(1024);
    const Text rest = fromUtf8Lossless(provider.ConsumeRemainingBytesAsString());
    std::vector<Text> names;
    for (std::size_t start = 0; start < rest.size() && names.size() < 64;) {
        const std::size_t end = std::min(rest.find(U'\n', start), rest.size());
        names.push_back(rest.substr(start, end - start));
        start = end + 1;
    }

    const DatePattern parsed = ParseDatePattern(pattern);
    checkPart(parsed.day, pattern, U'D');
    checkPart(parsed.month, pattern, U'M');
    checkPart(parsed.year, pattern, U'Y');

    InMemoryFileSystem fs;
    fs.putFile(U"/data/Vantor.ini", settings);
    MonthNames months = ReadMonthNames(U"/data/Vantor.ini", fs);

    SortState state;
    SelectSortMode(state, static_cast<int>(SortMode::Date));
    ApplyDateOptions(state, parsed, autoMonth);
    for (const Text& name : names) {
        const DateHighlight highlight = HighlightDate(name, parsed, autoMonth);
        checkRange(highlight.day, name);
        checkRange(highlight.month, name);
        checkRange(highlight.year, name);
        SortState probe = state;
        const Text key = DateSortKey(name, probe, months);
        check(key.size() >= 10 && key.size() <= 15 + 3 * name.size());
    }

    SortContext context{fs, [&months] { return months; }};
    SortState first = state;
    const std::vector<Text> sorted = BuildSortedFileList(names, U"/photos/", first, context);
    SortState second = state;
    check(BuildSortedFileList(names, U"/photos/", second, context) == sorted);
    std::vector<Text> a = names;
    std::vector<Text> b = sorted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    check(a == b);
    return 0;
}
