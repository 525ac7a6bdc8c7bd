#pragma once
// Finding, eight bytes at a time, how much of a name a writer may copy as it is.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vantor::plain_bytes {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// How many of the first bytes of `codes` certainly need no escape, tested eight at a time by
// `needsEscape(word)` (true when some byte of the word may need one): all of them when none
// does. The caller looks at the rest byte by byte.
template <class NeedsEscape> std::size_t count(std::string_view codes, NeedsEscape needsEscape) {
    const std::size_t size = codes.size();
    std::uint64_t word = kOnes * 'a'; // (what pads a short name needs no escape)
    if (size == 0) {
        return 0; // (an empty view may have no bytes to copy from at all)
    }
    if (size < sizeof word) {
        std::memcpy(&word, codes.data(), size);
        return needsEscape(word) ? 0 : size;
    }
    std::size_t at = 0;
    for (; at + sizeof word <= size; at += sizeof word) {
        std::memcpy(&word, codes.data() + at, sizeof word);
        if (needsEscape(word)) {
            return at;
        }
    }
    if (at < size) {
        std::memcpy(&word, codes.data() + size - sizeof word, sizeof word); // the last eight
        if (!needsEscape(word)) {
            return size;
        }
    }
    return at;
}

// Appends to `out` the start of `codes` that needs no escape, found eight bytes at a time by
// `needsEscape(word)` and then byte by byte by `needsByteEscape(byte)`, and gives its length: the
// caller escapes the rest.
template <class NeedsEscape, class NeedsByteEscape>
std::size_t appendPlainStart(std::string& out, std::string_view codes, NeedsEscape needsEscape,
                             NeedsByteEscape needsByteEscape) {
    std::size_t plain = count(codes, needsEscape);
    while (plain < codes.size() && !needsByteEscape(static_cast<unsigned char>(codes[plain]))) {
        ++plain;
    }
    out.append(codes.substr(0, plain));
    return plain;
}

} // namespace vantor::plain_bytes
