// The run as it was before runs were planned: every file of a folder goes to a temporary name,
// then each gets the name the script gives it while the folder is half renamed. Kept as the
// reference the planned run is held to, changed only where the run changed on purpose: a folder
// listed twice is taken once; "overwrite" never replaces a file that the run put under its name
// (a collision, reported as a kept name is, and a failure), nor another file of the folder that
// waits under its temporary name (the same); a copy over a file goes to a
// temporary file beside it that then replaces it, and a copy that cannot be made is a failure
// of its file, not the end of the run.

#include "batch/reference/TwoPhaseRun.h"

#include "batch/RunJournal.h"
#include "batch/TemporaryName.h"
#include "batch/UndoLog.h"
#include "collect/Collation.h"
#include "collect/FileCollection.h"
#include "collect/FolderTree.h"
#include "engine/Interpreter.h"
#include "engine/ScriptCompiler.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace vantor::reference {

namespace {

constexpr int kPumpEvery = 30;
constexpr int kFolderBudget = 500;

// A file of the folder being processed.
struct FileEntry {
    std::uint64_t inode = 0;
    Text listed; // the name handed to the script: "README." for "README"
    Text onDisk; // its name before the run
    Text temp;   // its name during the run, when it got one
    bool atTemp = false;
    bool done = false; // got its final name, or its old name back
    Text newName;      // its name after a rename within its own folder
    std::size_t logIndex = 0;
    Text result; // the script's result (the logged new name)
};

// The name a file should get on disk for a script result. The script's names carry a final "."
// for an empty extension, which the file system of the original platform drops; so here, too,
// one final "." is dropped, except when the result is the file's own unchanged name, or the
// file's own name ends in "." and so does the result (the dot is the name's).
Text diskNameFor(const Text& result, const FileEntry& entry) {
    if ((result == entry.listed && result == entry.onDisk) ||
        (entry.listed == entry.onDisk && entry.onDisk.ends_with(U'.') && result.ends_with(U'.'))) {
        return result;
    }
    return withoutFinalDot(result);
}

bool isUsableName(const Text& name) {
    return !name.empty() && name != U"." && name != U"..";
}

// Replaces the two characters backslash-n (either case) by a line break.
Text realLineBreaks(TextView text) {
    Text out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\\' && i + 1 < text.size() &&
            (text[i + 1] == U'n' || text[i + 1] == U'N')) {
            out.push_back(U'\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

Text errorText(int error) {
    return fromUtf8Lossless(std::strerror(error));
}

// Where a file of the folder goes for a script result.
struct Destination {
    const Text& folder; // where it is
    const Text& target; // the folder it goes to
    const Text& result; // the script's result (the logged new name)
    Text newName;       // its name on disk there
    Text path;          // target + newName
    Text shown;         // target + result, as the log and the messages show it
};

// The "skip or overwrite" question for one taken name: the remembered answer, or the conflict
// dialog with message 55.
bool AskOverwrite(Session& session, Prompter& prompter, const Text& path) {
    if (session.answerForAll) {
        return session.overwriteAnswer;
    }
    const ConflictAnswer answer =
        prompter.askConflict(session.messages.format(Message::OverwriteQuestion, {path}));
    session.overwriteAnswer =
        answer == ConflictAnswer::Overwrite || answer == ConflictAnswer::OverwriteAll;
    if (answer == ConflictAnswer::OverwriteAll || answer == ConflictAnswer::KeepAll) {
        session.answerForAll = true;
    }
    return session.overwriteAnswer;
}

// An error that ends the run after its clean-up: a failed copy.
struct RunError {
    Text message;
};

class Run {
public:
    Run(Session& session, const RunSettings& settings, RunEnvironment& env)
        : m_session(session), m_settings(settings),
          m_env(env), m_engineEnv{session.messages, env.prompter, env.fs, env.dataFolder, nullptr},
          m_interpreter(session.runState, m_engineEnv) {}

    RunOutcome execute();

private:
    void prepare();
    bool compile();
    bool openJournal();
    void renameFolders();
    bool renameFolder(const Text& path, const Text& folder);
    void renameFiles();
    void processFolder(const Text& folder, const Text& target, std::size_t folderCount);
    std::vector<FileEntry> listFiles(const Text& folder);
    void sortFiles(const Text& folder, std::vector<FileEntry>& entries);
    void journalFolder(const Text& folder, const Text& target,
                       const std::vector<FileEntry>& entries);
    [[noreturn]] void journalFailed(int error);
    void renameFolderFiles(const Text& folder, const Text& target, std::vector<FileEntry>& entries);
    bool giveTemporaryName(const Text& folder, FileEntry& entry, int& serial);
    bool heldAtTemporaryName(const Text& folder, const std::vector<FileEntry>& entries,
                             std::size_t index, const Text& path) const;
    void finishFile(const Text& folder, const Text& target, std::vector<FileEntry>& entries,
                    std::size_t index, const Text& result);
    void keepTakenName(const FileEntry& entry, const Destination& to);
    bool moveToNewName(std::vector<FileEntry>& entries, std::size_t index, const Destination& to,
                       bool replace);
    void copyToNewName(const FileEntry& entry, const Destination& to, bool replace);
    void addLog(const Text& from, const Text& to);
    void fail(RunFailure failure);
    void tell(RunEvent::Kind kind, const Text& oldPath, const Text& newPath, int error = 0);
    void giveNameBack(const Text& folder, std::vector<FileEntry>& entries, std::size_t index);
    void restoreFolder(const Text& folder, std::vector<FileEntry>& entries);
    FsResult copyFile(const Text& from, const Text& to, bool replace);
    void writeLog();
    void commonEnd();
    void pump(int position);
    void warn(Message message, std::initializer_list<FormatArg> args);
    void reportFailures();

    Session& m_session;
    const RunSettings& m_settings;
    RunEnvironment& m_env;
    EngineEnvironment m_engineEnv;
    Interpreter m_interpreter;
    CompiledScript m_script;
    RunOutcome m_outcome;
    std::vector<std::string> m_log; // formatted undo log lines
    std::vector<bool> m_logUndone;  // lines whose rename was undone
    // New names given within the folder -> entry; built only when a name must be given back.
    std::unordered_map<Text, std::size_t> m_renamedHere;
    bool m_renamedHereBuilt = false;
    // Every path a file took in the run that was not its own: "overwrite" does not replace it.
    std::unordered_set<Text> m_placed;
    std::optional<MaskMatcher> m_matcher;
    std::unique_ptr<RunJournal> m_journal;
    bool m_crossDevice = false; // the target folder is on another file system
    bool m_stranded = false;    // a file could not leave its temporary name
    int m_maximum = 0;
};

RunOutcome Run::execute() {
    prepare();
    try {
        if (!compile() || !openJournal()) {
            commonEnd();
            return m_outcome;
        }
        if (m_settings.renameFolders) {
            renameFolders();
        } else {
            renameFiles();
        }
        if (m_outcome.status == RunOutcome::Status::Completed) {
            m_journal->flush();
            writeLog();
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
    if (m_journal) {
        // The run is over, whichever way: every file has its old or its new name, or, when a
        // file could not leave its temporary name, the journal stays for the recovery at the
        // next start.
        m_journal->flush();
        if (!m_stranded) {
            m_journal->remove();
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
    m_outcome.dir1 = FolderOrHome(m_settings.dir1);
    m_outcome.dir2 = FolderOrHome(m_settings.dir2);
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

void Run::pump(int position) {
    m_env.progress.setPosition(position);
    m_env.prompter.pump();
}

void Run::warn(Message message, std::initializer_list<FormatArg> args) {
    m_env.prompter.message(MessageKind::Warning, m_session.messages.format(message, args));
}

void Run::renameFolders() {
    std::vector<Text> folders = m_settings.folderList;
    Collation::instance().sort(folders);
    m_outcome.folderList = folders;
    m_maximum = static_cast<int>(folders.size()) - 1;
    m_env.progress.show(m_maximum);
    // The deepest folders first, so that a folder is renamed after everything in it.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const Text path = withTrailingSlash(folders[folders.size() - 1 - i]);
        const Text folder = withoutFinalSlash(path);
        if (folder.empty() || !m_env.fs.isFolder(folder)) {
            continue;
        }
        if (i % kPumpEvery == 0) {
            pump(m_outcome.processed);
        }
        if (!renameFolder(path, folder)) {
            m_outcome.status = RunOutcome::Status::Stopped;
            return;
        }
    }
    m_outcome.status = RunOutcome::Status::Completed;
}

bool Run::renameFolder(const Text& path, const Text& folder) {
    ++m_outcome.processed;
    const Text name = lastComponent(withoutFinalSlashes(folder));
    const Text result = m_interpreter.RunScript(name, m_script.records, path, path, false, name);
    if (result == kStopResult) {
        return false;
    }
    FileEntry entry;
    entry.listed = name;
    entry.onDisk = name;
    const Text newName = diskNameFor(result, entry);
    const Text parent = parentFolder(withoutFinalSlashes(folder));
    const Text target = parent + newName;
    if (newName == name) {
        addLog(path, parent + result);
        tell(RunEvent::Kind::Unchanged, folder, target);
        return true;
    }
    if (isUsableName(newName)) {
        if (const FsResult noted = m_journal->folderIntent(path, target, parent + result); !noted) {
            journalFailed(noted.error);
        }
    }
    const FsResult moved =
        isUsableName(newName) ? MoveFolderTree(m_env.fs, folder, target) : FsResult{EINVAL};
    if (moved) {
        addLog(path, parent + result);
        tell(RunEvent::Kind::Renamed, folder, target);
    } else {
        fail({folder, target, moved.error, {}});
    }
    return true;
}

void Run::journalFailed(int error) {
    throw RunError{
        JournalWriteFailedMessage(m_session.messages, RunJournal::pathFor(m_env.logPath), error)};
}

void Run::renameFiles() {
    // A folder listed twice is taken once, where it is first listed.
    std::vector<Text> folders;
    std::unordered_set<Text> seen;
    for (const Text& listed :
         m_settings.singleFolder ? std::vector<Text>{m_outcome.dir1} : m_settings.folderList) {
        Text folder = withTrailingSlash(lexicallyNormal(FolderOrHome(listed)));
        if (seen.insert(folder).second) {
            folders.push_back(std::move(folder));
        }
    }
    m_maximum = kFolderBudget * static_cast<int>(folders.size());
    m_session.runState.folderNumber = 0;
    m_env.progress.show(m_maximum);
    m_env.prompter.pump();

    const std::vector<Text> masks = MaskListFromText(m_settings.masks);
    if (masks.empty()) {
        if (!m_session.autoMode) {
            warn(Message::NoMasks, {});
        }
        m_outcome.masksReset = true;
        m_outcome.status = RunOutcome::Status::NotRun;
        m_outcome.notRunReason = RunOutcome::NotRunReason::NoMasks;
        return;
    }
    m_matcher.emplace(masks);

    if (m_settings.intoTarget) {
        m_env.fs.createFolders(m_outcome.dir2);
    }
    m_outcome.status = RunOutcome::Status::Completed;
    for (std::size_t k = 0; k < folders.size(); ++k) {
        m_session.runState.beginFolder(static_cast<std::int32_t>(k + 1));
        const Text folder = FolderOrHome(folders[k]);
        const Text target = m_settings.intoTarget ? m_outcome.dir2 : folder;
        processFolder(folder, target, folders.size());
        if (m_outcome.status == RunOutcome::Status::Stopped ||
            m_outcome.status == RunOutcome::Status::NotRun) {
            return;
        }
    }
}

void Run::processFolder(const Text& folder, const Text& target, std::size_t folderCount) {
    std::vector<FileEntry> entries = listFiles(folder);
    if (folderCount == 1 && entries.empty()) {
        m_outcome.status = RunOutcome::Status::NotRun;
        m_outcome.notRunReason = RunOutcome::NotRunReason::NoFiles;
        return;
    }
    if (m_session.sort.mode != 0) {
        sortFiles(folder, entries);
    }
    journalFolder(folder, target, entries);
    m_crossDevice = false;
    if (target != folder) {
        const auto from = m_env.fs.stat(folder);
        const auto to = m_env.fs.stat(target);
        m_crossDevice = from && to && from->device != to->device;
    }

    try {
        renameFolderFiles(folder, target, entries);
    } catch (...) {
        // An error in the middle of a folder: its files get their old names back first.
        restoreFolder(folder, entries);
        throw;
    }
}

// The files of the folder that match a mask, in name order: a name without extension is handed
// to the script with a final "."; its name on disk is kept beside it.
std::vector<FileEntry> Run::listFiles(const Text& folder) {
    std::vector<FileEntry> listed;
    int sincePump = 0;
    for (DirEntry& dirEntry : m_env.fs.list(folder, false)) {
        if (++sincePump >= 256) {
            sincePump = 0;
            m_env.prompter.pump();
        }
        if (dirEntry.name.empty() || dirEntry.info.isFolder) {
            continue;
        }
        FileEntry entry;
        entry.listed = WithExtensionDot(dirEntry.name);
        if (!m_matcher->matches(entry.listed)) {
            continue;
        }
        entry.inode = dirEntry.info.inode;
        entry.onDisk = std::move(dirEntry.name);
        listed.push_back(std::move(entry));
    }
    const Collation& collation = Collation::instance();
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        keys.emplace_back(collation.sortKey(listed[i].onDisk), i);
    }
    std::sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first
                                  : listed[x.second].onDisk < listed[y.second].onDisk;
    });
    std::vector<FileEntry> entries;
    entries.reserve(listed.size());
    for (const auto& key : keys) {
        entries.push_back(std::move(listed[key.second]));
    }
    return entries;
}

// The files in the session's sort order; files whose names the sort hands back equal keep their
// name order.
void Run::sortFiles(const Text& folder, std::vector<FileEntry>& entries) {
    std::vector<Text> names;
    names.reserve(entries.size());
    std::unordered_map<Text, std::vector<std::size_t>> byName;
    for (std::size_t i = entries.size(); i-- > 0;) {
        byName[entries[i].listed].push_back(i);
    }
    for (const FileEntry& entry : entries) {
        names.push_back(entry.listed);
    }
    names = BuildSortedFileList(std::move(names), folder, m_session.sort, m_env.sortContext);
    std::vector<FileEntry> sorted;
    sorted.reserve(entries.size());
    for (const Text& name : names) {
        auto& indices = byName[name];
        if (!indices.empty()) {
            sorted.push_back(std::move(entries[indices.back()]));
            indices.pop_back();
        }
    }
    entries = std::move(sorted);
}

// The journal knows every file of the folder before the first of them is renamed.
void Run::journalFolder(const Text& folder, const Text& target,
                        const std::vector<FileEntry>& entries) {
    std::vector<RunJournal::FileRecord> records;
    records.reserve(entries.size());
    for (const FileEntry& entry : entries) {
        records.push_back(
            {entry.inode, entry.onDisk, TemporaryName(entry.onDisk, 0), entry.listed});
    }
    if (const FsResult noted = m_journal->folder(folder, target, records); !noted) {
        journalFailed(noted.error);
    }
}

void Run::renameFolderFiles(const Text& folder, const Text& target,
                            std::vector<FileEntry>& entries) {
    m_renamedHere.clear();
    m_renamedHereBuilt = false;
    // Phase 1: every file to a temporary name, so a new name may be another file's old one.
    int serial = 0;
    for (FileEntry& entry : entries) {
        if (!giveTemporaryName(folder, entry, serial)) {
            entry.done = true;
        }
    }

    const int count = static_cast<int>(entries.size());
    if (count < kFolderBudget) {
        m_maximum -= kFolderBudget - count;
        m_env.progress.setMaximum(m_maximum);
    }
    pump(m_outcome.processed);

    // Phase 2: each file to the name the script gives it.
    for (std::size_t j = 0; j < entries.size(); ++j) {
        FileEntry& entry = entries[j];
        if (static_cast<int>(j) % kPumpEvery == 0) {
            pump(m_outcome.processed);
        }
        if (entry.done) {
            continue;
        }
        ++m_outcome.processed;
        const Text result = m_interpreter.RunScript(entry.listed, m_script.records, folder, target,
                                                    false, entry.temp);
        if (result == kStopResult) {
            restoreFolder(folder, entries);
            m_outcome.status = RunOutcome::Status::Stopped;
            return;
        }
        finishFile(folder, target, entries, j, result);
    }
}

bool Run::giveTemporaryName(const Text& folder, FileEntry& entry, int& serial) {
    Text candidate = TemporaryName(entry.onDisk, 0);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (attempt > 0) {
            // A prefixed name already taken: a shorter unique temporary name in the same folder.
            candidate = TemporaryName(entry.onDisk, ++serial);
        }
        if (attempt > 0) {
            if (const FsResult noted = m_journal->tempName(entry.inode, candidate); !noted) {
                fail({folder + entry.onDisk, {}, noted.error, {}});
                return false;
            }
        }
        const FsResult moved = m_env.fs.move(folder + entry.onDisk, folder + candidate);
        if (moved) {
            entry.temp = candidate;
            entry.atTemp = true;
            return true;
        }
        if (moved.error != EEXIST) {
            fail({folder + entry.onDisk, {}, moved.error, {}});
            return false;
        }
    }
    fail({folder + entry.onDisk, {}, EEXIST, {}});
    return false;
}

void Run::fail(RunFailure failure) {
    tell(RunEvent::Kind::Failed, failure.path,
         failure.keptAs.empty() ? failure.wanted : failure.keptAs, failure.error);
    m_outcome.failures.push_back(std::move(failure));
}

void Run::tell(RunEvent::Kind kind, const Text& oldPath, const Text& newPath, int error) {
    if (m_env.events) {
        m_env.events(RunEvent{kind, oldPath, newPath, error});
    }
}

void Run::addLog(const Text& from, const Text& to) {
    m_log.push_back(UndoLog::formatLine(from, to));
    m_logUndone.push_back(false);
}

void Run::finishFile(const Text& folder, const Text& target, std::vector<FileEntry>& entries,
                     std::size_t index, const Text& result) {
    FileEntry& entry = entries[index];
    const Text newName = diskNameFor(result, entry);
    const Destination to{folder, target, result, newName, target + newName, target + result};

    if (!isUsableName(newName)) {
        fail({folder + entry.onDisk, to.shown, EINVAL, {}});
        giveNameBack(folder, entries, index);
        return;
    }
    bool replace = false;
    if (m_env.fs.isFile(to.path)) {
        replace = AskOverwrite(m_session, m_env.prompter, to.shown);
        if (!replace) {
            keepTakenName(entry, to);
            giveNameBack(folder, entries, index);
            return;
        }
        if (m_placed.count(to.path) != 0 || heldAtTemporaryName(folder, entries, index, to.path)) {
            const Text text = realLineBreaks(m_session.messages.text(Message::NameTaken));
            m_env.prompter.message(
                MessageKind::Warning,
                formatMessage(text, {entry.listed, to.result, to.target, to.result}));
            fail({folder + entry.onDisk, to.shown, EEXIST, {}});
            giveNameBack(folder, entries, index);
            return;
        }
    }
    if (!m_settings.move) {
        copyToNewName(entry, to, replace);
        giveNameBack(folder, entries, index);
    } else if (!moveToNewName(entries, index, to, replace)) {
        giveNameBack(folder, entries, index);
    }
}

// The new name is taken and the answer is to keep it: message 35, the file keeps its old name.
void Run::keepTakenName(const FileEntry& entry, const Destination& to) {
    const Text text = realLineBreaks(m_session.messages.text(Message::NameTaken));
    m_env.prompter.message(MessageKind::Warning,
                           formatMessage(text, {entry.listed, to.result, to.target, to.result}));
    ++m_outcome.kept;
    tell(RunEvent::Kind::Kept, to.folder + entry.onDisk, to.path);
}

// False when the file is still under its temporary name (the failure is recorded).
bool Run::moveToNewName(std::vector<FileEntry>& entries, std::size_t index, const Destination& to,
                        bool replace) {
    FileEntry& entry = entries[index];
    const Text oldPath = to.folder + entry.onDisk;
    if (m_crossDevice) {
        if (const FsResult noted = m_journal->moveIntent(entry.inode, to.path); !noted) {
            fail({oldPath, to.shown, noted.error, {}});
            return false;
        }
    }
    const FsResult moved = m_env.fs.move(to.folder + entry.temp, to.path, MoveOptions{replace});
    if (!moved) {
        fail({oldPath, to.shown, moved.error, {}});
        return false;
    }
    entry.atTemp = false;
    entry.done = true;
    if (to.path != oldPath) {
        m_placed.insert(to.path);
    }
    m_journal->done(entry.inode, to.newName, to.result);
    entry.logIndex = m_log.size();
    addLog(to.folder + entry.listed, to.shown);
    tell(to.path == oldPath ? RunEvent::Kind::Unchanged : RunEvent::Kind::Renamed, oldPath,
         to.path);
    if (to.target == to.folder) {
        entry.newName = to.newName;
        entry.result = to.result;
        if (m_renamedHereBuilt) {
            m_renamedHere[to.newName] = index;
        }
    }
    return true;
}

// Copy: the source keeps its name. A copy onto the source's own old name copies nothing.
void Run::copyToNewName(const FileEntry& entry, const Destination& to, bool replace) {
    const Text oldPath = to.folder + entry.onDisk;
    if (to.path == oldPath) {
        tell(RunEvent::Kind::Unchanged, oldPath, to.path);
        return;
    }
    if (const FsResult noted = m_journal->copyIntent(entry.inode, to.path); !noted) {
        fail({oldPath, to.shown, noted.error, {}});
        return;
    }
    if (const FsResult copied = copyFile(to.folder + entry.temp, to.path, replace); !copied) {
        fail({oldPath, to.shown, copied.error, {}});
        return;
    }
    m_placed.insert(to.path);
    m_journal->copied(entry.inode, to.path);
    tell(RunEvent::Kind::Copied, oldPath, to.path);
}

// A copy over a file is made beside it and replaces it only when complete.
FsResult Run::copyFile(const Text& from, const Text& to, bool replace) {
    if (m_env.fs.isFolder(to)) {
        return FsResult{EISDIR};
    }
    const Text parent = parentFolder(to);
    if (!parent.empty()) {
        m_env.fs.createFolders(parent);
    }
    if (!replace) {
        return m_env.fs.copyFile(from, to);
    }
    Text beside = parent + TemporaryName(lastComponent(to), 0);
    for (int serial = 1; m_env.fs.exists(beside) && serial < 1000; ++serial) {
        beside = parent + TemporaryName(lastComponent(to), serial);
    }
    if (const FsResult copied = m_env.fs.copyFile(from, beside); !copied) {
        return copied;
    }
    const FsResult moved = m_env.fs.move(beside, to, MoveOptions{true});
    if (!moved) {
        m_env.fs.removeFile(beside);
    }
    return moved;
}

// Whether another file of this folder waits under `path`, its temporary name: replacing it would
// lose that file, whose own turn has not come.
bool Run::heldAtTemporaryName(const Text& folder, const std::vector<FileEntry>& entries,
                              std::size_t index, const Text& path) const {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k != index && entries[k].atTemp && folder + entries[k].temp == path) {
            return true;
        }
    }
    return false;
}

void Run::giveNameBack(const Text& folder, std::vector<FileEntry>& entries, std::size_t index) {
    std::vector<std::size_t> pending{index};
    while (!pending.empty()) {
        FileEntry& entry = entries[pending.back()];
        pending.pop_back();
        entry.done = true;
        if (!entry.atTemp) {
            continue;
        }
        const FsResult back = m_env.fs.move(folder + entry.temp, folder + entry.onDisk);
        if (back) {
            entry.atTemp = false;
            m_journal->back(entry.inode, entry.onDisk);
            continue;
        }
        // The old name was given to another file of this folder in this run: that rename is
        // undone (the other file goes back to its temporary name and then to its own old name),
        // so both keep their old names.
        if (back.error == EEXIST) {
            if (!m_renamedHereBuilt) {
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    if (!entries[i].newName.empty() && !entries[i].atTemp) {
                        m_renamedHere[entries[i].newName] = i;
                    }
                }
                m_renamedHereBuilt = true;
            }
            const auto owner = m_renamedHere.find(entry.onDisk);
            if (owner != m_renamedHere.end()) {
                const std::size_t other = owner->second;
                FileEntry& taken = entries[other];
                if (m_env.fs.move(folder + taken.newName, folder + taken.temp)) {
                    m_renamedHere.erase(owner);
                    m_placed.erase(folder + taken.newName);
                    taken.newName.clear();
                    taken.atTemp = true;
                    m_logUndone[taken.logIndex] = true;
                    fail({folder + taken.onDisk, folder + taken.result, EEXIST, {}});
                    pending.push_back(other);
                    pending.push_back(static_cast<std::size_t>(&entry - entries.data()));
                    continue;
                }
            }
        }
        // The name is taken by a file from outside this run: the first free "name (n).ext",
        // which the log records so that a rollback brings everything back.
        bool placed = false;
        if (const auto variant =
                MoveToFreeVariant(m_env.fs, folder + entry.temp, folder, entry.onDisk)) {
            entry.atTemp = false;
            placed = true;
            m_placed.insert(folder + *variant);
            m_journal->back(entry.inode, *variant);
            addLog(folder + entry.listed, folder + *variant);
            fail({folder + entry.onDisk, {}, back.error, *variant});
        }
        if (!placed) {
            // It stays under its temporary name: the journal is kept for the next start.
            m_stranded = true;
            fail({folder + entry.onDisk, {}, back.error, entry.temp});
        }
    }
}

