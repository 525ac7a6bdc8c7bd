#include "models/MainWindowModel.h"

#include "batch/HistoryUndo.h"

#include "collect/FileCollection.h"
#include "collect/Sorting.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

namespace vantor {

namespace {

// Marks a region as busy for its lifetime.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

MainWindowModel::MainWindowModel(Session& session, Prompter& prompter, FileSystem& fs)
    : m_session(session), m_prompter(prompter), m_fs(fs) {}

MainWindowEnabling MainWindowModel::enabling() const {
    MainWindowEnabling e;
    const bool list = m_source == FolderSource::FolderList;
    const bool files = !m_renameFolders;
    e.singleFolderChoice = files;
    e.singleFolder = m_source == FolderSource::SingleFolder;
    e.folderList = list;
    e.addFolder = list;
    e.deleteFolder = list && m_folders.hasSelection();
    e.moveFolderUp = list && m_folders.hasSelection() && !m_folders.selectedIsFirst();
    e.moveFolderDown = list && m_folders.hasSelection() && !m_folders.selectedIsLast();
    e.clearFolders = list && !m_folders.empty();
    e.targetChoice = files;
    e.targetFolder = files && m_intoTarget;
    e.masks = files;
    e.sortMode = files;
    e.sortOptions = files && m_sortHasOptions;

    const bool script = m_session.script.hasSelection();
    e.addOperator = script;
    e.deleteScript = script && !m_exportState;
    e.renameScript = script && !m_exportState;
    e.saveScript = m_exportState || m_session.script.modified;
    e.deleteOperator = m_lines.hasSelection();
    e.moveOperatorUp = m_lines.hasSelection() && !m_lines.selectedIsFirst();
    e.moveOperatorDown = m_lines.hasSelection() && !m_lines.selectedIsLast();
    e.clearOperators = !m_lines.empty();
    e.debugScript = !m_lines.empty();

    e.rollBack = m_rollbackPossible;
    return e;
}

void MainWindowModel::setRenameFolders(bool on) {
    m_renameFolders = on;
    m_source = FolderSource::FolderList;
}

void MainWindowModel::selectSortMode(int itemIndex) {
    m_sortHasOptions = SelectSortMode(m_session.sort, itemIndex);
}

void MainWindowModel::applySettings(const MainSettings& settings) {
    setIntoTarget(settings.dirTo);
    setRenameFolders(settings.renDirs);
    setFolderSource(settings.dirMode ? FolderSource::SingleFolder : FolderSource::FolderList);
    m_session.sort.SortNumst = settings.sortNumst;
    selectSortMode(settings.sortMode);
}

void MainWindowModel::storeSettings(MainSettings& settings) const {
    settings.dirMode = m_source == FolderSource::SingleFolder;
    settings.dirTo = m_intoTarget;
    settings.renDirs = m_renameFolders;
    settings.sortNumst = m_session.sort.SortNumst;
}

void MainWindowModel::addFolder(TextView singleFolderText) {
    const AddFolderResult result =
        AddFolder(m_lastChosenFolder, singleFolderText, m_fs, m_prompter, m_session.messages);
    if (result.cancelled) {
        return;
    }
    m_lastChosenFolder = result.lastChosen;
    m_folders.append(result.added, result.added.size() > 1);
}

std::optional<Text> MainWindowModel::dropPaths(const std::vector<Text>& paths) {
    std::vector<Text> folders;
    for (const Text& path : paths) {
        const Text bare = withoutFinalSlashes(path);
        Text folder;
        if (m_fs.isFolder(bare)) {
            folder = withTrailingSlash(bare);
        } else if (m_fs.isFile(bare)) {
            folder = parentFolder(bare);
        }
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    if (folders.empty()) {
        return std::nullopt;
    }
    if (m_source == FolderSource::SingleFolder) {
        return folders.front();
    }
    std::vector<Text> added;
    for (Text& folder : folders) {
        const auto& listed = m_folders.items();
        if (std::find(listed.begin(), listed.end(), folder) == listed.end()) {
            added.push_back(std::move(folder));
        }
    }
    m_folders.append(added, !added.empty());
    return std::nullopt;
}

void MainWindowModel::deleteSelectedFolder() {
    if (m_source == FolderSource::FolderList) {
        m_folders.removeSelected();
    }
}

void MainWindowModel::moveFolderUp() {
    if (m_source == FolderSource::FolderList) {
        m_folders.moveSelected(-1);
    }
}

void MainWindowModel::moveFolderDown() {
    if (m_source == FolderSource::FolderList) {
        m_folders.moveSelected(+1);
    }
}

void MainWindowModel::clearFolderList() {
    if (m_prompter.ask(MessageKind::Warning, m_session.messages.text(Message::ClearFolderList),
                       QuestionButtons::OkCancel)) {
        m_folders.clear();
    }
}

void MainWindowModel::linesChanged(bool changed) {
    if (changed) {
        m_session.script.lines = m_lines.items();
        m_session.script.modified = true;
    }
}

void MainWindowModel::deleteSelectedOperator() {
    linesChanged(m_lines.removeSelected());
}

void MainWindowModel::moveOperatorUp() {
    linesChanged(m_lines.moveSelected(-1));
}

void MainWindowModel::moveOperatorDown() {
    linesChanged(m_lines.moveSelected(+1));
}

void MainWindowModel::clearOperatorList() {
    const bool confirmed =
        m_prompter.ask(MessageKind::Warning, m_session.messages.text(Message::ClearMaskList),
                       QuestionButtons::OkCancel);
    if (confirmed) {
        m_lines.clear();
    }
    linesChanged(confirmed);
}

void MainWindowModel::operatorsReordered() {
    linesChanged(true);
}

std::optional<RunOutcome> MainWindowModel::runBatch(const RunSettings& settings,
                                                    RunEnvironment& env) {
    return run(settings, env, nullptr);
}

std::optional<RunOutcome> MainWindowModel::applyPlan(const RunSettings& settings,
                                                     const RunPlan& plan, RunEnvironment& env) {
    return run(settings, env, &plan);
}

std::optional<RunOutcome> MainWindowModel::run(const RunSettings& settings, RunEnvironment& env,
                                               const RunPlan* plan) {
    if (m_busy) {
        return std::nullopt;
    }
    const BusyScope busy(m_busy);
    ++m_runsStarted;
    RunOutcome outcome;
    try {
        outcome = plan != nullptr ? ApplyRunPlan(m_session, settings, *plan, env)
                                  : RunBatch(m_session, settings, env);
    } catch (const std::exception& error) {
        env.progress.hide();
        outcome.status = RunOutcome::Status::Failed;
        outcome.dir1 = settings.dir1;
        outcome.dir2 = settings.dir2;
        outcome.error = fromUtf8Lossless(error.what());
    }
    if (outcome.folderList) {
        m_folders.replace(*outcome.folderList);
    }
    m_rollbackPossible = outcome.rollbackEnabled;
    return outcome;
}

std::optional<RollbackOutcome> MainWindowModel::rollBack(ProgressSink& progress,
                                                         const Text& logPath) {
    if (m_busy) {
        return std::nullopt;
    }
    const BusyScope busy(m_busy);
    RollbackOutcome outcome;
    try {
        outcome = undoLastRun(progress, logPath);
    } catch (const std::exception& error) {
        progress.hide();
        outcome.rollbackEnabled = true;
        outcome.error = fromUtf8Lossless(error.what());
    }
    m_rollbackPossible = outcome.rollbackEnabled;
    return outcome;
}

std::optional<UndoOutcome> MainWindowModel::undoHistoryRun(int number, Prompter& prompter,
                                                           ProgressSink& progress,
                                                           const Text& logPath) {
    if (m_busy) {
        return std::nullopt;
    }
    const BusyScope busy(m_busy);
    UndoHistory history(m_fs, logPath);
    const UndoHistory::Listing before = history.list();
    const bool newest = !before.runs.empty() && before.runs.front().header.number == number;
    UndoOptions options;
    options.number = number;
    progress.show(0);
    UndoOutcome outcome;
    try {
        outcome = UndoHistoryRun(m_fs, prompter, m_session.messages, logPath, options);
    } catch (const std::exception& error) {
        outcome.status = UndoOutcome::Status::Refused;
        outcome.number = number;
        outcome.error = fromUtf8Lossless(error.what());
    }
    progress.hide();
    if (newest && outcome.status == UndoOutcome::Status::Undone) {
        m_rollbackPossible = false;
    }
    return outcome;
}

// The newest run of the undo history that is not undone, as the rollback of its run; without a
// history (an undo log from before it), the rollback of the undo log.
RollbackOutcome MainWindowModel::undoLastRun(ProgressSink& progress, const Text& logPath) {
    const UndoHistory::Listing listing = UndoHistory(m_fs, logPath).list();
    if (listing.runs.empty() && listing.skipped.empty()) {
        return RollBackRun(m_session, m_prompter, progress, m_fs, logPath);
    }
    progress.show(0);
    const UndoOutcome undone = UndoHistoryRun(m_fs, m_prompter, m_session.messages, logPath, {});
    progress.hide();
    RollbackOutcome outcome;
    for (const auto& [path, defect] : undone.skipped) {
        m_prompter.message(MessageKind::Warning,
                           HistoryDefectMessage(m_session.messages, path, defect));
    }
    if (undone.status == UndoOutcome::Status::NothingToUndo) {
        m_prompter.message(MessageKind::Information,
                           m_session.messages.text(Message::NothingToUndo));
        return outcome;
    }
    outcome.lines = static_cast<int>(undone.steps.size() + undone.left.size());
    outcome.restored = undone.restored;
    outcome.skipped = static_cast<int>(undone.left.size());
    outcome.error = undone.error;
    outcome.rollbackEnabled = undone.status == UndoOutcome::Status::Refused;
    for (const UndoLeft& left : undone.left) {
        const int error = left.why == UndoObstacle::Gone           ? ENOENT
                          : left.why == UndoObstacle::OldNameTaken ? EEXIST
                                                                   : ESTALE;
        outcome.failures.push_back({left.path, left.item.oldPath, error, {}});
    }
    outcome.failures.insert(outcome.failures.end(), undone.failures.begin(), undone.failures.end());
    return outcome;
}

Text RollbackFailureText(const std::vector<RunFailure>& failures, const MessageTable& messages) {
    Text list;
    std::size_t shown = 0;
    for (const RunFailure& failure : failures) {
        if (++shown > 20) {
            list += U"…\n";
            break;
        }
        list += failure.path + U" → " + failure.wanted + U": " +
                fromUtf8Lossless(std::strerror(failure.error)) + U"\n";
    }
    return messages.format(Message::FailureList, {static_cast<long long>(failures.size()), list});
}

} // namespace vantor
