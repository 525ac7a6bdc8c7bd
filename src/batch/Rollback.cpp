#include "batch/Rollback.h"

#include "batch/FolderLocks.h"
#include "batch/RunJournal.h"
#include "batch/TemporaryName.h"
#include "batch/UndoLog.h"
#include "platform/Format.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>

namespace vantor {

namespace {

constexpr int kPumpEvery = 50;

// The file a logged path names: the exact path, or, for a name logged with the final "." the
// run adds to a name without extension, the path without it.
std::optional<Text> loggedFile(FileSystem& fs, const Text& path) {
    if (fs.isFile(path)) {
        return path;
    }
    if (path.ends_with(U'.')) {
        Text stripped = withoutFinalDot(path);
        if (fs.isFile(stripped)) {
            return stripped;
        }
    }
    return std::nullopt;
}

// The name a logged old path gives back: a name without extension is logged with a final ".",
// which the name on disk does not have.
Text restoredPath(const Text& path) {
    if (path.size() > 1 && path.back() == U'.' && path[path.size() - 2] != U'/') {
        return withoutFinalDot(path);
    }
    return path;
}

struct Pair {
    Text folder; // where the file is now
    Text name;   // its name there
    Text temp;   // its name between the two phases
    Text old;    // the path it goes back to
    std::uint64_t inode = 0;
    bool atTemp = false;
};

// Like a run, in two phases: every file to a temporary name first, so that a file whose old
// name another file of the log now has (a swap, a renumbering) gets it back too. A journal lets
// an interrupted rollback be finished at the next start.
class Rollback {
public:
    Rollback(Session& session, Prompter& prompter, ProgressSink& progress, FileSystem& fs,
             const Text& logPath)
        : m_session(session), m_prompter(prompter), m_progress(progress), m_fs(fs),
          m_logPath(logPath), m_journal(fs, RunJournal::pathFor(logPath)) {}

    RollbackOutcome run();

private:
    std::optional<std::vector<std::string>> readLog();
    std::vector<Pair> pairsOfLog(const std::vector<std::string>& lines);
    bool goOn(Message question, std::initializer_list<FormatArg> args);
    bool beginJournal(const std::vector<Pair>& pairs);
    void toTemporaryNames(std::vector<Pair>& pairs);
    void backToOldNames(std::vector<Pair>& pairs);
    FsResult noteMoveAcross(const Pair& pair);
    void step();

