#pragma once
// Whether a plan made earlier can still be carried out as it stands: between the preview and the
// run, a file may have been changed, renamed or removed, and a name the plan gives may have been
// taken. Found before anything moves, so that the run does exactly what was shown or nothing.

#include "batch/RunPlan.h"
#include "platform/FileSystem.h"

#include <vector>

namespace vantor {

struct PlanObstacle {
    enum class Kind {
        SourceGone,    // a file of the plan is not there any more (or is a folder now)
        SourceChanged, // its inode, size or modification time is not the plan's
        NameTaken,     // a name the plan gives is held by a file that is not the plan's
    };
    Kind kind;
    Text path;
};

// Every obstacle, folder by folder in the plan's order. A name the plan gives may be held by a
// file of the plan (it leaves it first) or by the file the plan writes over, if that is still
// the same file; anything else holding it is an obstacle. The plan's sizes and times must have
// been taken (PlanOptions::details).
std::vector<PlanObstacle> FindPlanObstacles(const RunPlan& plan, FileSystem& fs);

// The files a run of `settings` would take now that the plan does not hold (added to a folder of
// the plan, or renamed into its masks, since the plan was made), folder by folder in listing
// order, as full paths. A plan carried out as it stands leaves them alone, so a run started now
// would not do what the plan shows. Lists the folders again; reads no file.
std::vector<Text> FindFilesAddedSincePlan(const RunPlan& plan, Session& session,
                                          const RunSettings& settings, RunEnvironment& env);

} // namespace vantor
