#include "platform/Text.h"

#include <array>

namespace vantor {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at bytes[i]; returns its length, or 0 when it is not valid.
std::size_t decodeSequence(std::string_view bytes, std::size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1Fu;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0Fu;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > bytes.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0u) != 0x80u) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    out = cp;
    return len;
}

// Windows-1251, bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char32_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

} // namespace

Text fromUtf8Lossless(std::string_view bytes) {
    Text out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const std::size_t len = decodeSequence(bytes, i, cp);
        if (len == 0) {
            out.push_back(0xDC00 + static_cast<unsigned char>(bytes[i]));
            ++i;
        } else {
            out.push_back(cp);
            i += len;
        }
    }
    return out;
}

void appendUtf8Lossless(std::string& out, TextView text) {
    // Encoded into a buffer on the stack and appended a buffer at a time.
    char buffer[256];
    std::size_t n = 0;
    for (char32_t c : text) {
        if (n + 4 > sizeof buffer) {
            out.append(buffer, n);
            n = 0;
        }
        if (c < 0x80) {
            buffer[n++] = static_cast<char>(c);
            continue;
        }
        if (isRawByte(c)) {
            buffer[n++] = static_cast<char>(c - 0xDC00);
            continue;
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            c = kReplacement;
        }
        if (c < 0x800) {
            buffer[n++] = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            buffer[n++] = static_cast<char>(0xE0 | (c >> 12));
            buffer[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            buffer[n++] = static_cast<char>(0xF0 | (c >> 18));
            buffer[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            buffer[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        buffer[n++] = static_cast<char>(0x80 | (c & 0x3F)); // the last byte of every form
    }
    out.append(buffer, n);
}

std::string toUtf8Lossless(TextView text) {
    std::string out;
    out.reserve(text.size());
    appendUtf8Lossless(out, text);
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const std::size_t len = decodeSequence(bytes, i, cp);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

char32_t cp1251ToUnicode(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= 0xC0) {
        return 0x0410 + (byte - 0xC0u);
    }
    return kCp1251High[byte - 0x80u];
}

Text fromCp1251(std::string_view bytes) {
    Text out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        out.push_back(cp1251ToUnicode(static_cast<unsigned char>(b)));
    }
    return out;
}

std::optional<unsigned char> unicodeToCp1251(char32_t c) {
    if (c < 0x80) {
        return static_cast<unsigned char>(c);
    }
    if (c >= 0x0410 && c <= 0x044F) {
        return static_cast<unsigned char>(c - 0x0410 + 0xC0);
    }
    if (isRawByte(c)) {
        return static_cast<unsigned char>(c - 0xDC00);
    }
    for (std::size_t i = 0; i < kCp1251High.size(); ++i) {
        if (kCp1251High[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string toCp1251(TextView text, char replacement) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        const auto b = unicodeToCp1251(c);
        out.push_back(b ? static_cast<char>(*b) : replacement);
    }
    return out;
}

Text decodeTextFile(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    if (isValidUtf8(bytes)) {
        return fromUtf8Lossless(bytes);
    }
    return fromCp1251(bytes);
}

std::string encodeTextFile(TextView text) {
    return toUtf8Lossless(text);
}

Text fromAscii(std::string_view ascii) {
    Text out;
    out.reserve(ascii.size());
    for (char c : ascii) {
        out.push_back(static_cast<unsigned char>(c));
    }
    return out;
}

char32_t asciiLower(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c + 32 : c;
}
char32_t asciiUpper(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - 32 : c;
}

Text asciiLower(TextView text) {
    Text out(text);
    for (auto& c : out) {
        c = asciiLower(c);
    }
    return out;
}

bool equalsAsciiNoCase(TextView a, TextView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

Text trimLeft(TextView text) {
    std::size_t b = 0;
    while (b < text.size() && text[b] <= U' ') {
        ++b;
    }
    return Text(text.substr(b));
}

Text trimRight(TextView text) {
    std::size_t e = text.size();
    while (e > 0 && text[e - 1] <= U' ') {
        --e;
    }
    return Text(text.substr(0, e));
}

Text trim(TextView text) {
    return trimLeft(trimRight(text));
}

std::optional<std::int32_t> parseInt32(TextView text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == U' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == U'+' || text[i] == U'-')) {
        negative = text[i] == U'-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == U'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == U'0' &&
               (text[i + 1] == U'x' || text[i + 1] == U'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char32_t c = text[i];
        unsigned digit = 0;
        if (c >= U'0' && c <= U'9') {
            digit = static_cast<unsigned>(c - U'0');
        } else if (base == 16 && c >= U'a' && c <= U'f') {
            digit = static_cast<unsigned>(c - U'a' + 10);
        } else if (base == 16 && c >= U'A' && c <= U'F') {
            digit = static_cast<unsigned>(c - U'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
        if (value > 0xFFFFFFFFLL) {
            return std::nullopt;
        }
    }
    if (base == 16) {
        // Hexadecimal texts name the 32-bit pattern: $FFFFFFFF is -1.
        auto pattern = static_cast<std::uint32_t>(value);
        auto result = static_cast<std::int32_t>(pattern);
        return negative ? static_cast<std::int32_t>(0u - pattern) : result;
    }
    if (negative) {
        value = -value;
    }
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

Text toText(std::int64_t value) {
    return fromAscii(std::to_string(value));
}

Text replaceAll(TextView text, TextView from, TextView to) {
    if (from.empty()) {
        return Text(text);
    }
    Text out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(from, pos);
        if (hit == TextView::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    return out;
}

const char* backslashEscape(char32_t c) {
    switch (c) {
    case U'\\':
        return "\\\\";
    case U'\t':
        return "\\t";
    case U'\n':
        return "\\n";
    case U'\r':
        return "\\r";
    default:
        return nullptr;
    }
}

} // namespace vantor
