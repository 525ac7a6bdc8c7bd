#pragma once
// The undo log of the last completed run: one line "old path -> new path" per rename, in the
// order the renames were made, each line ended by CR LF.
//
// Paths are written as their file-name bytes (UTF-8 for ordinary names, the raw bytes of names
// that are not UTF-8), so every name comes back exactly. Linux names may hold what the line
// format cannot carry, so four characters are escaped inside a path: "\" as "\\", line feed as
// "\n", carriage return as "\r" and ">" as "\>". The separator " -> " therefore never stands
// inside an escaped path. Ordinary names (none of the four) are written as they are.

#include "batch/PlanName.h"
#include "platform/Text.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct LogLine {
    Text oldPath;
    Text newPath;
};

class UndoLog {
public:
    // The line for one rename.
    static std::string formatLine(TextView oldPath, TextView newPath);
    // The same line appended to `out`, each path given as the pieces it is made of (a folder
    // and a name), so no path is put together first.
    static void appendLine(std::string& out, std::initializer_list<NameView> oldPath,
                           std::initializer_list<NameView> newPath);
    // A path as its folder, escaped as the log escapes it already (escapePath), and a name, with
    // what follows the name (the folder is escaped once for all the names in it).
    struct EscapedFolderPath {
        std::string_view folder;
        NameView name;
        NameView suffix = {};
    };
    static void appendLine(std::string& out, const EscapedFolderPath& oldPath,
                           const EscapedFolderPath& newPath);
    // A path (or a piece of one) escaped as the log writes it, appended to `out`.
    static void escapePath(std::string& out, NameView path);
    // The whole file for a list of renames.
    static std::string format(const std::vector<LogLine>& lines);

    // One line of the file split at its separator; nullopt when it has none.
    static std::optional<LogLine> parseLine(std::string_view line);
    // The lines of a file (CR LF, LF or CR separated), without their line ends.
    static std::vector<std::string> splitLines(std::string_view content);
};

} // namespace vantor
