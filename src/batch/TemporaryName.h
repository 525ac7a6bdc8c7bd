#pragma once
// The name a file carries between the two phases of a run or a rollback.

#include "batch/PlanName.h"
#include "platform/Text.h"

#include <optional>

namespace vantor {

// The longest a file name may be, in bytes.
inline constexpr std::size_t kMaxNameBytes = 255;

// Attempt 0: the temporary prefix + the name, when that fits in a file name. Later attempts
// (and names too long for the prefix): a shorter unique form, prefix + serial + "_" + as much
// of the name as fits.
Text TemporaryName(NameView name, int serial);
// Whether `temp` is TemporaryName(name, 0), found without making it.
bool IsUsualTemporaryName(TextView temp, NameView name);

// The longest prefix of `text` whose UTF-8 form fits in `bytes`.
Text FitBytes(NameView text, std::size_t bytes);

inline std::size_t ByteLength(NameView text) {
    return text.utf8Size();
}

class FileSystem;
// Moves `from` to the first free "stem (n).ext" form of `name` in `folder` (n from 1), for a
// file whose own name is taken. Returns the name it got, or nothing.
std::optional<Text> MoveToFreeVariant(FileSystem& fs, const Text& from, const Text& folder,
                                      const Text& name);

} // namespace vantor
