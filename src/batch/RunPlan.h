#pragma once
// The plan of a run: for every folder, what becomes of each of its files, decided before
// anything moves. The script runs for every file in the run's order against a simulated folder
// in which the files not yet reached are under their temporary names, the files already reached
// have their new names and the files outside the run keep theirs, so each file gets exactly the
// name, the conflict answer, the free variant or the failure that renaming the folder in two
// phases would give it. The run executes the plan; a dry run, the debugger and the window's
// preview show it.

#include "batch/BatchRun.h"
#include "batch/PlanName.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantor {

// What the run does with one file.
enum class PlanAction : std::uint8_t {
    Unchanged, // keeps its name (a move run logs it with both sides the same)
    Rename,    // gets its new name, in its folder or in the target folder
    Copy,      // a copy under the new name; the file itself keeps its name
    Keep,      // its new name was taken and the answer was to keep it: it keeps its old name
    Fail,      // it cannot get its new name (see PlannedFile::error); newName says where it stays
};

// Marks of a file's line, several at once.
enum PlanMark : std::uint8_t {
    kMarkCollision = 1,    // another file of the run holds or takes the new name first
    kMarkTakenOutside = 2, // a file or folder that is not part of the run holds the new name
    kMarkOverwrite = 4,    // its arrival replaces the file that holds the name
    kMarkOverwritten = 8,  // a later file of the run replaces it: it is gone after the run
};

// Which folder a name is in.
enum class PlanPlace : std::uint8_t { Folder, Target };

// A value that is seldom there, held apart: one pointer where it is not. Copied with what holds
// it.
template <class Value> class Spare {
public:
    Spare() = default;
    Spare(const Spare& other) { *this = other; }
    Spare& operator=(const Spare& other) {
        if (this != &other) {
            m_value = other.m_value ? std::make_unique<Value>(*other.m_value) : nullptr;
        }
        return *this;
    }
    Spare(Spare&&) noexcept = default;
    Spare& operator=(Spare&&) noexcept = default;
    ~Spare() = default;

    const Value* get() const { return m_value.get(); }
    template <class From> void set(From&& value) {
        m_value = std::make_unique<Value>(std::forward<From>(value));
    }
    void reset() { m_value.reset(); }

private:
    std::unique_ptr<Value> m_value;
};

struct PlannedFile {
    std::uint64_t inode = 0;
    PlanName onDisk; // its name in the folder before the run
    PlanName result; // what the script returned: the new name as logged (empty: not run)
    PlanPlace place = PlanPlace::Folder; // the folder its own name after the run is in
    PlanAction action = PlanAction::Unchanged;
    std::uint8_t marks = 0;
    bool dotAdded = false; // handed to the script with a final "." (it has no extension)
    int error = 0;         // Fail: the errno the run reports (EINVAL for a name it cannot use, ...)

    // The name the script was handed.
    Text listed() const {
        Text name = onDisk.text();
        if (dotAdded) {
            name += U'.';
        }
        return name;
    }
    // The name on disk the script's result asks for: the result without a final "." (which
    // stands for no extension), unless the result is the file's own name unchanged or both
    // the file's own name and the result end in "." (the dot is the name's).
    Text wantedName() const;
    // Whether the file ends anywhere but under its old name in its folder (or is gone).
    bool moves() const { return place == PlanPlace::Target || newName() != onDisk; }

    // Its size and modification time: only when the plan was asked for details
    // (PlanOptions::details); 0 otherwise.
    std::uint64_t size() const { return m_details.get() != nullptr ? m_details.get()->size : 0; }
    FileTime modified() const {
        return m_details.get() != nullptr ? m_details.get()->modified : FileTime{};
    }
    void setDetails(std::uint64_t bytes, FileTime time) { m_details.set(FileDetails{bytes, time}); }

    // Its own name after the run, in `place` (a removed file: its last name).
    const PlanName& newName() const {
        return m_newName.get() != nullptr ? *m_newName.get() : m_newIsResult ? result : onDisk;
    }
    // Kept as a name of its own only when it is neither its old name nor the script's result,
    // so a plan of many files holds each name once or twice (and a file's place for it is one
    // pointer).
    void setNewName(NameView name) {
        m_newIsResult = !result.empty() && name == result.view();
        if (m_newIsResult || name == onDisk.view()) {
            m_newName.reset();
        } else {
            m_newName.set(PlanName(name));
        }
    }

private:
    struct FileDetails {
        std::uint64_t size = 0;
        FileTime modified;
    };
    Spare<PlanName> m_newName;
    Spare<FileDetails> m_details;
    bool m_newIsResult = false;
};

