// The edit operators: add, delete, insert and replace.

#include "engine/Operators.h"
#include "engine/operators/ReplaceAll.h"
#include "templates/EvaluateCalc.h"

#include <cstdint>

namespace vantor::operators {

void Add(OperatorRun& run) {
    if (run.target() == OperatorTarget::All) {
        return;
    }
    const Text text = run.expand(run.param(1));
    run.applyByTarget([&text](const Text&) { return Text(text); });
}

void Delete(OperatorRun& run) {
    // The "-" appended after expansion adds an empty last operand, which counts as 0.
    const std::int64_t count = EvaluateCalc(run.expand(run.param(2)) + U"-");
    const std::int64_t start = EvaluateCalc(run.expand(run.param(1)) + U"-");
    run.applyByTarget([count, start](const Text& text) {
        const auto size = static_cast<std::int64_t>(text.size());
        if (start < 1 || start > size || count < 1) {
            return text;
        }
        Text out = text;
        out.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
        return out;
    });
}

void Insert(OperatorRun& run) {
    // Here the "-" goes in before expansion, so a macro that runs to the end of the template
    // (an unclosed "len(") takes it in.
    const std::int64_t position = EvaluateCalc(run.expand(run.param(2) + U"-"));
    const Text& inserted = run.param(1); // literal, never expanded
    run.applyByTarget([position, &inserted](const Text& text) {
        std::int64_t at = position;
        const auto size = static_cast<std::int64_t>(text.size());
        if (at > size) {
            at = size; // so a position past the end inserts before the last character
        }
        if (at < 1) {
            at = 1;
        }
        Text out = text;
        out.insert(static_cast<std::size_t>(at - 1), inserted);
        return out;
    });
}

void Replace(OperatorRun& run) {
    const Text find = run.expand(run.param(1));
    const Text replacement = run.expand(run.param(2));
    run.applyByTarget(
        [&](const Text& text) { return ReplacePlaceholder(text, find, replacement); });
}

} // namespace vantor::operators
