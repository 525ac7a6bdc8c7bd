#include "templates/EvaluateCalc.h"

namespace vantor {

namespace {

bool isOperator(char32_t c) {
    return c == U'+' || c == U'-' || c == U'*' || c == U'/';
}

std::int32_t wrap(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// a / b rounded to the nearest integer, halves to even; exact, no floating point.
std::int64_t divideRounded(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    const std::int64_t r = a % b;
    const std::int64_t twiceRest = 2 * (r < 0 ? -r : r);
    const std::int64_t divisor = b < 0 ? -b : b;
    if (twiceRest > divisor || (twiceRest == divisor && q % 2 != 0)) {
        // The exact quotient lies beyond q, on the side of its sign.
        q += ((a < 0) != (b < 0)) ? -1 : 1;
    }
    return q;
}

std::int32_t apply(char32_t op, std::int32_t left, std::int32_t right) {
    const std::int64_t a = left;
    const std::int64_t b = right;
    switch (op) {
    case U'+':
        return wrap(a + b);
    case U'-':
        return wrap(a - b);
    case U'*':
        return wrap(a * b);
    default:
        return b == 0 ? 0 : wrap(divideRounded(a, b));
    }
}

} // namespace

std::int32_t EvaluateCalc(TextView expression) {
    std::int32_t result = 0;
    char32_t pending = 0; // no operator before the first operand
    std::size_t start = 0;
    for (std::size_t i = 0; i <= expression.size(); ++i) {
        if (i < expression.size() && !isOperator(expression[i])) {
            continue;
        }
        const std::int32_t operand = parseInt32Or(expression.substr(start, i - start), 0);
        result = pending == 0 ? operand : apply(pending, result, operand);
        if (i < expression.size()) {
            pending = expression[i];
        }
        start = i + 1;
    }
    return result;
}

} // namespace vantor
