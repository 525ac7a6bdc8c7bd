// Letter case: lower, upper, capital letters, and a per-position case pattern.

#include "engine/OperatorTable.h"
#include "engine/Operators.h"
#include "platform/CaseMapping.h"

namespace vantor::operators {

namespace {

// Separators before the first letter: codes below "A", and "[", "]", "_".
bool isLeadSeparator(char32_t c) {
    return c < 65 || c == U'[' || c == U']' || c == U'_';
}

// Separators that start a new word: the same, but the apostrophe belongs to its word (O'neil).
bool isWordSeparator(char32_t c) {
    return (c < 65 && c != U'\'') || c == U'[' || c == U']' || c == U'_';
}

Text capitalize(const Text& text, bool everyWord) {
    const Text lower = toLower(text);
    Text out = lower;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!isLeadSeparator(out[i])) {
            out[i] = toUpper(out[i]);
            break;
        }
    }
    if (everyWord) {
        for (std::size_t i = 1; i < out.size(); ++i) {
            if (isWordSeparator(lower[i - 1])) {
                out[i] = toUpper(out[i]);
            }
        }
    }
    return out;
}

Text casePattern(const Text& text, const Text& pattern) {
    Text out = text;
    const std::size_t n = std::min(out.size(), pattern.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (pattern[i] == U's') {
            out[i] = toLower(out[i]);
        } else if (pattern[i] == U'C') {
            out[i] = toUpper(out[i]);
        }
    }
    return out;
}

// A case mapping keeps every character's place and never makes or unmakes a dot or a colon:
// on the whole name it maps the name part and the extension where they are, when the extension
// holds no dot or colon (the whole name then splits again where it was joined).
template <class Map> void mapCase(OperatorRun& run, Map map) {
    if (run.target() == OperatorTarget::All &&
        operatorInfo(run.op->kind()).allRule == AllTargetRule::WholeName &&
        run.extension.find_first_of(U".:") == Text::npos) {
        for (char32_t& c : run.namePart) {
            c = map(c);
        }
        for (char32_t& c : run.extension) {
            c = map(c);
        }
        return;
    }
    run.applyByTarget([&](const Text& t) {
        Text out = t;
        for (char32_t& c : out) {
            c = map(c);
        }
        return out;
    });
}

} // namespace

void RegDown(OperatorRun& run) {
    mapCase(run, [](char32_t c) { return toLower(c); });
}

void RegUp(OperatorRun& run) {
    mapCase(run, [](char32_t c) { return toUpper(c); });
}

void Capitalize(OperatorRun& run) {
    const bool everyWord = run.param(2) != U"0";
    run.applyByTarget([everyWord](const Text& t) { return capitalize(t, everyWord); });
}

void RegShablon(OperatorRun& run) {
    const Text pattern = run.param(1);
    run.applyByTarget([&pattern](const Text& t) { return casePattern(t, pattern); });
}

} // namespace vantor::operators
