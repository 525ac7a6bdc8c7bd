#include "platform/CaseMapping.h"

#include <unicode/uchar.h>

namespace vantor {

namespace {
inline bool isAsciiFast(char32_t c) {
    return c < 0x80;
}
} // namespace

char32_t toUpper(char32_t c) {
    if (isAsciiFast(c)) {
        return asciiUpper(c);
    }
    if (c > 0x10FFFF) {
        return c;
    }
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t toLower(char32_t c) {
    if (isAsciiFast(c)) {
        return asciiLower(c);
    }
    if (c > 0x10FFFF) {
        return c;
    }
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

Text toUpper(TextView text) {
    Text out(text);
    for (auto& c : out) {
        c = toUpper(c);
    }
    return out;
}

Text toLower(TextView text) {
    Text out(text);
    for (auto& c : out) {
        c = toLower(c);
    }
    return out;
}

} // namespace vantor
