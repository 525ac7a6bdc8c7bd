#pragma once
// The integer calculator behind %calc(...)%, the substring macro and the positions and counts
// of the edit operators.

#include "platform/Text.h"

#include <cstdint>

namespace vantor {

// Evaluates `expression` strictly from left to right, with no precedence and no parentheses.
// The text is cut at every "+", "-", "*" and "/"; each operand is read as an integer (leading
// blanks, an optional "$" or "0x" for hexadecimal) and counts as 0 when it is not one, so an
// empty operand is 0 and a leading "-" negates: "-5+3" is -2, "2+3*4" is 20.
//
// All arithmetic wraps to 32 bits. Division divides as real numbers and rounds to the nearest
// integer, halves to the even neighbour ("7/2" is 4, "5/2" is 2). Division by zero gives 0 for
// that step, and the evaluation goes on with the next operand ("7/0+1" is 1).
std::int32_t EvaluateCalc(TextView expression);

} // namespace vantor
