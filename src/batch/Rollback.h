#pragma once
// Renames everything of the last completed run back, from its undo log.

#include "batch/BatchRun.h"

namespace vantor {

struct RollbackOutcome {
    bool rollbackEnabled = false; // "Откат" after the rollback
    bool logMissing = false;
    int lines = 0;                    // lines in the log
    int restored = 0;                 // files renamed back
    int skipped = 0;                  // lines passed over (malformed, or the renamed file missing)
    std::vector<RunFailure> failures; // renames back that failed (the old name taken, no access)
    bool stoppedByUser = false;
    Text error; // the log exists but could not be read
};

// The rollback: every line of the log, first to last, renames the new path back to the old
// one. A line without " -> " asks message 44, a missing file message 45 (No ends the rollback).
// A path logged with the final "." of a name without extension names the file without it.
RollbackOutcome RollBackRun(Session& session, Prompter& prompter, ProgressSink& progress,
                            FileSystem& fs, const Text& logPath);

} // namespace vantor
