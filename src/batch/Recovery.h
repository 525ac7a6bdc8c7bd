#pragma once
// Finishing a run that was interrupted (a crash, a kill, a power cut): every file still under
// a temporary name gets its old name back, files that already have their new names keep them,
// and the undo log is written for what was done, so the rollback can restore the rest. Safe to
// interrupt and to run again. The undo log is written only beside the journal (never where the
// journal's header says); a journal whose files could not all be found is kept, renamed aside.

#include "platform/FileSystem.h"
#include "storage/MessageTable.h"

#include <vector>

namespace vantor {

struct RecoveryReport {
    bool found = false;     // there was a journal of an interrupted run
    bool busy = false;      // a run is in progress in another process: nothing was touched
    int restored = 0;       // files that got their old names back
    int kept = 0;           // files that keep their new names (logged for the rollback)
    int copiesRemoved = 0;  // unfinished copies removed
    std::vector<Text> lost; // files that could not be found or renamed (their paths)
    Text logPath;           // the undo log written
    Text journalKept;       // files were lost: where the journal was renamed aside
    bool logWritten = false;
    bool recordWritten = false; // the run's record in the undo history
    bool undoFinished = false;  // an interrupted undo was finished (and its run marked undone)
    Text error;                 // the journal could not be read, or the log not written
    // False when the journal could not be read or is not a run journal: nothing was touched.
    bool journalRead = false;
};

// Looks for the journal beside the undo log at `logPath` and finishes its run.
RecoveryReport RecoverInterruptedRun(FileSystem& fs, const Text& logPath);

// The report as a text for the user (empty when there was nothing to recover).
Text RecoveryMessage(const RecoveryReport& report, const MessageTable& messages);

} // namespace vantor