void Run::restoreFolder(const Text& folder, std::vector<FileEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].atTemp) {
            giveNameBack(folder, entries, i);
        }
    }
}

void Run::writeLog() {
    const Text folder = parentFolder(m_env.logPath);
    if (!folder.empty()) {
        m_env.fs.createFolders(folder);
    }
    std::string content;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < m_log.size(); ++i) {
        if (!m_logUndone[i]) {
            content += m_log[i];
            kept.push_back(std::move(m_log[i]));
        }
    }
    m_log = std::move(kept);
    m_logUndone.assign(m_log.size(), false);
    if (m_env.fs.writeFileAtomic(m_env.logPath, content)) {
        m_outcome.logWritten = true;
    } else {
        m_log.clear();
        m_logUndone.clear();
    }
}

void Run::commonEnd() {
    m_outcome.rollbackEnabled =
        std::find(m_logUndone.begin(), m_logUndone.end(), false) != m_logUndone.end();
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
        list += U": " + errorText(failure.error) + U"\n";
    }
    m_env.prompter.message(
        MessageKind::Warning,
        m_session.messages.format(Message::FailureList,
                                  {static_cast<long long>(m_outcome.failures.size()), list}));
}

} // namespace

RunOutcome RunTwoPhase(Session& session, const RunSettings& settings, RunEnvironment& env) {
    Run run(session, settings, env);
    return run.execute();
}

} // namespace vantor::reference
