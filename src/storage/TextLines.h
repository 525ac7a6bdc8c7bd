#pragma once
// Text files as lists of lines: the settings file, the language file and script files.
//
// A file is read as UTF-8 when it is valid UTF-8 (a byte-order mark is skipped), otherwise as
// Windows-1251, so files brought from Windows keep working. A line ends at CR, LF or CR LF; a
// final line break does not start another line. Files are written as UTF-8, each line followed
// by CR LF.

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <optional>
#include <vector>

namespace vantor {

// Splits a decoded text into lines.
std::vector<Text> splitTextLines(TextView text);

// The bytes of a file holding these lines: UTF-8, every line followed by CR LF.
std::string joinTextLines(const std::vector<Text>& lines);

// The lines of a file; nullopt when it cannot be read (missing, a folder, no permission), with
// the error in `result` when given.
std::optional<std::vector<Text>> readTextLines(FileSystem& fs, const Text& path,
                                               FsResult* result = nullptr);

// Replaces the file with these lines, safely (see FileSystem::writeFileAtomic).
FsResult writeTextLines(FileSystem& fs, const Text& path, const std::vector<Text>& lines);

} // namespace vantor
