#pragma once
// The automatic mode (script-number c|m skip|over folder [target-folder]), which renames without
// any window, with the options of the command line (see CommandLine.h).

#include "cli/CommandLine.h"
#include "cli/JsonLines.h"
#include "cli/NameLists.h"
#include "platform/FileSystem.h"

namespace vantor {

// Exit codes of the automatic mode.
enum ExitCode : int {
    kExitOk = 0,           // the run completed (kept names and folders without files included)
    kExitRejected = 1,     // the arguments were rejected
    kExitSomeFailed = 2,   // the run completed but some files could not be renamed
    kExitNotCompleted = 3, // the run did not run or was stopped
};

// Runs the automatic mode over the file system and returns the exit code. Writes nothing to the
// settings file.
int RunAutomatic(const CommandLine& line, FileSystem& fs);

} // namespace vantor