    Session& m_session;
    Prompter& m_prompter;
    ProgressSink& m_progress;
    FileSystem& m_fs;
    const Text& m_logPath;
    RunJournal m_journal;
    RollbackOutcome m_outcome;
    int m_step = 0;
};

RollbackOutcome Rollback::run() {
    const auto lines = readLog();
    if (!lines) {
        return m_outcome;
    }
    m_outcome.lines = static_cast<int>(lines->size());
    m_progress.show(m_outcome.lines);
    m_prompter.pump();

    std::vector<Pair> pairs = pairsOfLog(*lines);
    // The folders it works in, as a run locks them, before anything moves.
    FolderLocks locks(m_fs);
    for (const Pair& pair : pairs) {
        if (!locks.lock(pair.folder) || !locks.lock(parentFolder(pair.old))) {
            m_outcome.error = locks.refusal(m_session.messages);
            m_outcome.rollbackEnabled = true;
            m_progress.hide();
            return m_outcome;
        }
    }
    if (!pairs.empty() && !beginJournal(pairs)) {
        m_outcome.rollbackEnabled = true;
        m_progress.hide();
        return m_outcome;
    }
    toTemporaryNames(pairs);
    backToOldNames(pairs);
    m_journal.flush();
    m_journal.remove();
    m_progress.hide();
    return m_outcome;
}

// The lines of the log; nullopt when there is none (message 43) or it cannot be read.
std::optional<std::vector<std::string>> Rollback::readLog() {
    if (!m_fs.isFile(m_logPath)) {
        m_prompter.message(MessageKind::Warning,
                           m_session.messages.format(Message::LogNotFound, {m_logPath}));
        m_outcome.logMissing = true;
        return std::nullopt;
    }
    const auto content = m_fs.readFile(m_logPath);
    if (!content) {
        m_outcome.error = formatMessage(U"Cannot open file %s", {m_logPath});
        m_outcome.rollbackEnabled = true;
        return std::nullopt;
    }
    return UndoLog::splitLines(*content);
}

// The lines in order, with the questions for those that cannot be rolled back.
std::vector<Pair> Rollback::pairsOfLog(const std::vector<std::string>& lines) {
    std::vector<Pair> pairs;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k % kPumpEvery == 0) {
            m_prompter.pump();
        }
        const auto line = UndoLog::parseLine(lines[k]);
        if (!line) {
            if (!goOn(Message::LogLineError, {static_cast<long long>(k + 1)})) {
                break;
            }
            continue;
        }
        const auto current = loggedFile(m_fs, line->newPath);
        if (!current) {
            if (!goOn(Message::LogFileNotFound, {line->newPath})) {
                break;
            }
            continue;
        }
        const Text old = restoredPath(line->oldPath);
        if (*current == old) {
            ++m_outcome.restored;
            continue;
        }
        Pair pair;
        pair.folder = parentFolder(*current);
        pair.name = lastComponent(*current);
        pair.temp = TemporaryName(pair.name, 0);
        pair.old = old;
        if (const auto info = m_fs.stat(*current)) {
            pair.inode = info->inode;
        }
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

// A line passed over: whether the user goes on (Yes) or ends the rollback (No).
bool Rollback::goOn(Message question, std::initializer_list<FormatArg> args) {
    ++m_outcome.skipped;
    if (m_prompter.ask(MessageKind::Question, m_session.messages.format(question, args),
                       QuestionButtons::YesNo)) {
        return true;
    }
    m_outcome.stoppedByUser = true;
    return false;
}

// The journal's header and, folder by folder, the files it renames back.
bool Rollback::beginJournal(const std::vector<Pair>& pairs) {
    const Text journalPath = RunJournal::pathFor(m_logPath);
    if (const FsResult begun = m_journal.begin(RunJournal::Mode::Rollback, m_logPath); !begun) {
        m_outcome.error = JournalRefusedMessage(m_session.messages, journalPath, begun.error);
        if (begun.error != EEXIST && begun.error != EWOULDBLOCK) {
            m_journal.remove(); // its header could not be written: it is not another run's
        }
        return false;
    }
    std::size_t start = 0;
    while (start < pairs.size()) {
        std::size_t end = start;
        std::vector<RunJournal::FileRecord> records;
        while (end < pairs.size() && pairs[end].folder == pairs[start].folder) {
            records.push_back({pairs[end].inode, pairs[end].name, pairs[end].temp, pairs[end].old});
            ++end;
        }
        if (const FsResult noted =
                m_journal.folder(pairs[start].folder, pairs[start].folder, records);
            !noted) {
            m_journal.remove();
            m_outcome.error =
                JournalWriteFailedMessage(m_session.messages, journalPath, noted.error);
            return false;
        }
        start = end;
    }
    return true;
}

void Rollback::step() {
    if (++m_step % kPumpEvery == 0) {
        m_progress.setPosition(m_step / 2);
        m_prompter.pump();
    }
}

void Rollback::toTemporaryNames(std::vector<Pair>& pairs) {
    int serial = 0;
    for (Pair& pair : pairs) {
        step();
        FsResult moved = m_fs.move(pair.folder + pair.name, pair.folder + pair.temp);
        while (!moved && moved.error == EEXIST && serial < 100000) {
            pair.temp = TemporaryName(pair.name, ++serial);
            if (!m_journal.tempName(pair.inode, pair.temp)) {
                break;
            }
            moved = m_fs.move(pair.folder + pair.name, pair.folder + pair.temp);
        }
        if (moved) {
            pair.atTemp = true;
        } else {
            m_outcome.failures.push_back({pair.folder + pair.name, pair.old, moved.error, {}});
        }
    }
}

// A move back to another file system is a copy and an unlink: the journal says where the copy
// goes before it begins, so that a copy a crash cut short can be removed. (Nothing is noted for
// an old name that is taken: the move fails without touching it.)
FsResult Rollback::noteMoveAcross(const Pair& pair) {
    const auto from = m_fs.stat(pair.folder);
    const auto to = m_fs.stat(parentFolder(pair.old));
    if (!from || !to || from->device == to->device || m_fs.exists(pair.old)) {
        return FsResult::ok();
    }
    return m_journal.moveIntent(pair.inode, pair.old);
}

void Rollback::backToOldNames(std::vector<Pair>& pairs) {
    for (Pair& pair : pairs) {
        step();
        if (!pair.atTemp) {
            continue;
        }
        FsResult moved = noteMoveAcross(pair);
        if (moved) {
            moved = m_fs.move(pair.folder + pair.temp, pair.old);
        }
        if (moved) {
            ++m_outcome.restored;
            m_journal.done(pair.inode, pair.old, pair.old);
            continue;
        }
        m_outcome.failures.push_back({pair.folder + pair.name, pair.old, moved.error, {}});
        // The old name is taken (or cannot be made): the file keeps its new name, or, when a
        // file that went back took that one, the first free form of it.
        if (m_fs.move(pair.folder + pair.temp, pair.folder + pair.name)) {
            m_journal.back(pair.inode, pair.name);
        } else if (const auto variant =
                       MoveToFreeVariant(m_fs, pair.folder + pair.temp, pair.folder, pair.name)) {
            m_journal.back(pair.inode, *variant);
            m_outcome.failures.back().keptAs = *variant;
        }
    }
}

} // namespace

RollbackOutcome RollBackRun(Session& session, Prompter& prompter, ProgressSink& progress,
                            FileSystem& fs, const Text& logPath) {
    return Rollback(session, prompter, progress, fs, logPath).run();
}

} // namespace vantor
