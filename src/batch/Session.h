#pragma once
// What lives longer than one operation: the message table, the engine's run state, the conflict
// answers of the current run, the sort state and the script being edited. The main window shows
// and edits it; the automatic mode uses it without any window; tests build it directly.

#include "collect/Sorting.h"
#include "storage/MessageTable.h"
#include "storage/ScriptSession.h"
#include "templates/RunState.h"

namespace vantor {

struct Session {
    MessageTable messages;
    RunState runState;
    ScriptSession script;
    SortState sort;

    // Started from the command line: no question or information boxes of a run, and the
    // conflict answers come from the command line.
    bool autoMode = false;
    // The last answer to the name-conflict question, and whether it holds for the whole run.
    bool overwriteAnswer = false;
    bool answerForAll = false;
};

} // namespace vantor
