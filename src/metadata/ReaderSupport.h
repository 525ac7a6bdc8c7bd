#pragma once
// Small rules several readers of different formats follow alike.

#include "platform/Text.h"

#include <cstdint>
#include <string_view>

namespace vantor {

// The nearest integer, ties to even; 0 for a value that is not finite, and a value beyond the
// 64-bit range held at its ends, so that the conversion is always defined.
std::int64_t nearestInteger(double value);

// A file size as the readers' 32-bit size fields keep it: sizes of 4 GiB and more are held at
// the largest 32-bit value.
std::uint32_t sizeIn32Bits(std::uint64_t size);

// The bytes without those of code 32 or below at either end.
std::string_view trimBytes(std::string_view bytes);

// Equal bytes, ASCII letters compared without their case.
bool equalsAsciiNoCase(std::string_view a, std::string_view b);

// "Mono" for one channel, "Stereo" for two, "Unknown" for any other count.
Text channelModeText(std::uint32_t channels);

} // namespace vantor
