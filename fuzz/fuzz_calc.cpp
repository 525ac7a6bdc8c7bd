// The calculator on an arbitrary expression, against a second evaluation written from the rules
// alone: operands between the operator characters, each read as an integer (0 when it is not
// one), applied strictly from left to right in 64 bits and wrapped to 32 after every step;
// division in real numbers rounded to the nearest integer with halves to even, a division by
// zero giving 0 for that step.

#include "FuzzSupport.h"
#include "templates/EvaluateCalc.h"

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

std::int32_t wrapped(std::int64_t value) {
    const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
    return low >= 0x80000000u
               ? static_cast<std::int32_t>(static_cast<std::int64_t>(low) - 0x100000000)
               : static_cast<std::int32_t>(low);
}

std::int32_t reference(TextView expression) {
    std::int32_t result = 0;
    bool first = true;
    char32_t op = 0;
    Text operand;
    const auto step = [&] {
        const std::int64_t b = parseInt32Or(operand, 0);
        const std::int64_t a = result;
        operand.clear();
        if (first) {
            result = static_cast<std::int32_t>(b);
            first = false;
            return;
        }
        switch (op) {
        case U'+':
            result = wrapped(a + b);
            break;
        case U'-':
            result = wrapped(a - b);
            break;
        case U'*':
            result = wrapped(a * b);
            break;
        default:
            result = b == 0 ? 0
                            : wrapped(static_cast<std::int64_t>(std::nearbyint(
                                  static_cast<long double>(a) / static_cast<long double>(b))));
            break;
        }
    };
    for (char32_t c : expression) {
        if (c == U'+' || c == U'-' || c == U'*' || c == U'/') {
            step();
            op = c;
        } else {
            operand.push_back(c);
        }
    }
    step();
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::fesetround(FE_TONEAREST);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text expression = fromUtf8Lossless(fuzz::bytesOf(data, size));
    check(EvaluateCalc(expression) == reference(expression));
    return 0;
}
