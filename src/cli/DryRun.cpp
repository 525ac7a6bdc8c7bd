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
    std::unordered_map<std::uint32_t, const PlanName*> copied;
    for (const PlannedCopy& copy : plan.copies) {
        copied.emplace(copy.file, &copy.name);
    }
    const std::unordered_map<std::uint32_t, Text> warnings = plan.warningsByFile();
    // One line filled for every file in turn, so its texts keep their room from file to file.
    DryRunLine line;
    for (std::uint32_t i = 0; i < plan.files.size(); ++i) {
        const PlannedFile& file = plan.files[i];
        const auto f = failed.find(i);
        if (file.result.empty() && f == failed.end()) {
            continue; // not reached
        }
        line.oldPath.assign(plan.folder);
        file.onDisk.appendTo(line.oldPath);
        line.action = file.action;
        line.marks = file.marks;
        line.error = file.error;
        line.reason.clear();
        line.warning.clear();
        if (file.action == PlanAction::Copy && copied.count(i) != 0) {
            line.newPath.assign(plan.target);
            copied[i]->appendTo(line.newPath);
        } else if (file.action != PlanAction::Keep && (file.marks & kMarkOverwritten) == 0 &&
                   (file.action != PlanAction::Fail || file.moves())) {
            line.newPath.assign(file.place == PlanPlace::Target ? plan.target : plan.folder);
            file.newName().appendTo(line.newPath);
        } else {
            line.newPath.assign(plan.target).append(file.wantedName());
        }
        if (f != failed.end()) {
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
    Text text;
    text.reserve(line.oldPath.size() + line.newPath.size() + 4);
    text.append(line.oldPath).append(U" -> ").append(line.newPath);
    bool first = true;
    const auto mark = [&](TextView word, TextView more = {}) {
        text.append(first ? U"  [" : U", ").append(word).append(more);
        first = false;
    };
    if ((line.marks & kMarkCollision) != 0) {
        mark(U"collision");
    }
    if ((line.marks & kMarkTakenOutside) != 0) {
        mark(U"taken");
    }
    if (line.action == PlanAction::Keep) {
        mark(U"kept");
    }
    if ((line.marks & kMarkOverwrite) != 0) {
        mark(U"overwrite");
    }
    if ((line.marks & kMarkOverwritten) != 0) {
        mark(U"overwritten");
    }
    if (line.action == PlanAction::Fail) {
        mark(U"failed: ", FailureText(line.error, line.reason));
    }
    if (!line.warning.empty()) {
        mark(U"warning: ", line.warning);
    }
    if (!first) {
        text += U"]";
    }
    return text;
}

} // namespace vantor
