#include "engine/operators/Utf8Repair.h"

namespace vantor {

namespace {

// A unit that is a byte; every unit of the byte form is one.
bool isByte(unsigned char) {
    return true;
}
bool isByte(std::uint32_t unit) {
    return unit < 0x100;
}

template <class Unit> std::vector<Unit> repair(const Unit* in, std::size_t n) {
    std::vector<Unit> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::uint32_t>(in[i]);
        if ((c == 0xD0 || c == 0xD1) && i + 1 < n && isByte(in[i + 1])) {
            const auto b = static_cast<std::uint32_t>(in[i + 1]);
            std::uint32_t letter = 0;
            if (c == 0xD0) {
                letter = b == 0x81 ? 0xA8 : (b + 0x30) & 0xFF;
            } else {
                letter = b == 0x91 ? 0xB8 : (b + 0x70) & 0xFF;
            }
            out.push_back(static_cast<Unit>(letter));
            ++i;
            continue;
        }
        out.push_back(in[i]);
    }
    return out;
}

} // namespace

std::string repairUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::vector<unsigned char> out = repair(data, bytes.size());
    return std::string(out.begin(), out.end());
}

std::vector<std::uint32_t> repairUtf8(const std::vector<std::uint32_t>& units) {
    return repair(units.data(), units.size());
}

} // namespace vantor
