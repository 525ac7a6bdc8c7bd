#pragma once
// Plans the folders of one run, one after another, over a simulation of them (see RunPlan.h):
// the files of a folder are listed, filtered and sorted, every file takes its temporary name in
// the simulation, and then each in turn gets from the script the name it will have, with the
// conflict question, message 35, the free variant of a taken old name and the failures, exactly
// as a run that renames the folder in two phases decides them. Nothing moves on disk.

#include "batch/RunPlan.h"
#include "batch/SimulatedFolders.h"
#include "collect/FileCollection.h"
#include "engine/Interpreter.h"
#include "engine/NameExistsMemo.h"
#include "engine/ScriptCompiler.h"

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vantor {

// An error that ends the run after its clean-up (the journal cannot be written), with its message.
struct RunError {
    Text message;
};

// The "skip or overwrite" question for one taken name: the remembered answer, or the conflict
// dialog with message 55.
bool AskOverwrite(Session& session, Prompter& prompter, const Text& path);

// Message 35 for a file that keeps its old name because its new one is taken.
Text NameTakenMessage(const MessageTable& messages, const Text& listed, const Text& result,
                      const Text& target);

class FolderPlanner {
public:
    // `preview`: nothing asked, nothing written (see PlanOptions). The script must be runnable.
    FolderPlanner(Session& session, const RunSettings& settings, RunEnvironment& env,
                  const CompiledScript& script, const PlanOptions& options);

    enum class Result {
        Planned,
        NoFiles, // the only folder of the run holds no file to rename
        Stopped, // the script asked to stop, or the plan was cancelled
    };

    // Told before and after a tag writer writes into a file (its real path; see
    // EngineEnvironment::tagWrites).
    std::function<bool(const Text& path, bool written)> tagWrites;

    // Plans one folder of file mode into `plan`; `outcome` counts what the run counts (files
    // handed to the script, kept conflicts, the progress maximum). Throws what the run would
    // end with: an InvalidMaskError, a RunError, a reader's error.
    Result planFolder(const Text& folder, const Text& target, std::size_t folderCount,
                      FolderPlan& plan, RunOutcome& outcome);

    // After a folder's plan: the files it planned belong to no folder being planned any more.
    // `executed`: they really are where the plan put them (a run), so the simulation of the
    // target folder stays; otherwise (a plan of every folder) the next folders see them where
    // the plan put them, their bytes where they are now.
    void settle(const FolderPlan& plan, bool executed);
    // Before a plan of a folder renamed in place is carried out: its simulation is not needed any
    // more (the folder is listed anew when it comes again).
    void release(const FolderPlan& plan);
    // The simulation of every folder is dropped (a run whose execution went otherwise).
    void forgetFolders() { m_sim.clear(); }

    // The files of a folder as the run takes them, in its order, without running the script.
    // `sort` orders them (a sort that fails leaves them in name order and says why in
    // `sortError`).
    std::vector<PlannedFile> listFiles(const Text& folder, SortState& sort, Text& sortError);

    // Plans folder-rename mode: the listed folders, the deepest first; false when the script
    // stopped.
    bool planFolderRenames(std::vector<PlannedFolderRename>& renames, RunOutcome& outcome);

    // The progress maximum as the run shows it (500 a folder, less for smaller folders).
    int progressMaximum = 0;

private:
    // A file of the folder while it is planned.
    struct Sim {
        bool atTemp = false;
        bool done = false;
        bool renamedHere = false; // got its new name in its own folder
        bool gone = false;        // replaced by a later file
        std::uint32_t logIndex = 0;
    };

    struct Destination {
        Text newName;                 // on disk, in the target
        Text path;                    // target + newName
        const Text* result = nullptr; // the script's result
    };
    // target + the script's result, as messages and failures show the destination.
    Text shown(const Destination& to) const { return m_plan->target + *to.result; }

    std::vector<PlannedFile> listFolder(const Text& folder);
    void inNameOrder(std::vector<PlannedFile>& files, std::vector<Text> sources);
    void sortFiles(const Text& folder, std::vector<PlannedFile>& files, SortState& sort);
    void enterFolder(FolderPlan& plan);
    Text temp(std::uint32_t file) const;
    // temp(file), in a text kept for it (valid until the next call).
    const Text& tempName(std::uint32_t file);
    // The folder being planned + the file's temporary name, in a text kept for it (valid until
    // the next call with the same `slot`): made without a new text for each file.
    const Text& tempPath(int slot, std::uint32_t file);
    const Text& folderPath(int slot, NameView name);
    void giveTemporaryNames();
    Result runScripts(RunOutcome& outcome);
    void keepName(std::uint32_t j, const Text& reason);
    void finishFile(std::uint32_t j, const Text& result, RunOutcome& outcome);
    bool takeAnswer(std::uint32_t j, const Destination& to, RunOutcome& outcome);
    bool moveToNewName(std::uint32_t j, const Destination& to, bool replace);
    void copyToNewName(std::uint32_t j, const Destination& to, bool replace);
    Text uncopiable(std::uint32_t j);
    void failCopy(std::uint32_t j, const Destination& to, int error, Text reason = {});
    void giveNameBack(std::uint32_t j);
    bool undoRenameOf(const Text& name, std::vector<std::uint32_t>& pending, std::uint32_t j);
    void placeElsewhere(std::uint32_t j, int error);
    void fail(std::uint32_t j, Text wanted, int error, Text keptAs = {});
    void destroyed(const SimulatedFolders::Entry& entry, const Text& path);
    void markTaker(const Text& path, std::uint32_t j);
    bool placedByRun(const Text& path);
    bool waitsUnderTemporaryName(const Text& path, std::uint32_t j);
    void notePlaced(const Text& path);
    void collide(std::uint32_t j, const Destination& to);
    void finishPlan();
    PlannedFolderRename planFolderRename(const Text& path, const Text& folder, const Text& name,
                                         const Text& result);
    void pump(int position);
    Text fileRealPath(std::uint32_t file) const;
    const Text& sourceOf(std::uint32_t file) const {
        static const Text none;
        return file < m_sources.size() ? m_sources[file] : none;
    }

    Session& m_session;
    const RunSettings& m_settings;
    RunEnvironment& m_env;
    const CompiledScript& m_script;
    PlanOptions m_options;
    SimulatedFolders m_sim;
    NameExistsMemo m_memo;
    EngineEnvironment m_engineEnv;
    Interpreter m_interpreter;
    std::optional<MaskMatcher> m_matcher;

    // The folder being planned.
    FolderPlan* m_plan = nullptr;
    bool m_inPlace = false; // its files are renamed in it (the target is the folder)
    std::vector<Sim> m_files;
    std::unordered_map<std::uint32_t, Text> m_serialTemp; // temporary names not the usual one
    // Where each file's bytes are when not folder + name; empty when every file's are there.
    std::vector<Text> m_sources;
    // Each file's handle in the entries of its folder's simulation, from the listing on.
    std::vector<std::uint32_t> m_handles;
    std::vector<bool> m_logUndone;                         // by line of m_plan->log
    std::vector<bool> m_copyGone;                          // by copy
    std::unordered_map<Text, std::uint32_t> m_renamedHere; // built when first needed
    bool m_renamedHereBuilt = false;
    bool m_toTemporaryName = false; // a move to a temporary name is being made
    // Every path a file of the run took in it that was not its own (a new name, a copy, a free
    // variant), in every folder planned so far: "overwrite" never replaces what is there.
    // Of the folder being planned only when a later folder follows (see placedByRun).
    NameTable<bool> m_placed;
    std::size_t m_foldersPlanned = 0;
    bool m_keepPlaced = false;
    std::array<Text, 2> m_paths; // the texts of tempPath and folderPath
    Text m_tempName;             // the text of tempName
    Text m_listed;               // the name handed to the script for the file being planned
    Destination m_to;            // where the file being planned goes
    // The files of the folder (as listed) whose data the sort could not read, and why.
    std::unordered_map<Text, Text> m_unreadable;
};

} // namespace vantor