// A copy the run makes (copy mode): of file `file`, under `name` in the target folder.
struct PlannedCopy {
    std::uint32_t file = 0;
    PlanName name;
};

// A line of the undo log, in the order the run writes them: the file's name as listed in its
// folder, and its logged new path (`variant`: the free variant its old name got in its own
// folder; else the script's result in the target folder).
struct PlannedLogLine {
    std::uint32_t file = 0;
    bool variant = false;
    std::uint32_t variantName = 0; // the free variant's name: FolderPlan::variantNames
};

// A file or folder outside the run that a file of the run replaces ("overwrite" answered).
struct PlannedOverwrite {
    PlanPlace place = PlanPlace::Target;
    Text name;
    std::uint64_t inode = 0;
};

// A failure the run reports for a file whatever happens on disk.
struct PlannedFailure {
    std::uint32_t file = 0;
    Text wanted; // the path it was to get (empty when none)
    int error = 0;
    Text keptAs;      // when its old name was taken too: the name it gets instead
    Text reason = {}; // why, when no errno says it (RunFailure::reason)
};

// What the run says of a file that it still names: a reader could not read it, and its values
// were taken as empty (in the interface language). A file may have several, in order.
struct PlannedWarning {
    std::uint32_t file = 0;
    Text text;
};

// One folder of the run.
struct FolderPlan {
    Text folder; // ending in "/"
    Text target; // where the files go (the folder itself unless moved or copied elsewhere)
    bool move = true;
    std::vector<PlannedFile> files;           // in the run's order
    std::vector<PlannedCopy> copies;          // copies that are there after the run, in order
    std::vector<PlannedLogLine> log;          // the undo log's lines of this folder
    std::vector<Text> variantNames;           // the free variants the log's lines name
    std::vector<PlannedFailure> failures;     // in the order the run reports them
    std::vector<PlannedOverwrite> overwrites; // what outside the run is replaced
    std::vector<PlannedWarning> warnings;     // in the order of the files

    // The paths the lines and messages show.
    Text oldPath(const PlannedFile& file) const {
        Text path = folder;
        file.onDisk.appendTo(path);
        return path;
    }
    Text newPath(const PlannedFile& file) const {
        Text path = file.place == PlanPlace::Target ? target : folder;
        file.newName().appendTo(path);
        return path;
    }
    Text logged(const PlannedLogLine& line) const;
    Text loggedOld(const PlannedLogLine& line) const { return folder + files[line.file].listed(); }
    // The warnings by file, those of one file joined by "; ".
    std::unordered_map<std::uint32_t, Text> warningsByFile() const;
};

// A folder of folder-rename mode: the folder, the name the script gave, where it goes.
struct PlannedFolderRename {
    Text path;                              // as listed, ending in "/"
    Text result;                            // the script's result
    Text newPath;                           // parent + the name on disk, no final "/"
    PlanAction action = PlanAction::Rename; // Unchanged, Rename or Fail
    int error = 0;
    Text reason = {};    // a failure without errno: the script could not name the folder
    bool merges = false; // a folder of the new name is there: the contents go into it
};

struct RunPlan {
    // The status and counts the run would have; failures are the planned ones.
    RunOutcome outcome;
    std::vector<FolderPlan> folders;
    std::vector<PlannedFolderRename> folderRenames; // folder-rename mode, in the run's order
};

struct PlanOptions {
    // Nothing is asked and nothing written: a taken name is answered by the conflict answer
    // held for the whole run, or kept without message 35; the tag writers do nothing. The
    // input operator still asks through the prompter (give one that cancels to avoid it).
    bool preview = true;
    // Every file stat'ed: sizes and modification times in the plan.
    bool details = false;
    // Checked between files; when it becomes true the plan ends as stopped.
    const std::atomic<bool>* cancel = nullptr;
};

// Plans every folder of the run the settings describe, moving nothing: the folders one after
// another, each seeing what the earlier ones would have done. Resets the session's run state
// and, unless in automatic mode, its conflict answers, as a run does; the script's counters and
// variables carry from folder to folder. A script that stops in a folder ends the plan there
// (the outcome says Stopped; that folder is not in the plan).
RunPlan PlanRun(Session& session, const RunSettings& settings, RunEnvironment& env,
                const PlanOptions& options = {});

// The files of one folder (ending in "/") as a run takes them, in its order (the masks of the
// settings, then the sort of `sort`), without running the script and moving nothing. A sort
// that fails leaves them in name order and puts its message in `sortError`. Throws
// InvalidMaskError for an invalid mask; no mask at all gives no file.
std::vector<PlannedFile> ListRunFiles(Session& session, const RunSettings& settings,
                                      RunEnvironment& env, const Text& folder, SortState sort,
                                      Text& sortError);

} // namespace vantor
