#pragma once
// Undoing a run of the undo history. Before anything moves every item of the run is checked:
// a file must still be under the name the run gave it, with the same inode, and its old name
// must be free (or about to be freed by another item of the same undo). An item that has moved,
// been replaced or deleted since, or whose old name another file took, is reported and left as
// it is; the rest is undone. The reversal is a plan carried out by the run's executor (swaps,
// chains and cycles come back), journalled like a run, so an undo cut short is finished at the
// next start. The run is then marked undone, so the next undo takes the run before it.

#include "batch/BatchRun.h"
#include "batch/Recovery.h"
#include "batch/RunJournal.h"
#include "batch/TagUndo.h"
#include "batch/UndoHistory.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "storage/MessageTable.h"

#include <optional>
#include <vector>

namespace vantor {

// Why an item is left as it is.
enum class UndoObstacle : std::uint8_t {
    Gone,         // nothing is under its new name any more
    Replaced,     // another file is under its new name
    OldNameTaken, // a file that is not part of the undo holds its old name
    TagsChanged,  // its tags are no longer the ones the run wrote
};

// One move of the reversal: the item from where it is now back to where it was; or (`tags`) the
// tag bytes the run replaced put back into the file at `to` (after the moves).
struct UndoStep {
    HistoryItem item;
    Text from; // where it is now
    Text to;   // where it goes (a copy: removed, `to` is the file it was made from)
    bool tags = false;
};

struct UndoLeft {
    HistoryItem item;
    Text path; // where it should be now
    UndoObstacle why = UndoObstacle::Gone;
};

struct UndoOptions {
    std::optional<int> number; // the run to undo; the newest not undone when none
    bool dryRun = false;       // the reversal is worked out and shown; nothing moves
};

struct UndoOutcome {
    enum class Status {
        Undone,        // the reversal was carried out (see left and failures)
        DryRun,        // worked out only
        NothingToUndo, // every run of the history is undone, or there is none
        NoSuchRun,     // no record of the run asked for
        AlreadyUndone, // the run asked for is undone
        Unreadable,    // the record of the run asked for is cut short or damaged (skipped)
        Refused,       // the journal could not be begun (another run, a write error): error
    };
    Status status = Status::NothingToUndo;
    int number = 0;
    std::vector<UndoStep> steps; // the reversal, in the order it is carried out
    std::vector<UndoLeft> left;
    std::vector<RunFailure> failures; // moves that failed when carried out
    int restored = 0;                 // items back where they were
    int tagsRestored = 0;             // files whose replaced tag bytes are back
    // Records of the history passed over, each with why (HistoryDefectMessage).
    std::vector<std::pair<Text, HistoryDefect>> skipped;
    Text error;
    // The run could not be marked undone: the journal stays, the next start marks it.
    bool markFailed = false;
};

// Undoes run `options.number`, or the newest run not undone, of the history beside the undo
// log at `logPath`.
UndoOutcome UndoHistoryRun(FileSystem& fs, Prompter& prompter, const MessageTable& messages,
                           const Text& logPath, const UndoOptions& options);

Text UndoObstacleText(const MessageTable& messages, UndoObstacle why);

// The recovery of an undo cut short: every item of its journal goes on to where the undo was
// taking it (or, when that is taken, keeps its name), and the run is marked undone. An undo cut
// short before its plan was whole in the journal moved nothing: the run stays to be undone.
void FinishInterruptedUndo(FileSystem& fs, const Text& logPath, const JournalContents& journal,
                           RecoveryReport& report);

} // namespace vantor
