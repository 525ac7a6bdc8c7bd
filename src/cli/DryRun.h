#pragma once
// What a run would do, without doing it: the script runs in preview mode over every file the
// run would take, and each old and new name is handed to the caller. Nothing is renamed.

#include "batch/BatchRun.h"

#include <functional>

namespace vantor {

using DryRunSink = std::function<void(const Text& oldPath, const Text& newPath)>;

// The outcome's status and counts are those the run would have (failures are not known).
RunOutcome DryRun(Session& session, const RunSettings& settings, RunEnvironment& env,
                  const DryRunSink& sink);

} // namespace vantor
