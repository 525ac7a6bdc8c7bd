#pragma once
#include <cstdint>

namespace vantor {

// Milliseconds of a monotonic clock (the platform's tick count); wraps like a 32-bit counter.
std::uint32_t tickCountMs();

} // namespace vantor
