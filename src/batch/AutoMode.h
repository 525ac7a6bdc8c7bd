#pragma once
// The command line: the automatic mode (script-number c|m skip|over folder [target-folder]),
// which renames without any window, and the options that begin with "--".

#include "platform/Text.h"

#include <optional>
#include <vector>

namespace vantor {

// What the program was asked to do.
struct CommandLine {
    std::vector<Text> positional; // the arguments that are not options
    bool dryRun = false;
    bool undo = false;
    bool help = false;
    bool version = false;
    bool recover = false;
    Text unknownOption; // the first option this program does not know
};

CommandLine ParseCommandLine(const std::vector<Text>& arguments);

// Whether the command line asks for a run without the window: two or more arguments, or any
// "--" option.
bool IsAutomatic(const CommandLine& line);

// Exit codes of the automatic mode.
enum ExitCode : int {
    kExitOk = 0,           // the run completed (kept names and folders without files included)
    kExitRejected = 1,     // the arguments were rejected
    kExitSomeFailed = 2,   // the run completed but some files could not be renamed
    kExitNotCompleted = 3, // the run did not run or was stopped
};

// Runs the automatic mode and returns the exit code. Writes nothing to the settings file.
int RunAutomatic(const CommandLine& line);

} // namespace vantor
