#pragma once
// What the window's history dialog shows of the undo history: a row a run (its number, when it
// started, its folder, how many files it changed, whether it was stopped or undone), and the
// report of an undo, as the messages word them.

#include "batch/HistoryUndo.h"
#include "batch/UndoHistory.h"
#include "storage/MessageTable.h"

#include <cstdint>
#include <vector>

namespace vantor {

struct HistoryRow {
    int number = 0;
    std::int64_t started = 0; // seconds since 1970, UTC
    Text folder;              // the first folder, with "(+N)" for the others
    std::size_t files = 0;
    Text state; // "undone", "stopped" (message HistoryStates), joined by ", "
    bool undone = false;
};

// The runs of the listing, newest first.
std::vector<HistoryRow> HistoryRows(const UndoHistory::Listing& listing,
                                    const MessageTable& messages);

// Whether the newest run of the history is not undone (the rollback may undo it).
bool NewestRunUndoable(const UndoHistory::Listing& listing);

// What an undo did, for a message box: the run undone with the files back under their old
// names, the files left as they were and why, the moves that failed; or why nothing was done.
Text UndoReportText(const UndoOutcome& outcome, const MessageTable& messages);

} // namespace vantor
