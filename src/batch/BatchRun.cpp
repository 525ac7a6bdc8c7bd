#include "batch/BatchRun.h"

#include "batch/FolderLocks.h"
#include "batch/FolderPlanner.h"
#include "batch/PlanExecutor.h"
#include "batch/RunFolders.h"
#include "batch/RunJournal.h"
#include "batch/RunRecorder.h"
#include "batch/UndoLog.h"
#include "collect/FileCollection.h"
#include "collect/FolderTree.h"
#include "engine/ScriptCompiler.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

namespace vantor {

namespace {

constexpr int kPumpEvery = 30;
constexpr int kFolderBudget = 500;
constexpr std::size_t kLogChunk = 1 << 16;

Text errorText(int error) {
    return fromUtf8Lossless(std::strerror(error));
}

// A run: each folder is planned (the script runs for every file, the questions are asked), its
// plan journalled and carried out, then the next folder is planned.
class Run {
public:
    // `given`: a plan made before, carried out as it stands instead of planning anew.
    // The run works with every folder as a full path (see RunFolders.h); the controls keep
    // the texts they were given.
    Run(Session& session, const RunSettings& settings, RunEnvironment& env,
        const RunPlan* given = nullptr)
        : m_session(session), m_shown(settings),
          m_full(given != nullptr ? settings : WithFullFolderPaths(settings, env.fs)),
          m_settings(m_full), m_env(env), m_given(given) {}

    RunOutcome execute();

private:
    void prepare();
    bool compile();
    bool openJournal();
    bool lockFolders(const std::vector<Text>& folders);
    void renameFolders(FolderPlanner& planner);
    void renameFolder(const PlannedFolderRename& planned);
    bool checkMasks();
    void renameFiles(FolderPlanner& planner);
    bool renameFolderFiles(FolderPlanner& planner, const Text& folder, const Text& target,
                           std::size_t folderCount);
    void carryOutGiven();
    FolderExecution carryOut(const FolderPlan& plan, bool crossDevice);
    bool onOtherDevice(const Text& folder, const Text& target);
    [[noreturn]] void journalFailed(int error);
    void noteRecord();
    void addLog(std::string_view line);
    void fail(RunFailure failure);
    void tell(RunEvent::Kind kind, const Text& oldPath, const Text& newPath, int error = 0,
              const Text& reason = {});
    void writeLog();
    bool writeRecord(bool stopped);
    void recordFailed(const Text& path, int error);
    void createLogFolder();
    void commonEnd();
    void pump(int position);
    void warn(Message message, std::initializer_list<FormatArg> args);
    void reportFailures();

