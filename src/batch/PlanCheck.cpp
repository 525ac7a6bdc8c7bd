#include "batch/PlanCheck.h"

#include <unordered_set>

namespace vantor {

namespace {

bool sameTime(const FileTime& a, const FileTime& b) {
    return a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
}

void checkSources(const FolderPlan& plan, FileSystem& fs, std::vector<PlanObstacle>& found) {
    for (const PlannedFile& file : plan.files) {
        const Text path = plan.oldPath(file);
        const auto info = fs.stat(path);
        if (!info || info->isFolder) {
            found.push_back({PlanObstacle::Kind::SourceGone, path});
        } else if (info->inode != file.inode || info->size != file.size() ||
                   !sameTime(info->modified, file.modified())) {
            found.push_back({PlanObstacle::Kind::SourceChanged, path});
        }
    }
}

// A name the plan gives: free, held by a file of the plan, or by the file it writes over.
void checkName(const FolderPlan& plan, const Text& path, const std::unordered_set<Text>& sources,
               FileSystem& fs, std::vector<PlanObstacle>& found) {
    const auto info = fs.stat(path);
    if (!info || sources.count(path) != 0) {
        return;
    }
    for (const PlannedOverwrite& overwrite : plan.overwrites) {
        const Text& folder = overwrite.place == PlanPlace::Target ? plan.target : plan.folder;
        if (folder + overwrite.name == path && overwrite.inode == info->inode) {
            return;
        }
    }
    found.push_back({PlanObstacle::Kind::NameTaken, path});
}

} // namespace

std::vector<PlanObstacle> FindPlanObstacles(const RunPlan& plan, FileSystem& fs) {
    std::unordered_set<Text> sources;
    for (const FolderPlan& folder : plan.folders) {
        for (const PlannedFile& file : folder.files) {
            sources.insert(folder.oldPath(file));
        }
    }
    std::vector<PlanObstacle> found;
    for (const FolderPlan& folder : plan.folders) {
        checkSources(folder, fs, found);
        std::vector<Text> names; // in the plan's order
        for (const PlannedFile& file : folder.files) {
            if (file.moves()) {
                names.push_back(folder.newPath(file));
            }
        }
        for (const PlannedCopy& copy : folder.copies) {
            names.push_back(folder.target + copy.name);
        }
        std::unordered_set<Text> checked;
        for (const Text& name : names) {
            if (checked.insert(name).second) {
                checkName(folder, name, sources, fs, found);
            }
        }
    }
    return found;
}

std::vector<Text> FindFilesAddedSincePlan(const RunPlan& plan, Session& session,
                                          const RunSettings& settings, RunEnvironment& env) {
    std::vector<Text> added;
    for (const FolderPlan& folder : plan.folders) {
        std::unordered_set<Text> planned;
        planned.reserve(folder.files.size());
        for (const PlannedFile& file : folder.files) {
            planned.insert(file.onDisk.text());
        }
        Text sortError; // listing order: no file is read
        for (const PlannedFile& file :
             ListRunFiles(session, settings, env, folder.folder, SortState{}, sortError)) {
            if (planned.count(file.onDisk.text()) == 0) {
                added.push_back(folder.folder + file.onDisk);
            }
        }
    }
    return added;
}

} // namespace vantor
