#include "cli/TerminalText.h"

#include <cstdio>
#include <unistd.h>

namespace vantor {

namespace {

const char32_t* letterEscape(char32_t c) {
    switch (c) {
    case U'\a':
        return U"\\a";
    case U'\b':
        return U"\\b";
    case U'\t':
        return U"\\t";
    case U'\n':
        return U"\\n";
    case U'\v':
        return U"\\v";
    case U'\f':
        return U"\\f";
    case U'\r':
        return U"\\r";
    default:
        return nullptr;
    }
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

} // namespace

Text EscapeControlCharacters(TextView text, bool keepLineEnds) {
    Text out;
    out.reserve(text.size());
    char buffer[16];
    for (char32_t c : text) {
        if ((c == U'\n' && keepLineEnds) || (!isControl(c) && !isRawByte(c))) {
            out += c;
        } else if (const char32_t* escape = letterEscape(c)) {
            out += escape;
        } else {
            const unsigned value = isRawByte(c) ? static_cast<unsigned>(c - 0xDC00) : c;
            std::snprintf(buffer, sizeof buffer, value < 0x100 ? "\\x%02x" : "\\u%04x", value);
            out += fromAscii(buffer);
        }
    }
    return out;
}

bool IsTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

} // namespace vantor
