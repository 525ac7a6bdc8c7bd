#include "cli/DryRun.h"

#include "platform/Paths.h"

#include <cstring>
#include <unordered_map>

namespace vantor {

namespace {

// The lines of one folder's plan: every file the script was run for.
void tellFolder(const FolderPlan& plan, const DryRunSink& sink) {
    std::unordered_map<std::uint32_t, const PlannedFailure*> failed;
    for (const PlannedFailure& failure : plan.failures) {
        failed[failure.file] = &failure;
    }
    std::unordered_map<std::uint32_t, const Text*> copied;
    for (const PlannedCopy& copy : plan.copies) {
        copied.emplace(copy.file, &copy.name);
    }
    const std::unordered_map<std::uint32_t, Text> warnings = plan.warningsByFile();
    for (std::uint32_t i = 0; i < plan.files.size(); ++i) {
        const PlannedFile& file = plan.files[i];
        if (file.result.empty() && failed.count(i) == 0) {
            continue; // not reached
        }
        DryRunLine line{plan.oldPath(file), plan.target + file.wantedName(), file.action,
                        file.marks, file.error};
        if (file.action == PlanAction::Copy && copied.count(i) != 0) {
            line.newPath = plan.target + *copied[i];
        } else if (file.action != PlanAction::Keep && (file.marks & kMarkOverwritten) == 0 &&
                   (file.action != PlanAction::Fail || file.moves())) {
            line.newPath = plan.newPath(file);
        }
        if (const auto f = failed.find(i); f != failed.end()) {
            line.action = PlanAction::Fail;
            line.error = f->second->error;
            line.reason = f->second->reason;
        }
        if (const auto w = warnings.find(i); w != warnings.end()) {
            line.warning = w->second;
        }
        sink(line);
    }
}

void tellFolderRenames(const std::vector<PlannedFolderRename>& renames, const DryRunSink& sink) {
    for (const PlannedFolderRename& renamed : renames) {
        sink({withoutFinalSlash(renamed.path), renamed.newPath, renamed.action, 0, renamed.error,
              renamed.reason});
    }
}

} // namespace

RunOutcome DryRun(Session& session, const RunSettings& settings, RunEnvironment& env,
                  const DryRunSink& sink, const PlanOptions& options, RunPlan* plan) {
    RunPlan made = PlanRun(session, settings, env, options);
    for (const FolderPlan& folder : made.folders) {
        tellFolder(folder, sink);
    }
    tellFolderRenames(made.folderRenames, sink);
    RunOutcome outcome = made.outcome;
    if (plan != nullptr) {
        *plan = std::move(made);
    }
    return outcome;
}

std::vector<const char*> MarkWords(std::uint8_t marks) {
    std::vector<const char*> words;
    for (int bit = 0; bit < 4; ++bit) {
        if ((marks & (1U << bit)) != 0) {
            words.push_back(kMarkNames[bit]);
        }
    }
    return words;
}

Text DryRunText(const DryRunLine& line) {
    Text text = line.oldPath + U" -> " + line.newPath;
    std::vector<Text> marks;
    if ((line.marks & kMarkCollision) != 0) {
        marks.emplace_back(U"collision");
    }
    if ((line.marks & kMarkTakenOutside) != 0) {
        marks.emplace_back(U"taken");
    }
    if (line.action == PlanAction::Keep) {
        marks.emplace_back(U"kept");
    }
    if ((line.marks & kMarkOverwrite) != 0) {
        marks.emplace_back(U"overwrite");
    }
    if ((line.marks & kMarkOverwritten) != 0) {
        marks.emplace_back(U"overwritten");
    }
    if (line.action == PlanAction::Fail) {
        marks.push_back(U"failed: " + FailureText(line.error, line.reason));
    }
    if (!line.warning.empty()) {
        marks.push_back(U"warning: " + line.warning);
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        text += (i == 0 ? U"  [" : U", ") + marks[i];
    }
    return marks.empty() ? text : text + U"]";
}

} // namespace vantor
