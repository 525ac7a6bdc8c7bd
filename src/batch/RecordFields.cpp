#include "batch/RecordFields.h"

#include "batch/PlainBytes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vantor {

void appendField(std::string& out, NameView text) {
    out.push_back('\t');
    appendEscaped(out, text);
}

namespace {

// The escapes of a field: those of backslashEscape, looked up by byte.
const EscapeTable kFieldEscapes = [] {
    EscapeTable table{};
    for (char32_t c = 0; c < table.size(); ++c) {
        table[c] = backslashEscape(c);
    }
    return table;
}();

} // namespace

namespace {

using plain_bytes::kHighs;
using plain_bytes::kOnes;

// Whether a byte of the word is below 0x20, from 0x80 on, or a backslash: the bytes a field does
// not take as they are.
constexpr bool needsFieldEscape(std::uint64_t word) {
    const std::uint64_t below = (word - kOnes * 0x20) & ~word;
    const std::uint64_t backslashes = word ^ (kOnes * '\\');
    const std::uint64_t backslash = (backslashes - kOnes) & ~backslashes;
    return ((word | below | backslash) & kHighs) != 0;
}

constexpr bool needsFieldEscape(unsigned char c) {
    return c < 0x20 || c >= 0x80 || c == '\\';
}

} // namespace

void appendEscaped(std::string& out, NameView text) {
    // Most names are ASCII without a character to escape: found eight bytes at a time and
    // appended whole, in one piece.
    std::size_t plain = 0;
    if (text.isNarrow()) {
        plain = plain_bytes::appendPlainStart(
            out, text.narrowCodes(), [](std::uint64_t word) { return needsFieldEscape(word); },
            [](unsigned char c) { return needsFieldEscape(c); });
        if (plain == text.size()) {
            return;
        }
    }
    AppendEscapedUtf8(out, text.substr(plain), kFieldEscapes);
}

void appendBytesField(std::string& out, std::string_view bytes) {
    out.push_back('\t');
    // Every character that is escaped is a single byte below 0x80, and no byte of a longer
    // character is below 0x80.
    std::size_t from = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c != '\\') {
            continue;
        }
        if (const char* escape = backslashEscape(c)) {
            out.append(bytes.substr(from, i - from));
            out += escape;
            from = i + 1;
        }
    }
    out.append(bytes.substr(from));
}

char* writeDecimalBefore(char* end, std::uint64_t number) {
    // Two digits at a time.
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                     "25262728293031323334353637383940414243444546474849"
                                     "50515253545556575859606162636465666768697071727374"
                                     "75767778798081828384858687888990919293949596979899";
    char* at = end;
    while (number >= 100) {
        const auto pair = static_cast<std::size_t>(number % 100) * 2;
        number /= 100;
        at -= 2;
        at[0] = kPairs[pair];
        at[1] = kPairs[pair + 1];
    }
    if (number >= 10) {
        const auto pair = static_cast<std::size_t>(number) * 2;
        at -= 2;
        at[0] = kPairs[pair];
        at[1] = kPairs[pair + 1];
    } else {
        *--at = static_cast<char>('0' + number);
    }
    return at;
}

Text unescapeField(std::string_view bytes) {
    const Text text = fromUtf8Lossless(bytes);
    Text out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\\' && i + 1 < text.size()) {
            const char32_t next = text[++i];
            out.push_back(next == U't'   ? U'\t'
                          : next == U'n' ? U'\n'
                          : next == U'r' ? U'\r'
                                         : next);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
        if (tab == std::string_view::npos) {
            break;
        }
        start = tab + 1;
    }
    return fields;
}

std::vector<std::string_view> completeLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t nl = bytes.find('\n'); nl != std::string_view::npos;
         nl = bytes.find('\n', start)) {
        lines.push_back(bytes.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

std::optional<std::uint64_t> parseNumberField(std::string_view text) {
    if (text.empty() || text.size() > 20) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string hexHash(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::optional<std::uint64_t> parseHexHash(std::string_view text) {
    if (text.size() != 16) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

} // namespace vantor
