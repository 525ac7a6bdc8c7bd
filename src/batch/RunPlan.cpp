#include "batch/RunPlan.h"

#include "batch/FolderPlanner.h"
#include "batch/RunFolders.h"
#include "collect/FileCollection.h"
#include "engine/ScriptCompiler.h"
#include "platform/Paths.h"

#include <exception>

namespace vantor {

namespace {

constexpr int kFolderBudget = 500;

void addFailures(const FolderPlan& plan, RunOutcome& outcome) {
    for (const PlannedFailure& failure : plan.failures) {
        outcome.failures.push_back({plan.oldPath(plan.files[failure.file]), failure.wanted,
                                    failure.error, failure.keptAs, failure.reason});
    }
}

void planFiles(FolderPlanner& planner, const RunSettings& settings, Session& session,
               RunPlan& plan) {
    RunOutcome& outcome = plan.outcome;
    const std::vector<Text> folders =
        settings.singleFolder ? std::vector<Text>{settings.dir1} : settings.folderList;
    planner.progressMaximum = kFolderBudget * static_cast<int>(folders.size());
    session.runState.folderNumber = 0;
    for (std::size_t k = 0; k < folders.size(); ++k) {
        session.runState.beginFolder(static_cast<std::int32_t>(k + 1));
        const Text folder = FolderOrHome(folders[k]);
        const Text target = settings.intoTarget ? settings.dir2 : folder;
        FolderPlan folderPlan;
        switch (planner.planFolder(folder, target, folders.size(), folderPlan, outcome)) {
        case FolderPlanner::Result::NoFiles:
            outcome.status = RunOutcome::Status::NotRun;
            outcome.notRunReason = RunOutcome::NotRunReason::NoFiles;
            return;
        case FolderPlanner::Result::Stopped:
            outcome.status = RunOutcome::Status::Stopped;
            return;
        case FolderPlanner::Result::Planned:
            break;
        }
        addFailures(folderPlan, outcome);
        plan.folders.push_back(std::move(folderPlan));
        if (k + 1 < folders.size()) { // (after the last folder nothing is planned any more)
            planner.settle(plan.folders.back(), false);
        }
    }
    outcome.status = RunOutcome::Status::Completed;
}

void planFolderRenames(FolderPlanner& planner, RunPlan& plan) {
    RunOutcome& outcome = plan.outcome;
    if (!planner.planFolderRenames(plan.folderRenames, outcome)) {
        outcome.status = RunOutcome::Status::Stopped;
        return;
    }
    for (const PlannedFolderRename& renamed : plan.folderRenames) {
        if (renamed.action == PlanAction::Fail) {
            outcome.failures.push_back(
                {renamed.path, renamed.newPath, renamed.error, {}, renamed.reason});
        }
    }
    outcome.status = RunOutcome::Status::Completed;
}

} // namespace

Text PlannedFile::wantedName() const {
    // (The result is the name handed to the script and the name on disk only when no dot was
    // added to it.)
    if (!dotAdded && (result == onDisk || (onDisk.endsWith(U'.') && result.endsWith(U'.')))) {
        return result.text();
    }
    return withoutFinalDot(result.text());
}

Text FolderPlan::logged(const PlannedLogLine& line) const {
    if (line.variant) {
        return folder + variantNames[line.variantName];
    }
    Text path = target;
    files[line.file].result.appendTo(path);
    return path;
}

std::unordered_map<std::uint32_t, Text> FolderPlan::warningsByFile() const {
    std::unordered_map<std::uint32_t, Text> byFile;
    for (const PlannedWarning& warning : warnings) {
        Text& text = byFile[warning.file];
        text += (text.empty() ? U"" : U"; ") + warning.text;
    }
    return byFile;
}

std::vector<PlannedFile> ListRunFiles(Session& session, const RunSettings& settings,
                                      RunEnvironment& env, const Text& folder, SortState sort,
                                      Text& sortError) {
    if (MaskListFromText(settings.masks).empty()) {
        return {};
    }
    RunSettings files = settings;
    files.renameFolders = false;
    const CompiledScript none;
    FolderPlanner planner(session, files, env, none, PlanOptions{});
    return planner.listFiles(folder, sort, sortError);
}

RunPlan PlanRun(Session& session, const RunSettings& shownSettings, RunEnvironment& env,
                const PlanOptions& options) {
    RunPlan plan;
    RunOutcome& outcome = plan.outcome;
    outcome.dir1 = FolderOrHome(shownSettings.dir1);
    outcome.dir2 = FolderOrHome(shownSettings.dir2);
    // Planned with every folder as a full path, as the run goes.
    const RunSettings settings = WithFullFolderPaths(shownSettings, env.fs);
    if (!session.autoMode) {
        session.answerForAll = false;
    }
    session.runState.ResetRunState();
    const CompiledScript script =
        CompileScript(session.script.lines, session.messages, env.prompter);
    if (!script.runnable()) {
        outcome.notRunReason = script.failedLine ? RunOutcome::NotRunReason::CompileError
                                                 : RunOutcome::NotRunReason::NoScript;
        return plan;
    }
    if (!settings.renameFolders && MaskListFromText(settings.masks).empty()) {
        outcome.masksReset = true;
        outcome.notRunReason = RunOutcome::NotRunReason::NoMasks;
        return plan;
    }
    try {
        FolderPlanner planner(session, settings, env, script, options);
        if (settings.renameFolders) {
            planFolderRenames(planner, plan);
        } else {
            planFiles(planner, settings, session, plan);
        }
    } catch (const RunError& error) {
        outcome.status = RunOutcome::Status::Failed;
        outcome.error = error.message;
    } catch (const InvalidMaskError& error) {
        outcome.status = RunOutcome::Status::Failed;
        outcome.error = error.message();
    } catch (const std::exception& error) {
        outcome.status = RunOutcome::Status::Failed;
        outcome.error = fromUtf8Lossless(error.what());
    }
    env.progress.hide();
    return plan;
}

} // namespace vantor
