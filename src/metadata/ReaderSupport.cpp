#include "metadata/ReaderSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantor {

std::int64_t nearestInteger(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    constexpr double kLimit = 9.0e18;
    return static_cast<std::int64_t>(std::nearbyint(std::clamp(value, -kLimit, kLimit)));
}

std::uint32_t sizeIn32Bits(std::uint64_t size) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

std::string_view trimBytes(std::string_view bytes) {
    while (!bytes.empty() && static_cast<unsigned char>(bytes.front()) <= 32) {
        bytes.remove_prefix(1);
    }
    while (!bytes.empty() && static_cast<unsigned char>(bytes.back()) <= 32) {
        bytes.remove_suffix(1);
    }
    return bytes;
}

bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(static_cast<unsigned char>(x)) ==
                      asciiLower(static_cast<unsigned char>(y));
           });
}

Text channelModeText(std::uint32_t channels) {
    switch (channels) {
    case 1:
        return U"Mono";
    case 2:
        return U"Stereo";
    default:
        return U"Unknown";
    }
}

} // namespace vantor
