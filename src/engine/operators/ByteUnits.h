#pragma once
// The byte view of a name for the operators that are defined on bytes (escape decoding, UTF-8
// repair): a character that Windows-1251 has is its byte, a raw-byte character (U+DC80..U+DCFF)
// is its byte, and any other character passes through as itself. The resulting bytes are read
// back as Windows-1251.

#include "platform/Text.h"

#include <cstdint>
#include <vector>

namespace vantor {

class ByteUnits {
public:
    static constexpr std::uint32_t kPassThrough = 0x80000000u;

    static std::vector<std::uint32_t> fromText(TextView text);
    static Text toText(const std::vector<std::uint32_t>& units);

    static bool isByte(std::uint32_t unit) { return unit < 0x100; }
};

} // namespace vantor
