#include "batch/Rollback.h"

#include "batch/UndoLog.h"

namespace vantor {

namespace {

constexpr int kPumpEvery = 50;

// The file a logged path names: the exact path, or, for a name logged with the final "." the
// run adds to a name without extension, the path without it.
std::optional<Text> loggedFile(FileSystem& fs, const Text& path) {
    if (fs.isFile(path)) {
        return path;
    }
    if (!path.empty() && path.back() == U'.') {
        Text stripped = path.substr(0, path.size() - 1);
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
        return path.substr(0, path.size() - 1);
    }
    return path;
}

} // namespace

RollbackOutcome Button3Click(Session& session, Prompter& prompter, ProgressSink& progress,
                             FileSystem& fs, const Text& logPath) {
    RollbackOutcome outcome;
    if (!fs.isFile(logPath)) {
        prompter.message(MessageKind::Warning, session.messages.format(43, {logPath}));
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
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k % kPumpEvery == 0) {
            progress.setPosition(static_cast<int>(k));
            prompter.pump();
        }
        const auto line = UndoLog::parseLine(lines[k]);
        if (!line) {
            ++outcome.skipped;
            if (!prompter.ask(MessageKind::Question,
                              session.messages.format(44, {static_cast<long long>(k + 1)}),
                              QuestionButtons::YesNo)) {
                outcome.stoppedByUser = true;
                break;
            }
            continue;
        }
        const auto current = loggedFile(fs, line->newPath);
        if (!current) {
            ++outcome.skipped;
            if (!prompter.ask(MessageKind::Question, session.messages.format(45, {line->newPath}),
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
        if (const FsResult moved = fs.move(*current, old); moved) {
            ++outcome.restored;
        } else {
            outcome.failures.push_back({*current, old, moved.error, {}});
        }
    }
    progress.hide();
    return outcome;
}

} // namespace vantor
