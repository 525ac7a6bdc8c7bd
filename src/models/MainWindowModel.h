#pragma once
// What the main window decides, without Qt: where the folders of a run come from, the target
// folder, folder-rename mode and what it switches off, the folder list and the operator list
// with their selections, the Ctrl+Shift export state, one run or rollback at a time, and from
// all of that which of the window's controls are enabled. The window shows this state and
// calls it for every action.

#include "batch/BatchRun.h"
#include "batch/HistoryUndo.h"
#include "batch/Rollback.h"
#include "batch/Session.h"
#include "models/MainSettings.h"
#include "models/SelectableList.h"

#include <optional>

namespace vantor {

enum class FolderSource { SingleFolder, FolderList };

// Which controls of the main window are enabled.
struct MainWindowEnabling {
    bool singleFolderChoice = false; // "Одна папка:" and its radio button
    bool singleFolder = false;       // the single folder's edit
    bool folderList = false;         // the folder list
    bool addFolder = false;
    bool deleteFolder = false;
    bool moveFolderUp = false;
    bool moveFolderDown = false;
    bool clearFolders = false;
    bool targetChoice = false; // "Куда переименовываем" and its check box
    bool targetFolder = false; // the target folder's edit
    bool masks = false;        // "Маски:" and the masks edit
    bool sortMode = false;     // "Сортировка:" and the sort modes
    bool sortOptions = false;  // "Опции"

    bool addOperator = false;
    bool deleteScript = false;
    bool renameScript = false;
    bool saveScript = false;
    bool deleteOperator = false;
    bool moveOperatorUp = false;
    bool moveOperatorDown = false;
    bool clearOperators = false;
    bool debugScript = false;

    bool rollBack = false; // "Откат"
};

class MainWindowModel {
public:
    // The operator list's edits go into the session's script, the sort mode into its sort state.
    // The folder dialog and the questions go through `prompter`, the folder lookups through `fs`.
    MainWindowModel(Session& session, Prompter& prompter, FileSystem& fs);

    // Which controls are enabled now.
    MainWindowEnabling enabling() const;

    // --- Where the folders come from.
    FolderSource folderSource() const { return m_source; }
    void setFolderSource(FolderSource source) { m_source = source; }
    // Rename into the target folder.
    bool intoTarget() const { return m_intoTarget; }
    void setIntoTarget(bool on) { m_intoTarget = on; }
    // Folder-rename mode. Switching it either way makes the folder list the source. While it is
    // on, the single folder, the target folder, the masks and the sort order play no part and
    // their controls are disabled; switched off, each is enabled by its own rule again.
    bool renamesFolders() const { return m_renameFolders; }
    void setRenameFolders(bool on);
    // The sort mode by its item index (see SelectSortMode); the options button is for the
    // modes that have options.
    void selectSortMode(int itemIndex);

    // What [Main] holds of the above: DirTo, RenDirs, DirMode (applied in this order, so a
    // stored DirMode of 1 wins over the folder list that RenDirs chooses), SortNumst and then
    // the sort mode, which may correct SortNumst.
    void applySettings(const MainSettings& settings);
    // Fills DirMode, DirTo, RenDirs and SortNumst of `settings`.
    void storeSettings(MainSettings& settings) const;

    // --- The folder list.
    SelectableList& folderList() { return m_folders; }
    const SelectableList& folderList() const { return m_folders; }
    // The folder dialog, starting from the folder chosen last or else from `singleFolderText`,
    // and the chosen folder's nested folders when the user wants them (see AddFolder). They are
    // appended; the last one is selected when more than one came.
    void addFolder(TextView singleFolderText);
    // Paths dropped on the window from a file manager: a folder stands for itself, a file for the
    // folder it is in (each ending in "/"); a path that is neither is left out. With the single
    // folder as the source the first of them is the new single folder, which this returns;
    // otherwise those not in the folder list yet are appended, the last one selected, and this
    // returns nullopt.
    std::optional<Text> dropPaths(const std::vector<Text>& paths);
    // These three change nothing unless the folder list is the source.
    void deleteSelectedFolder();
    void moveFolderUp();
    void moveFolderDown();
    // Asks first (OK and Cancel).
    void clearFolderList();

    // --- The operator list: the lines of the script shown. Every change made here puts the
    // lines into the session's script and marks it modified; an action that cannot be done
    // (nothing selected, no row to move to, the question cancelled) changes neither.
    SelectableList& operatorList() { return m_lines; }
    const SelectableList& operatorList() const { return m_lines; }
    void deleteSelectedOperator();
    void moveOperatorUp();
    void moveOperatorDown();
    // Asks first (OK and Cancel).
    void clearOperatorList();
    // The list was reordered in its control (dragged): the script takes it.
    void operatorsReordered();

    // --- The export state: while exactly Ctrl and Shift are held, Save is enabled (it then
    // exports) and deleting and renaming the script are not.
    bool exportState() const { return m_exportState; }
    void setExportState(bool on) { m_exportState = on; }

    // --- Runs. One run or rollback at a time: both process the window's events, so a second
    // start can come in while the first goes on; it is refused (nullopt).
    bool busy() const { return m_busy; }
    int runsStarted() const { return m_runsStarted; }
    // One run with the session. An error raised by the run ends it as Failed with the folders
    // as they were and the error's text, the progress hidden. The folder list of folder mode
    // comes back sorted and replaces this one; the outcome decides whether rollback is enabled.
    std::optional<RunOutcome> runBatch(const RunSettings& settings, RunEnvironment& env);
    // The same, carrying out a plan made before (a preview) instead of planning anew.
    std::optional<RunOutcome> applyPlan(const RunSettings& settings, const RunPlan& plan,
                                        RunEnvironment& env);
    // The rollback of the last run: the newest run of the undo history beside the undo log at
    // `logPath` that is not undone yet is undone (one step; without a history, the undo log is
    // rolled back). An error raised by it keeps rollback enabled and gives the error's text, the
    // progress hidden.
    std::optional<RollbackOutcome> rollBack(ProgressSink& progress, const Text& logPath);
    // Run `number` of the undo history beside the undo log at `logPath` undone, every file
    // checked first (as --undo N does), its questions and messages through `prompter`. When it was
    // the newest run, the rollback is no longer offered.
    std::optional<UndoOutcome> undoHistoryRun(int number, Prompter& prompter,
                                              ProgressSink& progress, const Text& logPath);
    // At start: the rollback is offered when the newest run of the history is not undone.
    void setRollbackPossible(bool possible) { m_rollbackPossible = possible; }

private:
    RollbackOutcome undoLastRun(ProgressSink& progress, const Text& logPath);
    void linesChanged(bool changed);
    std::optional<RunOutcome> run(const RunSettings& settings, RunEnvironment& env,
                                  const RunPlan* plan);

    Session& m_session;
    Prompter& m_prompter;
    FileSystem& m_fs;

    FolderSource m_source = FolderSource::SingleFolder;
    bool m_intoTarget = false;
    bool m_renameFolders = false;
    bool m_sortHasOptions = false;
    SelectableList m_folders;
    Text m_lastChosenFolder;
    SelectableList m_lines;
    bool m_exportState = false;
    bool m_busy = false;
    int m_runsStarted = 0;
    bool m_rollbackPossible = false;
};

// The warning text of the renames a rollback could not undo: message FailureList with the count
// and, one a line, the first 20 as "path → wanted: system error text" ("…" after them).
Text RollbackFailureText(const std::vector<RunFailure>& failures, const MessageTable& messages);

} // namespace vantor
