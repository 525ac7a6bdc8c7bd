#include "batch/Rollback.h"

#include "batch/RunJournal.h"
#include "batch/TemporaryName.h"
#include "batch/UndoLog.h"
#include "engine/OperatorRun.h"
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

} // namespace

RollbackOutcome RollBackRun(Session& session, Prompter& prompter, ProgressSink& progress,
                            FileSystem& fs, const Text& logPath) {
    RollbackOutcome outcome;
    if (!fs.isFile(logPath)) {
        prompter.message(MessageKind::Warning,
                         session.messages.format(Message::LogNotFound, {logPath}));
        outcome.logMissing = true;
        return outcome;
    }
    const auto content = fs.readFile(logPath);
    if (!content) {
        outcome.error = formatMessage(U"Cannot open file %s", {logPath});
        outcome.rollbackEnabled = true;
        return outcome;
    }
    const std::vector<std::string> lines = UndoLog::splitLines(*content);
    outcome.lines = static_cast<int>(lines.size());
    progress.show(outcome.lines);
    prompter.pump();

    // The lines in order, with the questions for those that cannot be rolled back.
    std::vector<Pair> pairs;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k % kPumpEvery == 0) {
            prompter.pump();
        }
        const auto line = UndoLog::parseLine(lines[k]);
        if (!line) {
            ++outcome.skipped;
            if (!prompter.ask(
                    MessageKind::Question,
                    session.messages.format(Message::LogLineError, {static_cast<long long>(k + 1)}),
                    QuestionButtons::YesNo)) {
                outcome.stoppedByUser = true;
                break;
            }
            continue;
        }
        const auto current = loggedFile(fs, line->newPath);
        if (!current) {
            ++outcome.skipped;
            if (!prompter.ask(MessageKind::Question,
                              session.messages.format(Message::LogFileNotFound, {line->newPath}),
                              QuestionButtons::YesNo)) {
                outcome.stoppedByUser = true;
                break;
            }
            continue;
        }
        const Text old = restoredPath(line->oldPath);
        if (*current == old) {
            ++outcome.restored;
            continue;
        }
        Pair pair;
        pair.folder = parentFolder(*current);
        pair.name = lastComponent(*current);
        pair.temp = TemporaryName(pair.name, 0);
        pair.old = old;
        if (const auto info = fs.stat(*current)) {
            pair.inode = info->inode;
        }
        pairs.push_back(std::move(pair));
    }

    // Like a run, in two phases: every file to a temporary name first, so that a file whose old
    // name another file of the log now has (a swap, a renumbering) gets it back too. A journal
    // lets an interrupted rollback be finished at the next start.
    RunJournal journal(fs, RunJournal::pathFor(logPath));
    if (!pairs.empty()) {
        const FsResult begun = journal.begin(RunJournal::Mode::Rollback, logPath);
        if (!begun) {
            outcome.error =
                begun.error == EEXIST || begun.error == EWOULDBLOCK
                    ? session.messages.format(Message::RunRefusedJournal,
                                              {RunJournal::pathFor(logPath)})
                    : session.messages.format(Message::JournalWriteFailed,
                                              {RunJournal::pathFor(logPath),
                                               fromUtf8Lossless(std::strerror(begun.error))});
            outcome.rollbackEnabled = true;
            progress.hide();
            return outcome;
        }
        std::size_t start = 0;
        while (start < pairs.size()) {
            std::size_t end = start;
            std::vector<RunJournal::FileRecord> records;
            while (end < pairs.size() && pairs[end].folder == pairs[start].folder) {
                records.push_back(
                    {pairs[end].inode, pairs[end].name, pairs[end].temp, pairs[end].old});
                ++end;
            }
            if (const FsResult noted =
                    journal.folder(pairs[start].folder, pairs[start].folder, records);
                !noted) {
                journal.remove();
                outcome.error = session.messages.format(
                    Message::JournalWriteFailed,
                    {RunJournal::pathFor(logPath), fromUtf8Lossless(std::strerror(noted.error))});
                outcome.rollbackEnabled = true;
                progress.hide();
                return outcome;
            }
            start = end;
        }
    }

    int step = 0;
    int serial = 0;
    for (Pair& pair : pairs) {
        if (++step % kPumpEvery == 0) {
            progress.setPosition(step / 2);
            prompter.pump();
        }
        FsResult moved = fs.move(pair.folder + pair.name, pair.folder + pair.temp);
        while (!moved && moved.error == EEXIST && serial < 100000) {
            pair.temp = TemporaryName(pair.name, ++serial);
            if (!journal.tempName(pair.inode, pair.temp)) {
                break;
            }
            moved = fs.move(pair.folder + pair.name, pair.folder + pair.temp);
        }
        if (moved) {
            pair.atTemp = true;
        } else {
            outcome.failures.push_back({pair.folder + pair.name, pair.old, moved.error, {}});
        }
    }
    for (Pair& pair : pairs) {
        if (++step % kPumpEvery == 0) {
            progress.setPosition(step / 2);
            prompter.pump();
        }
        if (!pair.atTemp) {
            continue;
        }
        if (const FsResult moved = fs.move(pair.folder + pair.temp, pair.old); moved) {
            ++outcome.restored;
            journal.done(pair.inode, pair.old, pair.old);
            continue;
        } else {
            outcome.failures.push_back({pair.folder + pair.name, pair.old, moved.error, {}});
        }
        // The old name is taken (or cannot be made): the file keeps its new name, or, when a
        // file that went back took that one, the first free form of it.
        if (fs.move(pair.folder + pair.temp, pair.folder + pair.name)) {
            journal.back(pair.inode, pair.name);
        } else if (const auto variant =
                       MoveToFreeVariant(fs, pair.folder + pair.temp, pair.folder, pair.name)) {
            journal.back(pair.inode, *variant);
            outcome.failures.back().keptAs = *variant;
        }
    }
    journal.flush();
    journal.remove();
    progress.hide();
    return outcome;
}

} // namespace vantor
