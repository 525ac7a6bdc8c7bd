#pragma once
// UTF-8 Cyrillic read back as Windows-1251: of the two-byte sequences only those of the
// Cyrillic letters are decoded, every other byte is copied as it stands.
//
//   D0 81 -> Ё (A8)   D0 b -> b + 0x30 (90..BF give А..п)
//   D1 91 -> ё (B8)   D1 b -> b + 0x70 (80..8F give р..я)
//
// So D0 9F D1 80 gives "Пр". Both forms run the same rule; the unit form is the byte view of a
// name (ByteUnits), where a unit above 0xFF is a character without a byte and is copied.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

std::string repairUtf8(std::string_view bytes);
std::vector<std::uint32_t> repairUtf8(const std::vector<std::uint32_t>& units);

} // namespace vantor