    Session& m_session;
    const RunSettings& m_shown;
    const RunSettings m_full;
    const RunSettings& m_settings;
    RunEnvironment& m_env;
    const RunPlan* m_given;
    CompiledScript m_script;
    RunOutcome m_outcome;
    // The undo log, written as the run goes and put in place at its normal end.
    std::unique_ptr<AtomicFile> m_log;
    std::string m_logBuffer;
    std::size_t m_logLines = 0;
    std::unique_ptr<RunJournal> m_journal;
    FolderLocks m_locks{m_env.fs};         // every folder the run works in, until it ends
    std::unique_ptr<RunRecorder> m_record; // the run's record in the undo history
    bool m_stranded = false;               // a file could not leave its temporary name
    bool m_keepJournal = false;            // the undo log or the record is not on disk
    bool m_recordNoted = false;            // the header of the run is noted in the history
};

RunOutcome Run::execute() {
    prepare();
    try {
        if ((m_given == nullptr && !compile()) || !openJournal()) {
            commonEnd();
            return m_outcome;
        }
        if (m_given != nullptr) {
            carryOutGiven();
        } else {
            FolderPlanner planner(m_session, m_settings, m_env, m_script, PlanOptions{false});
            planner.tagWrites = [this](const Text& path, bool written) {
                if (written) {
                    m_record->afterTagWrite(path);
                    return true;
                }
                return m_record->beforeTagWrite(path);
            };
            if (m_settings.renameFolders) {
                renameFolders(planner);
            } else {
                renameFiles(planner);
            }
        }
        if (m_outcome.status == RunOutcome::Status::Completed) {
            m_journal->settle();
            // The record first: the undo log is written only when it is on disk, so the undo
            // log never stands for a run the history does not hold.
            if (writeRecord(false)) {
                writeLog();
            } else {
                m_env.fs.removeFile(m_env.logPath);
                m_logLines = 0;
            }
        }
    } catch (const RunError& error) {
        m_outcome.status = RunOutcome::Status::Failed;
        m_outcome.error = error.message;
    } catch (const InvalidMaskError& error) {
        m_outcome.status = RunOutcome::Status::Failed;
        m_outcome.error = error.message();
    } catch (const std::exception& error) {
        m_outcome.status = RunOutcome::Status::Failed;
        m_outcome.error = fromUtf8Lossless(error.what());
    }
    if (m_journal && m_outcome.status != RunOutcome::Status::Completed) {
        writeRecord(true); // stopped or failed after some folders: they can be undone
    }
    if (m_journal) {
        // The run is over, whichever way: every file has its old or its new name, or, when a
        // file could not leave its temporary name, the journal stays for the recovery at the
        // next start; so it does when the undo log or the run's record could not be written,
        // for the next start to write them.
        // (A journal about to be removed is not made durable first.)
        if (!m_stranded && !m_keepJournal) {
            m_journal->remove();
        } else {
            m_journal->flush();
        }
    }
    commonEnd();
    if (m_outcome.status == RunOutcome::Status::Completed) {
        if (!m_outcome.failures.empty()) {
            reportFailures();
        } else if (!m_session.autoMode && m_outcome.processed > 0 && m_settings.reportDone) {
            m_env.prompter.message(MessageKind::Information,
                                   m_session.messages.text(Message::RenameDone));
        }
    }
    return m_outcome;
}

void Run::prepare() {
    m_outcome.dir1 = FolderOrHome(m_shown.dir1);
    m_outcome.dir2 = FolderOrHome(m_shown.dir2);
    if (!m_session.autoMode) {
        m_session.answerForAll = false;
    }
    m_session.runState.ResetRunState();
}

bool Run::compile() {
    m_script = CompileScript(m_session.script.lines, m_session.messages, m_env.prompter);
    if (!m_script.runnable()) {
        m_outcome.status = RunOutcome::Status::NotRun;
        m_outcome.notRunReason = m_script.failedLine ? RunOutcome::NotRunReason::CompileError
                                                     : RunOutcome::NotRunReason::NoScript;
        return false;
    }
    return true;
}

bool Run::openJournal() {
    const Text journalPath = RunJournal::pathFor(m_env.logPath);
    const Text folder = parentFolder(m_env.logPath);
    if (!folder.empty()) {
        m_env.fs.createFolders(folder);
    }
    auto journal = std::make_unique<RunJournal>(m_env.fs, journalPath);
    const RunJournal::Mode mode = m_settings.renameFolders ? RunJournal::Mode::Folders
                                  : m_settings.move        ? RunJournal::Mode::Move
                                                           : RunJournal::Mode::Copy;
    HistoryHeader header;
    header.started = HistoryNow();
    header.mode = m_settings.renameFolders ? HistoryMode::Folders
                  : m_settings.move        ? HistoryMode::Move
                                           : HistoryMode::Copy;
    if (m_session.script.hasSelection()) {
        header.scriptName =
            m_session.script.names[static_cast<std::size_t>(m_session.script.selected)];
    }
    header.scriptLines = m_session.script.lines;
    if (m_given != nullptr) {
        for (const FolderPlan& plan : m_given->folders) {
            header.folders.push_back(plan.folder);
        }
    } else if (m_settings.singleFolder && !m_settings.renameFolders) {
        header.folders.push_back(FolderOrHome(m_settings.dir1));
    } else {
        header.folders = m_settings.folderList;
    }
    if (m_settings.intoTarget && !m_settings.renameFolders) {
        header.target = FolderOrHome(m_settings.dir2);
    }
    m_record = std::make_unique<RunRecorder>(m_env.fs, m_env.logPath, std::move(header));
    const FsResult begun = journal->begin(mode, m_env.logPath);
    if (!begun) {
        m_outcome.status = RunOutcome::Status::Failed;
        m_outcome.error = JournalRefusedMessage(m_session.messages, journalPath, begun.error);
        if (begun.error != EEXIST && begun.error != EWOULDBLOCK) {
            journal->remove();
        }
        return false;
    }
    m_journal = std::move(journal);
    return true;
}

// Every folder the run works in is locked before the first of them is planned; a folder that
// another run works in refuses the run before anything moves.
bool Run::lockFolders(const std::vector<Text>& folders) {
    for (const Text& folder : folders) {
        if (!m_locks.lock(folder)) {
            m_outcome.status = RunOutcome::Status::Failed;
            m_outcome.error = m_locks.refusal(m_session.messages);
            return false;
        }
    }
    return true;
}

void Run::pump(int position) {
    m_env.progress.setPosition(position);
    m_env.prompter.pump();
}

void Run::warn(Message message, std::initializer_list<FormatArg> args) {
    m_env.prompter.message(MessageKind::Warning, m_session.messages.format(message, args));
}

// Folder-rename mode: every listed folder is planned first (the deepest first, as each is to be
// renamed after everything in it), then renamed in that order.
void Run::renameFolders(FolderPlanner& planner) {
    // A folder is renamed in its parent, and its entries are moved when it goes into another.
    std::vector<Text> locked;
    locked.reserve(2 * m_settings.folderList.size());
    for (const Text& folder : m_settings.folderList) {
        const Text path = withoutFinalSlashes(withTrailingSlash(folder));
        locked.push_back(path);
        locked.push_back(parentFolder(path));
    }
    if (!lockFolders(locked)) {
        return;
    }
    std::vector<PlannedFolderRename> renames;
    if (!planner.planFolderRenames(renames, m_outcome)) {
        m_outcome.status = RunOutcome::Status::Stopped;
        return;
    }
    for (std::size_t i = 0; i < renames.size(); ++i) {
        if (i % kPumpEvery == 0) {
            pump(static_cast<int>(i));
        }
        renameFolder(renames[i]);
    }
    m_outcome.status = RunOutcome::Status::Completed;
}

void Run::renameFolder(const PlannedFolderRename& planned) {
    const Text folder = withoutFinalSlash(planned.path);
    const Text parent = parentFolder(withoutFinalSlashes(folder));
    const std::string line = UndoLog::formatLine(planned.path, parent + planned.result);
    if (planned.action == PlanAction::Unchanged) {
        addLog(line);
        tell(RunEvent::Kind::Unchanged, folder, planned.newPath);
        return;
    }
    if (!planned.reason.empty()) { // the script could not name it: it keeps its name
        fail({folder, {}, 0, {}, planned.reason});
        return;
    }
    const bool usable = !(planned.action == PlanAction::Fail && planned.error == EINVAL);
    if (usable) {
        noteRecord();
        if (const FsResult noted =
                m_journal->folderIntent(planned.path, planned.newPath, parent + planned.result);
            !noted) {
            journalFailed(noted.error);
        }
    }
    const FsResult moved =
        usable ? MoveFolderTree(m_env.fs, folder, planned.newPath) : FsResult{EINVAL};
    if (moved) {
        addLog(line);
        m_record->folderRenamed(folder, planned.newPath);
        tell(RunEvent::Kind::Renamed, folder, planned.newPath);
    } else {
        fail({folder, planned.newPath, moved.error, {}});
    }
}

// Before the first move: the run's header noted in the undo history, so that the recovery of the
// run, should it be cut short, can write its record. A run that cannot note it goes no further.
void Run::noteRecord() {
    if (m_recordNoted) {
        return;
    }
    if (const FsResult noted = m_record->begin(); !noted) {
        throw RunError{
            JournalWriteFailedMessage(m_session.messages, m_record->pendingPath(), noted.error)};
    }
    m_recordNoted = true;
}

void Run::journalFailed(int error) {
    throw RunError{
        JournalWriteFailedMessage(m_session.messages, RunJournal::pathFor(m_env.logPath), error)};
}

bool Run::checkMasks() {
    if (!MaskListFromText(m_settings.masks).empty()) {
        return true;
    }
    if (!m_session.autoMode) {
        warn(Message::NoMasks, {});
    }
    m_outcome.masksReset = true;
    m_outcome.status = RunOutcome::Status::NotRun;
    m_outcome.notRunReason = RunOutcome::NotRunReason::NoMasks;
    return false;
}

void Run::renameFiles(FolderPlanner& planner) {
    const std::vector<Text> folders =
        m_settings.singleFolder ? std::vector<Text>{m_settings.dir1} : m_settings.folderList;
    planner.progressMaximum = kFolderBudget * static_cast<int>(folders.size());
    m_session.runState.folderNumber = 0;
    m_env.progress.show(planner.progressMaximum);
    m_env.prompter.pump();
    if (!checkMasks()) {
        return;
    }
    if (m_settings.intoTarget) {
        m_env.fs.createFolders(m_settings.dir2);
    }
    std::vector<Text> locked;
    locked.reserve(folders.size() + 1);
    for (const Text& folder : folders) {
        locked.push_back(FolderOrHome(folder));
    }
    if (m_settings.intoTarget) {
        locked.push_back(m_settings.dir2);
    }
    if (!lockFolders(locked)) {
        return;
    }
    m_outcome.status = RunOutcome::Status::Completed;
    for (std::size_t k = 0; k < folders.size(); ++k) {
        m_session.runState.beginFolder(static_cast<std::int32_t>(k + 1));
        const Text folder = FolderOrHome(folders[k]);
        const Text target = m_settings.intoTarget ? m_settings.dir2 : folder;
        if (!renameFolderFiles(planner, folder, target, folders.size())) {
            return;
        }
    }
}

// One folder: planned, journalled, carried out. False when the run ends here.
bool Run::renameFolderFiles(FolderPlanner& planner, const Text& folder, const Text& target,
                            std::size_t folderCount) {
    FolderPlan plan;
    switch (planner.planFolder(folder, target, folderCount, plan, m_outcome)) {
    case FolderPlanner::Result::NoFiles:
        m_outcome.status = RunOutcome::Status::NotRun;
        m_outcome.notRunReason = RunOutcome::NotRunReason::NoFiles;
        return false;
    case FolderPlanner::Result::Stopped:
        m_outcome.status = RunOutcome::Status::Stopped;
        return false;
    case FolderPlanner::Result::Planned:
        break;
    }
    for (const PlannedFailure& failure : plan.failures) {
        m_outcome.failures.push_back({plan.oldPath(plan.files[failure.file]), failure.wanted,
                                      failure.error, failure.keptAs, failure.reason});
    }
    const bool crossDevice = onOtherDevice(folder, target);
    planner.release(plan);
    const FolderExecution done = carryOut(plan, crossDevice);
    planner.settle(plan, true);
    // The next folder sees the target as it is on disk when it holds files the simulation does
    // not know by their inodes (copies, files moved across file systems) or not where planned.
    if (!done.asPlanned || !plan.copies.empty() || crossDevice) {
        planner.forgetFolders();
    }
    return true;
}

// The folder's plan journalled and carried out; what went otherwise is reported.
FolderExecution Run::carryOut(const FolderPlan& plan, bool crossDevice) {
    noteRecord();
    FolderExecution done = ExecuteFolderPlan(
        m_env.fs, *m_journal, m_env.prompter, plan, crossDevice,
        [this](std::string_view line) { addLog(line); },
        m_record->folderEvents(plan, crossDevice, m_env.events));
    if (done.journalError != 0) {
        journalFailed(done.journalError);
    }
    for (RunFailure& failure : done.failures) {
        m_outcome.failures.push_back(std::move(failure));
    }
    m_stranded = m_stranded || done.stranded;
    return done;
}

// A plan made before: every folder's plan carried out as it stands, in its order.
void Run::carryOutGiven() {
    m_outcome.processed = m_given->outcome.processed;
    m_outcome.kept = m_given->outcome.kept;
    for (const FolderPlan& plan : m_given->folders) {
        if (plan.target != plan.folder) {
            m_env.fs.createFolders(plan.target);
        }
        for (const PlannedFailure& failure : plan.failures) {
            m_outcome.failures.push_back({plan.oldPath(plan.files[failure.file]), failure.wanted,
                                          failure.error, failure.keptAs, failure.reason});
        }
        carryOut(plan, onOtherDevice(plan.folder, plan.target));
    }
    m_outcome.status = RunOutcome::Status::Completed;
}

bool Run::onOtherDevice(const Text& folder, const Text& target) {
    if (target == folder) {
        return false;
    }
    const auto from = m_env.fs.stat(folder);
    const auto to = m_env.fs.stat(target);
    return from && to && from->device != to->device;
}

void Run::fail(RunFailure failure) {
    tell(RunEvent::Kind::Failed, failure.path,
         failure.keptAs.empty() ? failure.wanted : failure.keptAs, failure.error, failure.reason);
    m_outcome.failures.push_back(std::move(failure));
}

void Run::tell(RunEvent::Kind kind, const Text& oldPath, const Text& newPath, int error,
               const Text& reason) {
    if (m_env.events) {
        m_env.events(RunEvent{kind, oldPath, newPath, error, reason});
    }
}

void Run::addLog(std::string_view line) {
    ++m_logLines;
    m_logBuffer += line;
    if (m_logBuffer.size() >= kLogChunk) {
        if (!m_log) {
            createLogFolder();
            m_log = m_env.fs.writeAtomically(m_env.logPath);
        }
        m_log->append(m_logBuffer);
        m_logBuffer.clear();
    }
}

void Run::createLogFolder() {
    if (const Text folder = parentFolder(m_env.logPath); !folder.empty()) {
        m_env.fs.createFolders(folder);
    }
}

// The normal end: the undo log takes the place of the last one, also when it is empty. When it
// cannot be written, the rollback is not offered.
void Run::writeLog() {
    if (!m_log) {
        createLogFolder();
        m_log = m_env.fs.writeAtomically(m_env.logPath);
    }
    FsResult written = m_log->append(m_logBuffer);
    m_logBuffer.clear();
    if (written) {
        written = m_log->commit();
    }
    m_log.reset();
    if (written) {
        m_outcome.logWritten = true;
    } else {
        m_logLines = 0;
        // The log of the run before must not stand for this one.
        m_env.fs.removeFile(m_env.logPath);
        recordFailed(m_env.logPath, written.error);
    }
}

// The run's record in the undo history, when it changed anything.
bool Run::writeRecord(bool stopped) {
    const int keep =
        m_record->changed() ? HistoryKeepCount(m_env.fs, m_env.dataFolder + U"Vantor.ini") : 0;
    if (const FsResult written = m_record->commit(stopped, keep); !written) {
        recordFailed(m_record->recordPath(), written.error);
        return false;
    }
    return true;
}

// The undo log or the record could not be written: said at once, and the journal stays, so the
// next start writes them.
void Run::recordFailed(const Text& path, int error) {
    if (!m_keepJournal && m_outcome.status == RunOutcome::Status::Completed) {
        m_journal->finished();
    }
    m_keepJournal = true;
    m_outcome.recordFailed = true;
    m_env.prompter.message(
        MessageKind::Error,
        m_session.messages.format(Message::UndoRecordWriteFailed, {path, errorText(error)}));
}

void Run::commonEnd() {
    m_outcome.rollbackEnabled = m_logLines > 0;
    m_env.progress.hide();
    if (m_outcome.processed == 0 && !m_session.autoMode) {
        m_env.prompter.message(MessageKind::Information,
                               m_session.messages.text(Message::NoFilesToRename));
    }
}

void Run::reportFailures() {
    Text list;
    std::size_t shown = 0;
    for (const auto& failure : m_outcome.failures) {
        if (++shown > 20) {
            list += U"…\n";
            break;
        }
        list += failure.path;
        if (!failure.keptAs.empty()) {
            list += U" → " + failure.keptAs;
        } else if (!failure.wanted.empty()) {
            list += U" → " + failure.wanted;
        }
        list += U": " + FailureText(failure.error, failure.reason) + U"\n";
    }
    m_env.prompter.message(
        MessageKind::Warning,
        m_session.messages.format(Message::FailureList,
                                  {static_cast<long long>(m_outcome.failures.size()), list}));
}

} // namespace

Text FailureText(int error, const Text& reason) {
    return reason.empty() ? errorText(error) : reason;
}

RunOutcome RunBatch(Session& session, const RunSettings& settings, RunEnvironment& env) {
    Run run(session, settings, env);
    return run.execute();
}

RunOutcome ApplyRunPlan(Session& session, const RunSettings& settings, const RunPlan& plan,
                        RunEnvironment& env) {
    Run run(session, settings, env, &plan);
    return run.execute();
}

} // namespace vantor
