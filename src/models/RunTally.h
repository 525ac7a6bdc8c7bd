#pragma once
// What became of the files of one run, counted from the run's events for the window's status
// line: renamed (moved or copied under a new name), unchanged, kept under their old names after
// a conflict, and failed.

#include "batch/BatchRun.h"
#include "storage/MessageTable.h"

#include <unordered_map>

namespace vantor {

class RunTally {
public:
    // A file told about again (its rename undone later in the run) counts as what it was told
    // last, once.
    void add(const RunEvent& event);
    void clear() { m_last.clear(); }

    int renamed() const;
    int unchanged() const { return count(RunEvent::Kind::Unchanged); }
    int kept() const { return count(RunEvent::Kind::Kept); }
    int failed() const { return count(RunEvent::Kind::Failed); }

private:
    int count(RunEvent::Kind kind) const;

    std::unordered_map<Text, RunEvent::Kind> m_last; // by the file's path before the run
};

// The status line after a run: message RunSummary with the renamed, kept and failed counts.
Text RunSummaryText(const RunTally& tally, const MessageTable& messages);

} // namespace vantor
