#pragma once
// Carries out the plan of one folder. Every file whose new name is free at its turn is renamed
// once, straight to it; a file whose new name is the old name of another file of the folder
// waits until that file has left it, so chains (a to b, b to c) go from their free end; only a
// cycle (a swap, a rotation, a reversed numbering) sends one of its files to a temporary name,
// and the rest of the cycle follows. Every move keeps the no-replace rule; a move or a copy
// replaces only the file the plan says it replaces, and only while that file is still there.
//
// Before the first move the journal holds the folder's plan (every file's old name and inode,
// and where it is to end), so a run killed at any moment can be finished. A move that fails
// leaves its file under its old name and is reported, and so are the files that were to take
// that name; a file of a cycle whose turn fails gets its old name back. Nothing stays under a
// temporary name unless every way back fails too (the journal then stays for the next start).

#include "batch/RunJournal.h"
#include "batch/RunPlan.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// What carrying out a folder's plan did.
struct FolderExecution {
    // What went otherwise than planned, in the order it happened (the planned failures are the
    // plan's).
    std::vector<RunFailure> failures;
    // The undo log's lines of the folder handed to the log sink.
    std::size_t logLines = 0;
    bool asPlanned = true; // every file is where the plan put it
    bool stranded = false; // a file could not leave its temporary name
    int journalError = 0;  // the plan could not be journalled (errno): nothing moved
    int renames = 0;       // moves made, those to and from temporary names included
    int temporaryNames = 0;
};

// Carries out the plan of a folder with `fs`, journalling it in `journal`. `crossDevice`: the
// target folder is on another file system, so each move there is journalled before it is made.
// `log` is handed the undo log's lines of the folder, formatted, in the order the run writes them.
// `events`, when given, is told what became of every file, in the plan's order. When the journal
// cannot take the plan, nothing moves (journalError says why). A copy that cannot be made is
// one of the failures; a copy over a file replaces it only once it is complete and flushed.
FolderExecution ExecuteFolderPlan(FileSystem& fs, RunJournal& journal, Prompter& prompter,
                                  const FolderPlan& plan, bool crossDevice,
                                  const std::function<void(std::string_view)>& log,
                                  const std::function<void(const RunEvent&)>& events);

} // namespace vantor
