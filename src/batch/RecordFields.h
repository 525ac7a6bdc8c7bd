#pragma once
// The line format of the program's own records (the run journal, the undo history): one record
// a line, fields separated by tabs; inside a field "\" is written "\\", tab "\t", line feed "\n"
// and carriage return "\r", and paths are their file-name bytes.

#include "batch/PlanName.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// Appends a tab and the field, escaped.
void appendField(std::string& out, NameView text);
// The same for a field already in bytes (what appendUtf8Lossless makes of a text): the bytes
// appendField writes for that text.
void appendBytesField(std::string& out, std::string_view bytes);
// Appends the text escaped as a field's (no tab): a field may be written in pieces.
void appendEscaped(std::string& out, NameView text);
// Writes the decimal digits of `number` backwards, ending just before `end`, and gives where they
// start (up to 20 bytes before `end`).
char* writeDecimalBefore(char* end, std::uint64_t number);
// The field's text with its escapes undone (a "\" before any other character stands for that
// character).
Text unescapeField(std::string_view bytes);
// The fields of one line, split at every tab.
std::vector<std::string_view> splitFields(std::string_view line);
// The complete lines of the bytes, without their line feeds: a last line without one (a crash
// may cut one off) is left out.
std::vector<std::string_view> completeLines(std::string_view bytes);
// A decimal number of digits only; nullopt for anything else (an empty field, a sign, a blank,
// a value beyond 64 bits).
std::optional<std::uint64_t> parseNumberField(std::string_view text);

// The 64-bit FNV-1a hash of bytes, continued from `hash`.
inline constexpr std::uint64_t kFnvStart = 14695981039346656037ULL;
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = kFnvStart);
// A hash as 16 lower-case hexadecimal digits, and back.
std::string hexHash(std::uint64_t hash);
std::optional<std::uint64_t> parseHexHash(std::string_view text);

} // namespace vantor
