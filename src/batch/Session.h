#pragma once
// What lives longer than one operation: the message table, the engine's run state, the conflict
// answers of the current run. The main window shows and edits it; the automatic mode uses it
// without any window; tests build it directly.

#include "storage/MessageTable.h"
#include "templates/RunState.h"

namespace vantor {

struct Session {
    MessageTable messages;
    RunState runState;

    // Conflict answers of the current run.
    bool autoMode = false;
    bool overwriteAnswer = false;
    bool answerForAll = false;
};

} // namespace vantor
