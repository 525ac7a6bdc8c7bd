#pragma once
// What a run would do, without doing it: the run's plan, made in preview (nothing is asked and
// nothing written; a taken name is answered by the conflict answer held for the whole run),
// handed to the caller a line a file. Nothing is renamed.

#include "batch/BatchRun.h"
#include "batch/RunPlan.h"

#include <functional>
#include <vector>

namespace vantor {

// One file (or folder) the run would take.
struct DryRunLine {
    Text oldPath;
    // Where it would end; for a file that keeps its name or fails, the path it was to get
    // (where a free variant of its old name is given, that variant).
    Text newPath;
    PlanAction action = PlanAction::Rename;
    std::uint8_t marks = 0; // PlanMark
    int error = 0;          // the errno of a failure
    Text reason = {};       // a failure's own reason, when no errno says it
    Text warning = {};      // what the run would warn about the file (RunEvent::warning)
};

using DryRunSink = std::function<void(const DryRunLine& line)>;

// The outcome's status, counts and failures are those the run would have. `options` says how the
// plan is made (details: the sizes and times of the files); when `plan` is given, it receives
// the plan.
RunOutcome DryRun(Session& session, const RunSettings& settings, RunEnvironment& env,
                  const DryRunSink& sink, const PlanOptions& options = {}, RunPlan* plan = nullptr);

// The words of the marks, in this order: "collision", "taken", "overwrite", "overwritten".
std::vector<const char*> MarkWords(std::uint8_t marks);
inline constexpr const char* kMarkNames[] = {"collision", "taken", "overwrite", "overwritten"};

// The line as text: "old -> new", and the marks in brackets ("[collision, kept]"), a warning
// the last of them ("[warning: ...]").
Text DryRunText(const DryRunLine& line);

} // namespace vantor
