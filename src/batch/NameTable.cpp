#include "batch/NameTable.h"

#include <cstring>

namespace vantor::name_table {

void appendKey(std::string& out, TextView text) {
    // Most names are ASCII: a byte each, written straight up to the first character that is not.
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* bytes = out.data() + start;
    std::size_t ascii = 0;
    for (; ascii < text.size() && text[ascii] < 0x80; ++ascii) {
        bytes[ascii] = static_cast<char>(text[ascii]);
    }
    out.resize(start + ascii);
    for (const char32_t c : text.substr(ascii)) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x200000) {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Beyond every character: a lead byte of its own and the value's four bytes.
            out.push_back(static_cast<char>(0xF8));
            for (int shift = 24; shift >= 0; shift -= 8) {
                out.push_back(static_cast<char>((c >> shift) & 0xFF));
            }
        }
    }
}

Text textOfKey(std::string_view key) {
    Text text;
    appendTextOfKey(text, key);
    return text;
}

void appendTextOfKey(Text& text, std::string_view key) {
    text.reserve(text.size() + key.size());
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(key[k]));
    };
    while (i < key.size()) {
        const char32_t lead = at(i);
        if (lead < 0x80) {
            text.push_back(lead);
            i += 1;
        } else if (lead < 0xE0) {
            text.push_back(((lead & 0x1F) << 6) | (at(i + 1) & 0x3F));
            i += 2;
        } else if (lead < 0xF0) {
            text.push_back(((lead & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F));
            i += 3;
        } else if (lead < 0xF8) {
            text.push_back(((lead & 0x07) << 18) | ((at(i + 1) & 0x3F) << 12) |
                           ((at(i + 2) & 0x3F) << 6) | (at(i + 3) & 0x3F));
            i += 4;
        } else {
            text.push_back((at(i + 1) << 24) | (at(i + 2) << 16) | (at(i + 3) << 8) | at(i + 4));
            i += 5;
        }
    }
}

std::uint32_t hashKey(std::string_view key) {
    // Eight bytes at a time, each word mixed in by a multiplication; the last few bytes as one
    // word; then every bit of the state spread down to the low bits that pick a slot.
    constexpr std::uint64_t kMix = 0xFF51AFD7ED558CCDull;
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ key.size();
    const char* bytes = key.data();
    std::size_t left = key.size();
    for (; left >= 8; left -= 8, bytes += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        state = (state ^ word) * kMix;
        state ^= state >> 32;
    }
    if (left > 0) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < left; ++i) {
            word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
        }
        state = (state ^ word) * kMix;
        state ^= state >> 32;
    }
    state = (state ^ (state >> 33)) * 0xC4CEB9FE1A85EC53ull;
    state ^= state >> 33;
    return static_cast<std::uint32_t>(state);
}

} // namespace vantor::name_table
