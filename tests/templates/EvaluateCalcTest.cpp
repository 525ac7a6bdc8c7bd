#include "templates/EvaluateCalc.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vantor {
namespace {

TEST(EvaluateCalc, StrictlyLeftToRight) {
    struct Case {
        const char32_t* expression;
        std::int32_t value;
    };
    const Case cases[] = {
        {U"", 0},
        {U"3", 3},
        {U"3-", 3}, // the edit operators append "-": an empty last operand is 0
        {U"5+2-", 7},
        {U"2+3*4", 20}, // no precedence
        {U"-5+3", -2},  // an empty first operand is 0
        {U"-3", -3},
        {U"5--3", 2},          // the empty operand between the signs is 0
        {U"x+1", 1},           // an operand that is not an integer is 0
        {U"1 +2", 2},          // "1 " is not an integer: trailing blanks are not allowed
        {U" 1+2", 3},          // leading blanks are
        {U"$10+1", 17},        // hexadecimal operands
        {U"99999999999+1", 1}, // beyond 32 bits: not an integer
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EvaluateCalc(c.expression), c.value) << toUtf8Lossless(c.expression);
    }
}

TEST(EvaluateCalc, DivisionRoundsHalvesToEven) {
    struct Case {
        const char32_t* expression;
        std::int32_t value;
    };
    const Case cases[] = {
        {U"7/2", 4},
        {U"5/2", 2},
        {U"10/4", 2},
        {U"14/4", 4},
        {U"1/3", 0},
        {U"2/3", 1},
        {U"1/2", 0},
        {U"3/2", 2},
        {U"0-7/2", -4},
        {U"0-5/2", -2},
        {U"0-5/3", -2},
        {U"9/$FFFFFFFF", -9},  // a negative divisor only comes from a
                               // hexadecimal operand
        {U"0-9/$FFFFFFFE", 4}, // -9 / -2 = 4.5: even neighbour 4
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EvaluateCalc(c.expression), c.value) << toUtf8Lossless(c.expression);
    }
}

TEST(EvaluateCalc, WrapsAt32BitsAndDivisionByZeroGivesZero) {
    struct Case {
        const char32_t* expression;
        std::int32_t value;
    };
    const Case cases[] = {
        {U"2147483647+1", INT32_MIN},
        {U"0-2147483647-2", INT32_MAX},
        {U"65536*65536", 0},
        {U"65536*32768", INT32_MIN},
        {U"0-2147483647-1/$FFFFFFFF", INT32_MIN}, // -2^31 / -1 does not fit: wraps
        {U"7/0", 0},
        {U"7/0+1", 1}, // the evaluation goes on after a division by zero
        {U"7/", 0},    // the empty divisor is 0 as well
        {U"0/5", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EvaluateCalc(c.expression), c.value) << toUtf8Lossless(c.expression);
    }
}

} // namespace
} // namespace vantor
