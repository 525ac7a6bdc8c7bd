#include "engine/operators/ByteUnits.h"

namespace vantor {

std::vector<std::uint32_t> ByteUnits::fromText(TextView text) {
    std::vector<std::uint32_t> units;
    units.reserve(text.size());
    for (char32_t c : text) {
        if (const auto b = unicodeToCp1251(c)) {
            units.push_back(*b);
        } else {
            units.push_back(static_cast<std::uint32_t>(c) | kPassThrough);
        }
    }
    return units;
}

Text ByteUnits::toText(const std::vector<std::uint32_t>& units) {
    Text out;
    out.reserve(units.size());
    for (std::uint32_t u : units) {
        if (isByte(u)) {
            out.push_back(cp1251ToUnicode(static_cast<unsigned char>(u)));
        } else {
            out.push_back(static_cast<char32_t>(u & ~kPassThrough));
        }
    }
    return out;
}

} // namespace vantor
