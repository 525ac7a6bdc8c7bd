#pragma once
// Builders for the small tag and picture files the metadata tests write byte by byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vantor::test {

inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

inline std::string be32(std::uint32_t v) {
    return bytes({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                  static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)});
}

inline std::string le16(std::uint32_t v) {
    return bytes({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF)});
}

inline std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}

inline std::string be16(std::uint32_t v) {
    return bytes({static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)});
}

inline std::string synchsafe(std::uint32_t v) {
    return bytes({static_cast<int>((v >> 21) & 0x7F), static_cast<int>((v >> 14) & 0x7F),
                  static_cast<int>((v >> 7) & 0x7F), static_cast<int>(v & 0x7F)});
}

// An ID3v2 header announcing `size` bytes after it.
inline std::string id3Header(int version, std::uint32_t size, int flags = 0) {
    return "ID3" + bytes({version, 0, flags}) + synchsafe(size);
}

// A 2.3 frame; a 2.4 frame (synchsafe size); a 2.2 frame.
inline std::string frame23(std::string_view id, std::string_view data, int flags2 = 0) {
    return std::string(id) + be32(static_cast<std::uint32_t>(data.size())) + bytes({0, flags2}) +
           std::string(data);
}
inline std::string frame24(std::string_view id, std::string_view data) {
    return std::string(id) + synchsafe(static_cast<std::uint32_t>(data.size())) + bytes({0, 0}) +
           std::string(data);
}
inline std::string frame22(std::string_view id, std::string_view data) {
    const auto n = static_cast<std::uint32_t>(data.size());
    return std::string(id) +
           bytes({static_cast<int>(n >> 16), static_cast<int>((n >> 8) & 0xFF),
                  static_cast<int>(n & 0xFF)}) +
           std::string(data);
}

// A whole tag: header, frames, zero padding up to `total` bytes (header included) when given.
inline std::string id3Tag(int version, const std::string& frames, std::size_t total = 0) {
    std::string body = frames;
    if (total > 10 + body.size()) {
        body.resize(total - 10, '\0');
    }
    return id3Header(version, static_cast<std::uint32_t>(body.size())) + body;
}

// Bytes that stand for audio data: every value, in an order no tag writer would make up.
inline std::string audio(std::size_t n) {
    std::string out(n, '\0');
    std::uint32_t x = 12345;
    for (auto& c : out) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 23);
    }
    return out;
}

// Equal bytes, or the first offset where they differ (large buffers are not printed).
inline testing::AssertionResult sameBytes(std::string_view actual, std::string_view expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at offset " << at;
}

} // namespace vantor::test
