#pragma once
// The core's text type and the conversions between it and bytes.
//
// Text holds one element per Unicode code point. File names are byte strings on Linux: they are
// decoded as UTF-8 losslessly, a byte that is not part of valid UTF-8 becoming U+DC80 + (byte -
// 0x80), so a name read and written back unchanged is byte-for-byte the same.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

using Text = std::u32string;
using TextView = std::u32string_view;

// First and last code point that stands for an undecodable byte 0x80..0xFF.
inline constexpr char32_t kRawByteFirst = 0xDC80;
inline constexpr char32_t kRawByteLast = 0xDCFF;

inline constexpr bool isRawByte(char32_t c) {
    return c >= kRawByteFirst && c <= kRawByteLast;
}

// Bytes to text: valid UTF-8 sequences give their code points (overlong forms, surrogates and
// values above U+10FFFF are not valid); every other byte b gives U+DC00 + b.
Text fromUtf8Lossless(std::string_view bytes);

// Text to bytes, the inverse of fromUtf8Lossless. A U+DC80..U+DCFF character gives its byte;
// any other surrogate or a value above U+10FFFF gives U+FFFD.
std::string toUtf8Lossless(TextView text);
// The same appended to `out`.
void appendUtf8Lossless(std::string& out, TextView text);

// True when the bytes are valid UTF-8 by the rules of fromUtf8Lossless.
bool isValidUtf8(std::string_view bytes);

// Windows-1251 bytes to text, one character per byte (0x98, unassigned, maps to U+0098).
Text fromCp1251(std::string_view bytes);
char32_t cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a character, if the code page has it. A raw-byte character
// (U+DC80..U+DCFF) gives its byte.
std::optional<unsigned char> unicodeToCp1251(char32_t c);

// Text to Windows-1251 bytes; a character the code page lacks becomes `replacement`.
std::string toCp1251(TextView text, char replacement = '?');

// Text files: a UTF-8 byte-order mark is skipped; valid UTF-8 is decoded as UTF-8, anything else
// as Windows-1251. Files are always written as UTF-8 (encodeTextFile).
Text decodeTextFile(std::string_view bytes);
std::string encodeTextFile(TextView text);

// Plain ASCII conversions for literals and keywords.
Text fromAscii(std::string_view ascii);
inline Text operator""_t(const char32_t* s, std::size_t n) {
    return Text(s, n);
}

// ASCII letter case only (A-Z <-> a-z); every other character is unchanged.
char32_t asciiLower(char32_t c);
char32_t asciiUpper(char32_t c);
Text asciiLower(TextView text);
bool equalsAsciiNoCase(TextView a, TextView b);

// Removes leading and trailing characters with codes up to 32 (blanks and control characters).
Text trim(TextView text);
Text trimLeft(TextView text);
Text trimRight(TextView text);

// Integer text as the Windows tools read it: leading blanks, an optional sign, then decimal
// digits, or "$" / "0x" / "0X" and hexadecimal digits; nothing may follow. Values outside the
// 32-bit signed range are not integers.
std::optional<std::int32_t> parseInt32(TextView text);
inline std::int32_t parseInt32Or(TextView text, std::int32_t fallback) {
    return parseInt32(text).value_or(fallback);
}

Text toText(std::int64_t value);

// Replaces every occurrence of `from` (exact case) by `to`, scanning left to right.
Text replaceAll(TextView text, TextView from, TextView to);

// A backslash, tab, line feed or carriage return as a C string literal writes it ("\\", "\t",
// "\n", "\r"); nullptr for every other character.
const char* backslashEscape(char32_t c);

} // namespace vantor
