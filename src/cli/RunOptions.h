#pragma once
// The values of the command line that say how a run goes: copy or move, the conflict rule, the
// sort mode and its parameter, and a script taken from a script file.

#include "batch/Session.h"
#include "platform/FileSystem.h"
#include "storage/MessageTable.h"

#include <optional>
#include <vector>

namespace vantor {

// Argument 2: "c", "с" (Cyrillic), "copy" copy; "m", "м" (Cyrillic), "move" move; in any
// letter case. nullopt for anything else.
std::optional<bool> CopyModeFrom(const Text& word);
// Argument 3: "skip" keeps a file that holds the new name, "over" writes over it; in any letter
// case. nullopt for anything else.
std::optional<bool> OverwriteFrom(const Text& word);

// The sort mode by number (0-9) or by its English name.
std::optional<std::uint8_t> SortModeFrom(const Text& text);

// --sort-param for the session's sort mode: the position of the number (1-based, -1 the last),
// the date pattern ("DDMMYYYY", "YYYY-MM-DD") or the Exif field; false when it does not fit.
bool ApplySortParam(SortState& sort, const Text& param);

// The lines of script `number` of a script file (the import and export format); nullopt with
// `error` set when the file is missing, is no script file or has no such script.
std::optional<std::vector<Text>> ScriptFromFile(const Text& path, int number, FileSystem& fs,
                                                Text& error, const MessageTable& messages);

} // namespace vantor
