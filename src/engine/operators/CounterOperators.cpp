// The digit and letter counters and the name-exists operator.

#include "engine/Interpreter.h"
#include "engine/Operators.h"
#include "engine/operators/ReplaceAll.h"
#include "platform/CaseMapping.h"
#include "platform/Paths.h"

#include <algorithm>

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
constexpr int kMaxNameCandidates = 100000;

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
    Text candidate;
    for (int number = 1; number <= kMaxNameCandidates; ++number) {
        candidate = ReplacePlaceholder(run.expand(run.param(1)), U"%cnt%", toText(number));
        if (!nameTaken(run, candidate) || candidate == run.namePart) {
            break;
        }
    }
    run.namePart = candidate;
}

} // namespace vantor::operators
