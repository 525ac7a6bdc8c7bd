#pragma once
// The program with its windows: checks for a display, creates the windows in their order and
// runs until the main window closes.

#include "cli/AutoMode.h"
#include "platform/FileSystem.h"

namespace vantor {

// Returns the exit code: 0 when the main window was closed, 1 when there is no display to open
// it on (said on standard error; no Qt object is created then). The windows reach every file
// through `fs`.
int RunApplication(int& argc, char** argv, const CommandLine& line, FileSystem& fs);

} // namespace vantor
