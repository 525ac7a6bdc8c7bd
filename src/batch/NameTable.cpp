#include "batch/NameTable.h"

#include <cstring>

namespace vantor::name_table {

void appendKey(std::string& out, TextView text) {
    // Room for the longest form (five bytes a character), written through a pointer, then cut
    // to what was written.
    const std::size_t start = out.size();
    out.resize(start + text.size() * 5);
    char* bytes = out.data() + start;
    // Most names are ASCII: eight characters at a time while all eight are.
    std::size_t ascii = 0;
    for (; ascii + 8 <= text.size(); ascii += 8) {
        char32_t any = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            any |= text[ascii + k];
        }
        if (any >= 0x80) {
            break;
        }
        for (std::size_t k = 0; k < 8; ++k) {
            bytes[ascii + k] = static_cast<char>(text[ascii + k]);
        }
    }
    bytes += ascii;
    const auto put = [&](char32_t byte) { *bytes++ = static_cast<char>(byte); };
    for (const char32_t c : text.substr(ascii)) {
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else if (c < 0x200000) {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            // Beyond every character: a lead byte of its own and the value's four bytes.
            put(0xF8);
            for (int shift = 24; shift >= 0; shift -= 8) {
                put((c >> shift) & 0xFF);
            }
        }
    }
    out.resize(static_cast<std::size_t>(bytes - out.data()));
}

Text textOfKey(std::string_view key) {
    Text text;
    appendTextOfKey(text, key);
    return text;
}

void appendTextOfKey(Text& text, std::string_view key) {
    // No character takes less than a byte: room for as many as there are bytes, cut after.
    const std::size_t start = text.size();
    text.resize(start + key.size());
    char32_t* chars = text.data() + start;
    const auto push = [&](char32_t c) { *chars++ = c; };
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(key[k]));
    };
    while (i < key.size()) {
        const char32_t lead = at(i);
        if (lead < 0x80) {
            push(lead);
            i += 1;
        } else if (lead < 0xE0) {
            push(((lead & 0x1F) << 6) | (at(i + 1) & 0x3F));
            i += 2;
        } else if (lead < 0xF0) {
            push(((lead & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F));
            i += 3;
        } else if (lead < 0xF8) {
            push(((lead & 0x07) << 18) | ((at(i + 1) & 0x3F) << 12) | ((at(i + 2) & 0x3F) << 6) |
                 (at(i + 3) & 0x3F));
            i += 4;
        } else {
            push((at(i + 1) << 24) | (at(i + 2) << 16) | (at(i + 3) << 8) | at(i + 4));
            i += 5;
        }
    }
    text.resize(static_cast<std::size_t>(chars - text.data()));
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
