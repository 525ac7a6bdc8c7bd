#pragma once
// Upper and lower case: Unicode simple case mappings, one character to one character, so a
// position in a name never moves. They agree with the Windows-1251 letter pairs (Latin, Cyrillic
// А-Я/а-я, Ё/ё and the others); raw-byte characters are left alone.

#include "platform/Text.h"

namespace vantor {

char32_t toUpper(char32_t c);
char32_t toLower(char32_t c);
Text toUpper(TextView text);
Text toLower(TextView text);

} // namespace vantor
