// The digit and letter counters and the name-exists operator.

#include "engine/Interpreter.h"
#include "engine/Operators.h"
#include "engine/operators/ReplaceAll.h"
#include "platform/CaseMapping.h"
#include "platform/Paths.h"

#include <algorithm>
#include <random>

namespace vantor::operators {

namespace {

void runCounter(OperatorRun& run, bool digits) {
    // The kind is set whatever the target, so a later %count% of another operator follows it.
    run.counterDigits = digits;
    switch (run.target()) {
    case OperatorTarget::Name:
        run.namePart = run.expand(run.param(4));
        break;
    case OperatorTarget::Ext:
        run.extension = run.expand(run.param(4));
        break;
    case OperatorTarget::All:
    case OperatorTarget::Var:
        break;
    }
}

// How many candidates the name-exists operator tries before it settles for the last one. A
// template without "%cnt%" and without a changing macro yields the same taken candidate on every
// pass; the bound ends such a walk.
constexpr std::uint32_t kMaxNameCandidates = 100000;

// The name as the file will get it on disk: after the final clean-up, and without a final "."
// when there is no extension (the blank that stands for none during the run included).
Text finalName(const Text& namePart, const Text& extension) {
    Text name = CleanName(namePart);
    if (!extension.empty() && extension != U" ") {
        name += U".";
        name += CleanName(extension);
    }
    return name;
}

bool nameTaken(OperatorRun& run, const Text& namePart) {
    const Text name = finalName(namePart, run.extension);
    if (run.preview) {
        const std::vector<Text>* names = run.env.previewNames;
        if (names == nullptr) {
            return false;
        }
        // The debugger's names may carry the final "." of a name without extension.
        const Text lower = toLower(name);
        return std::any_of(names->begin(), names->end(), [&lower](const Text& other) {
            return withoutFinalDot(toLower(other)) == lower;
        });
    }
    if (run.destFolder.empty()) {
        return false;
    }
    // Any entry takes the name: a move never replaces a file, a folder or a link.
    return run.env.fs.exists(Text(run.destFolder) + name);
}

// The run state that an expansion could change: the counters and the random generator. An
// expansion that leaves them as they were gives the same text on every pass (the clock of
// %date% and %time% aside), so a search may expand its template once.
struct ExpansionEffects {
    explicit ExpansionEffects(RunState& state)
        : value(state.counterValue), letters(state.counterLetters), random(state.random()) {}
    bool changed(RunState& state) const {
        return value != state.counterValue || letters != state.counterLetters ||
               !(random == state.random());
    }
    std::int32_t value;
    Text letters;
    std::mt19937 random;
};

// The candidate with the number, as ReplacePlaceholder fills "%cnt%".
Text candidateFor(const Text& expanded, std::uint32_t number) {
    return ReplacePlaceholder(expanded, U"%cnt%", toText(static_cast<std::int64_t>(number)));
}

// Where "%cnt%" stands in an expanded template, found as ReplacePlaceholder finds it (from the
// left, not overlapping, each character as written or upper-cased); npos unless it stands there
// exactly once.
std::size_t onlyPlaceholder(const Text& expanded) {
    static constexpr TextView kFind = U"%cnt%";
    static constexpr TextView kUpper = U"%CNT%";
    std::size_t found = Text::npos;
    for (std::size_t i = 0; i + kFind.size() <= expanded.size();) {
        bool match = true;
        for (std::size_t k = 0; k < kFind.size() && match; ++k) {
            match = expanded[i + k] == kFind[k] || expanded[i + k] == kUpper[k];
        }
        if (!match) {
            ++i;
            continue;
        }
        if (found != Text::npos) {
            return Text::npos;
        }
        found = i;
        i += kFind.size();
    }
    return found;
}

// The number n for which the candidate `prefix` + n + `suffix` is `name` (decimal, no leading
// zero), or 0.
std::uint32_t numberIn(TextView name, TextView prefix, TextView suffix) {
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return 0;
    }
    const TextView digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 9 || digits[0] == U'0') {
        return 0;
    }
    std::uint32_t n = 0;
    for (const char32_t c : digits) {
        if (c < U'0' || c > U'9') {
            return 0;
        }
        n = n * 10 + static_cast<std::uint32_t>(c - U'0');
    }
    return n;
}

// The walk of numbers 1, 2, 3... for a template whose expansion does not change from pass to
// pass and holds "%cnt%" once, started where the memo says every candidate below is taken. It
// ends where the walk from 1 would: at the first free candidate or at the current name part.
// False when the memo cannot be used for this template.
bool searchFromMemo(OperatorRun& run, NameExistsMemo& memo, const Text& expanded) {
    const std::size_t at = onlyPlaceholder(expanded);
    if (at == Text::npos || expanded.starts_with(TextView(kTempPrefix))) {
        return false;
    }
    const TextView prefix = TextView(expanded).substr(0, at);
    const TextView suffix = TextView(expanded).substr(at + 5);
    Text key(run.destFolder);
    key += U'\n';
    key += expanded;
    key += U'\n';
    key += run.extension;
    const std::uint32_t start = memo.start(key, run.destFolder);
    const std::uint32_t own = numberIn(run.namePart, prefix, suffix);
    if (own != 0 && own < start) {
        return true; // the walk from 1 stops at the current name part, which it leaves
    }
    std::uint32_t number = start;
    Text candidate = candidateFor(expanded, number);
    while (number < kMaxNameCandidates && candidate != run.namePart && nameTaken(run, candidate)) {
        candidate = candidateFor(expanded, ++number);
    }
    memo.remember(key, run.destFolder, number);
    run.namePart = std::move(candidate);
    return true;
}

} // namespace

void Counter123(OperatorRun& run) {
    runCounter(run, true);
}

void CounterAbc(OperatorRun& run) {
    runCounter(run, false);
}

void OnNameExis(OperatorRun& run) {
    if (!nameTaken(run, run.namePart)) {
        return;
    }
    NameExistsMemo* memo = run.preview ? nullptr : run.env.nameExistsMemo;
    Text candidate;
    std::uint32_t number = 1;
    if (memo != nullptr) {
        const ExpansionEffects before(run.state);
        Text expanded = run.expand(run.param(1));
        if (!before.changed(run.state) && searchFromMemo(run, *memo, expanded)) {
            return;
        }
        // The first pass is made: its expansion is the one just done.
        candidate = candidateFor(expanded, number);
        if (!nameTaken(run, candidate) || candidate == run.namePart) {
            run.namePart = std::move(candidate);
            return;
        }
        ++number;
    }
    for (; number <= kMaxNameCandidates; ++number) {
        candidate = candidateFor(run.expand(run.param(1)), number);
        if (!nameTaken(run, candidate) || candidate == run.namePart) {
            break;
        }
    }
    run.namePart = candidate;
}

} // namespace vantor::operators
