#pragma once
// One batch run: the files of every folder go to temporary names, then each gets the name the
// script gives it; or, in folder-rename mode, the listed folders are renamed.

#include "batch/Progress.h"
#include "batch/Session.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vantor {

// What a run reads from the main window's controls.
struct RunSettings {
    bool singleFolder = true;     // "Одна папка:" (else the folder list)
    Text dir1;                    // the single folder
    std::vector<Text> folderList; // the folder list
    bool intoTarget = false;      // "Куда переименовываем"
    Text dir2;                    // the target folder
    Text masks = U"*.*";          // comma-separated masks
    bool move = true;             // "Переносить" (else "Копировать")
    bool renameFolders = false;   // "Переим. папок"
    bool reportDone = false;      // "Сказать "Done""
    // A run over a list of files: for each folder given here (by its text in folderList), the
    // names on disk of the only files it takes.
    std::unordered_map<Text, std::unordered_set<Text>> onlyFiles;
};

// What became of one file (or folder) of a run, as it happens.
struct RunEvent {
    enum class Kind { Renamed, Unchanged, Kept, Failed, Copied };
    Kind kind;
    Text oldPath;
    Text newPath; // the path it got (Renamed, Unchanged, Copied) or was to get
    int error = 0;
    Text reason = {}; // a failure that has no errno (see RunFailure)
    static constexpr std::uint32_t kNoFile = ~std::uint32_t{0};
    // The file's index in its folder's plan (FolderPlan::files); kNoFile for a folder.
    std::uint32_t file = kNoFile;
    // What the run warns about the file whatever its fate: a reader could not read it, and its
    // values were taken as empty.
    Text warning = {};
};

// Where a run finds the world around it.
struct RunEnvironment {
    Prompter& prompter;
    FileSystem& fs;
    ProgressSink& progress;
    Text dataFolder; // ending in "/": translite.txt, the settings file
    Text logPath;    // the undo log
    SortContext sortContext;
    // Told about every file as its fate is decided (optional). A file whose rename is undone
    // later in the run (its old name was needed back) is told about again, as failed.
    std::function<void(const RunEvent&)> events = {};
};

// A file or folder the run could not give its new name.
struct RunFailure {
    Text path;     // where it was (and, unless said otherwise, still is)
    Text wanted;   // the path it was to get
    int error = 0; // errno of the failed call
    Text keptAs;   // when its old name was taken too: the name it got instead
    // Why, when no errno says it (its script made a name too long, a reader failed on it, it is
    // no regular file to copy), in the interface language; then `error` is 0.
    Text reason = {};
};

// What a failure says: its reason, else the text of its errno.
Text FailureText(int error, const Text& reason);

struct RunOutcome {
    enum class Status {
        Completed, // reached the normal end (the log was written)
        NotRun,    // compile error, no masks, no files in the single folder
        Stopped,   // the script asked to stop (cancelled input, regular-expression error)
        Failed,    // an error ended the run (invalid mask, failed copy, a reader's error)
    };
    Status status = Status::NotRun;
    enum class NotRunReason { None, NoScript, CompileError, NoMasks, NoFiles };
    NotRunReason notRunReason = NotRunReason::None;
    // The control texts as the run left them.
    Text dir1;
    Text dir2;
    bool masksReset = false;                     // the mask text became "*.*"
    std::optional<std::vector<Text>> folderList; // folder mode: the list, sorted
    bool rollbackEnabled = false;                // "Откат"
    int processed = 0;                           // files or folders handed to the script
    int kept = 0;                                // conflicts answered "keep"
    std::vector<RunFailure> failures;
    Text error; // the message of a raised error
    bool logWritten = false;
    // The undo log or the run's record in the undo history could not be written (the journal
    // is kept for the next start to write them).
    bool recordFailed = false;
};

// Runs one batch with the settings, the current script of the session and its answers.
RunOutcome RunBatch(Session& session, const RunSettings& settings, RunEnvironment& env);

// Carries out a plan made before by PlanRun in file mode, folder by folder as RunBatch carries
// out the plans it makes (each journalled, then executed; the undo log written at the end),
// without running the script again. `settings.move` must be the mode the plan was made in.
// It trusts that the files are where the plan found them: check that first (FindPlanObstacles).
struct RunPlan;
RunOutcome ApplyRunPlan(Session& session, const RunSettings& settings, const RunPlan& plan,
                        RunEnvironment& env);

} // namespace vantor
