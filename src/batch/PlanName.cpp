#include "batch/PlanName.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

namespace vantor {

namespace {

// How many of the codes are U+0080..U+00FF (two bytes each in UTF-8), eight at a time.
std::size_t highCodes(std::string_view codes) {
    std::size_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= codes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, codes.data() + i, sizeof word);
        // (Most words are ASCII: nothing to count.)
        if (const std::uint64_t top = word & 0x8080808080808080ULL; top != 0) {
            high += static_cast<std::size_t>(std::popcount(top));
        }
    }
    for (; i < codes.size(); ++i) {
        high += static_cast<unsigned char>(codes[i]) >> 7;
    }
    return high;
}

template <class Chars>
void appendEscaped(std::string& out, NameView name, Chars chars, const EscapeTable& escapes) {
    // Most names are ASCII without a character to escape: written straight, a byte each, up to
    // the first that is not.
    const std::size_t start = out.size();
    out.resize(start + chars.size());
    char* bytes = out.data() + start;
    std::size_t plain = 0;
    for (; plain < chars.size(); ++plain) {
        const auto c = static_cast<char32_t>(chars[plain]);
        if (c >= 0x80 || escapes[c] != nullptr) {
            break;
        }
        bytes[plain] = static_cast<char>(c);
    }
    out.resize(start + plain);
    // The runs between the characters that are escaped go in whole.
    std::size_t from = plain;
    for (std::size_t i = plain; i < chars.size(); ++i) {
        const auto c = static_cast<char32_t>(chars[i]);
        if (c < 0x80 && escapes[c] != nullptr) {
            name.substr(from, i - from).appendUtf8(out);
            out += escapes[c];
            from = i + 1;
        }
    }
    if (from < chars.size()) {
        name.substr(from).appendUtf8(out);
    }
}

} // namespace

void AppendEscapedUtf8(std::string& out, NameView name, const EscapeTable& escapes) {
    if (name.isNarrow()) {
        const std::string_view codes = name.narrowCodes();
        appendEscaped(out, name,
                      std::span<const unsigned char>(
                          reinterpret_cast<const unsigned char*>(codes.data()), codes.size()),
                      escapes);
    } else {
        appendEscaped(out, name, name.wideText(), escapes);
    }
}

void NameView::appendTo(Text& out) const {
    if (m_wide) {
        out.append(wideText());
        return;
    }
    // Widened in place, after the text is made long enough.
    const auto* codes = static_cast<const unsigned char*>(m_data);
    const std::size_t start = out.size();
    out.resize(start + m_size);
    char32_t* chars = out.data() + start;
    for (std::size_t i = 0; i < m_size; ++i) {
        chars[i] = codes[i];
    }
}

void NameView::appendUtf8(std::string& out) const {
    if (m_wide) {
        appendUtf8Lossless(out, wideText());
        return;
    }
    const std::string_view codes = narrowCodes();
    const std::size_t high = highCodes(codes);
    if (high == 0) {
        out.append(codes); // ASCII is its own UTF-8
        return;
    }
    out.reserve(out.size() + codes.size() + high);
    for (const char c : codes) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
}

std::size_t NameView::utf8Size() const {
    if (m_wide) {
        std::size_t bytes = 0;
        for (const char32_t c : wideText()) {
            if (c < 0x80 || isRawByte(c)) {
                bytes += 1; // ASCII, or a byte that is not UTF-8, written as itself
            } else if (c < 0x800) {
                bytes += 2;
            } else if (c < 0x10000 || c > 0x10FFFF) {
                bytes += 3; // a surrogate or beyond Unicode is written as U+FFFD
            } else {
                bytes += 4;
            }
        }
        return bytes;
    }
    return m_size + highCodes(narrowCodes());
}

std::size_t NameView::find(char32_t c) const {
    if (m_wide) {
        return wideText().find(c);
    }
    if (c > 0xFF) {
        return std::string_view::npos;
    }
    return narrowCodes().find(static_cast<char>(static_cast<unsigned char>(c)));
}

namespace {

// Whether two texts hold the same characters, compared as bytes.
bool sameCharacters(TextView a, TextView b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

} // namespace

bool operator==(NameView a, NameView b) {
    if (a.m_size != b.m_size) {
        return false;
    }
    if (a.m_wide == b.m_wide) {
        return a.m_wide ? sameCharacters(a.wideText(), b.wideText())
                        : a.narrowCodes() == b.narrowCodes();
    }
    // One wide and one narrow: every character compared, without a branch on each.
    const TextView wide = a.m_wide ? a.wideText() : b.wideText();
    const std::string_view narrow = a.m_wide ? b.narrowCodes() : a.narrowCodes();
    char32_t differs = 0;
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        differs |= wide[i] ^ static_cast<unsigned char>(narrow[i]);
    }
    return differs == 0;
}

int compareNames(NameView a, NameView b) {
    if (a.m_wide && b.m_wide) {
        return a.wideText().compare(b.wideText());
    }
    const std::size_t common = std::min(a.m_size, b.m_size);
    if (!a.m_wide && !b.m_wide) {
        // Byte order is code order: the codes are compared unsigned.
        if (const int byCodes = std::memcmp(a.m_data, b.m_data, common); byCodes != 0) {
            return byCodes;
        }
    } else {
        for (std::size_t i = 0; i < common; ++i) {
            if (a[i] != b[i]) {
                return a[i] < b[i] ? -1 : 1;
            }
        }
    }
    return a.m_size < b.m_size ? -1 : a.m_size > b.m_size ? 1 : 0;
}

bool IsPathOf(TextView path, TextView folder, NameView name) {
    return path.size() == folder.size() + name.size() &&
           sameCharacters(path.substr(0, folder.size()), folder) &&
           NameView(path.substr(folder.size())) == name;
}

void PlanName::assign(NameView name) {
    const std::size_t size = name.size();
    bool narrow = name.isNarrow();
    if (!narrow) {
        const TextView text = name.wideText();
        narrow = std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x100; });
    }
    if (narrow && size <= kInline) {
        for (std::size_t i = 0; i < size; ++i) {
            m_bytes[i] = static_cast<unsigned char>(name[i]);
        }
        m_bytes[kMeta] = static_cast<unsigned char>(size);
        return;
    }
    void* data = nullptr;
    if (narrow) {
        auto* codes = new unsigned char[size];
        for (std::size_t i = 0; i < size; ++i) {
            codes[i] = static_cast<unsigned char>(name[i]);
        }
        data = codes;
        m_bytes[kMeta] = kHeapNarrow;
    } else {
        auto* chars = new char32_t[size];
        std::copy(name.wideText().begin(), name.wideText().end(), chars);
        data = chars;
        m_bytes[kMeta] = kHeapWide;
    }
    const std::uint64_t stored = size;
    std::memcpy(m_bytes, &data, sizeof data);
    std::memcpy(m_bytes + 8, &stored, sizeof stored);
}

void PlanName::release() noexcept {
    const unsigned char meta = m_bytes[kMeta];
    if (meta == kHeapNarrow) {
        delete[] static_cast<const unsigned char*>(heapData());
    } else if (meta == kHeapWide) {
        delete[] static_cast<const char32_t*>(heapData());
    }
    m_bytes[kMeta] = 0;
}

} // namespace vantor
