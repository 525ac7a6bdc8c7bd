#include "cli/AutoMode.h"

#include "batch/BatchRun.h"
#include "batch/HistoryUndo.h"
#include "batch/PlanCheck.h"
#include "batch/Recovery.h"
#include "batch/Rollback.h"
#include "batch/Session.h"
#include "cli/AutoPrompter.h"
#include "cli/DryRun.h"
#include "cli/JsonLines.h"
#include "cli/PlanFile.h"
#include "cli/RunOptions.h"
#include "cli/ScriptLineForm.h"
#include "cli/TerminalText.h"
#include "collect/FileCollection.h"
#include "engine/ScriptCompiler.h"
#include "models/MainSettings.h"
#include "models/ReferenceText.h"
#include "platform/DataFolder.h"
#include "platform/Paths.h"
#include "storage/LanguageChoice.h"
#include "storage/LanguageFile.h"
#include "storage/SampleScripts.h"
#include "storage/ScriptStore.h"
#include "vantor/Version.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace vantor {

namespace {

Text argument(const CommandLine& line, std::size_t index) {
    return index < line.positional.size() ? line.positional[index] : Text();
}

int exitCodeFor(const RunOutcome& outcome) {
    switch (outcome.status) {
    case RunOutcome::Status::Completed:
        return outcome.failures.empty() ? kExitOk : kExitSomeFailed;
    case RunOutcome::Status::NotRun:
        return outcome.notRunReason == RunOutcome::NotRunReason::NoFiles ? kExitOk
                                                                         : kExitNotCompleted;
    case RunOutcome::Status::Stopped:
    case RunOutcome::Status::Failed:
        return kExitNotCompleted;
    }
    return kExitNotCompleted;
}

// What the run would tell about a file of the dry run.
RunEvent::Kind dryRunKind(const DryRunLine& line) {
    switch (line.action) {
    case PlanAction::Keep:
        return RunEvent::Kind::Kept;
    case PlanAction::Fail:
        return RunEvent::Kind::Failed;
    case PlanAction::Copy:
        return RunEvent::Kind::Copied;
    case PlanAction::Unchanged:
    case PlanAction::Rename:
        break;
    }
    return line.oldPath == line.newPath ? RunEvent::Kind::Unchanged : RunEvent::Kind::Renamed;
}

const char* statusName(const RunOutcome& outcome) {
    switch (outcome.status) {
    case RunOutcome::Status::Completed:
        return "completed";
    case RunOutcome::Status::NotRun:
        return outcome.notRunReason == RunOutcome::NotRunReason::NoFiles ? "no-files" : "not-run";
    case RunOutcome::Status::Stopped:
        return "stopped";
    case RunOutcome::Status::Failed:
        return "failed";
    }
    return "failed";
}

// Standard output: the lines of --verbose and --dry-run, shown escaped on a terminal, and the
// JSON lines, which are exact.
class OutputLines {
public:
    OutputLines() : m_terminal(IsTerminal(stdout)) {}
    void text(const Text& line) const {
        // Made in one buffer kept from line to line, and written with its line feed at once.
        m_bytes.clear();
        appendUtf8Lossless(m_bytes, m_terminal ? EscapeControlCharacters(line) : line);
        m_bytes.push_back('\n');
        std::fwrite(m_bytes.data(), 1, m_bytes.size(), stdout);
    }
    static void raw(const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }

private:
    bool m_terminal;
    mutable std::string m_bytes;
};

// Prints messages, or, with --quiet, only errors.
class QuietPrompter : public AutoPrompter {
public:
    bool quiet = false;
    void message(MessageKind kind, const Text& text) override {
        if (!quiet || kind == MessageKind::Error) {
            AutoPrompter::message(kind, text);
        }
    }
};

// A prompter that shows nothing (compiling once more to find the line that failed).
class SilentPrompter : public AutoPrompter {
public:
    void message(MessageKind, const Text&) override {}
};

// The bytes of a list file, or of standard input for "-".
std::optional<std::string> readList(const Text& path, FileSystem& fs) {
    if (path != U"-") {
        return fs.readFile(path);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0 ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

namespace {

constexpr int kMarkCount = static_cast<int>(std::size(kMarkNames));

// A file of a --files-from list that is not there to be renamed.
struct MissingFile {
    Text path;
    int error = ENOENT;
};

// One call of the automatic mode, step by step. A step that ends the call gives its exit code.
class AutomaticRun {
public:
    AutomaticRun(const CommandLine& line, FileSystem& fs)
        : m_line(line), m_fs(fs), m_folders(DataFolder::fromEnvironment(executableFolder(), fs)),
          m_settingsPath(m_folders.dataFile(U"Vantor.ini")),
          m_logPath(m_folders.stateFile(U"vantor.log")) {
        m_prompter.quiet = line.quiet;
        m_prompter.setProgressLine(&m_progress);
        if (line.quiet) {
            m_progress.disable();
        }
    }

    int execute();

private:
    std::optional<int> checkOptions();
    std::optional<int> checkArguments();
    void applyLanguage();
    int printReference();
    std::optional<int> recoverFirst();
    int rollBack();
    int undoFromHistory();
    int reportUndo(const UndoOutcome& outcome);
    int listHistory();
    std::optional<int> loadScript();
    void scriptFromOptions();
    std::optional<int> scriptFromStore();
    void readFolders();
    void readFolderList(const Text& path);
    void readFileList(const Text& path);
    bool writesIntoFiles() const;
    void fillSettings();
    void makeAbsolute();
    std::optional<int> applySort();
    int runAndReport();
    RunOutcome runOnce(RunEnvironment& env);
    RunOutcome dryRun(RunEnvironment& env, RunPlan* plan);
    void writePlan(const RunPlan& plan);
    std::optional<int> readPlan();
    void tellFile(const RunEvent& event);
    void warnAbout(const RunEvent& event);
    void warnAbout(const Text& path, const Text& warning);
    void reportMissing();
    Text dryRunSummary(const RunOutcome& outcome) const;
    void explainNotRun(const RunOutcome& outcome);
    void writeSummary(const RunOutcome& outcome, int code);

    // The positional arguments: [N] c|m skip|over [FOLDER [TARGET]]; the script number is left
    // out when the script comes from --line or --script-file, the folder when a folder list or
    // a file list does.
    std::size_t firstMode() const { return m_line.scriptFromOptions() ? 0 : 1; }
    Text positional(std::size_t index) const { return argument(m_line, firstMode() + index); }
    // Nothing moves: a dry run, or a plan written for later.
    bool preview() const { return m_line.dryRun || m_line.planOut.has_value(); }
    bool folderList() const {
        return m_line.foldersFile.has_value() || !m_line.folders.empty() ||
               m_line.filesFrom.has_value();
    }

    const CommandLine& m_line;
    FileSystem& m_fs;
    QuietPrompter m_prompter;
    TerminalProgress m_progress;
    const OutputLines m_out;
    const DataFolder m_folders;
    const Text m_settingsPath;
    const Text m_logPath;
    Session m_session;
    RunSettings m_settings;
    std::vector<Text> m_folderTexts;
    std::vector<MissingFile> m_missing;
    Text m_target;
    Text m_errors;                     // what is wrong with the arguments
    std::optional<PlanFile> m_applied; // --apply: the plan, read and checked
    bool m_planUnwritten = false;      // --plan-out could not write the plan
    int m_counts[kStatusCount] = {};   // files by fate
    int m_markCounts[kMarkCount] = {}; // files of a dry run by mark
};

int AutomaticRun::execute() {
    if (!m_line.error.empty()) {
        m_prompter.print(m_line.error);
        return kExitRejected;
    }
    if (m_line.version) {
        std::printf("vantor %s\n", kVersion);
        return kExitOk;
    }
    if (const auto code = checkOptions()) {
        return *code;
    }
    m_session.autoMode = true;
    applyLanguage();
    if (m_line.help) {
        std::fputs(toUtf8Lossless(m_session.messages.text(Message::CommandLineHelp)).c_str(),
                   stdout);
        std::fputc('\n', stdout);
        return kExitOk;
    }
    if (m_line.operators || m_line.macros) {
        return printReference();
    }
    if (!m_line.undo && !m_line.recover && !m_line.apply && !m_line.history) {
        if (const auto code = checkArguments()) {
            return *code;
        }
    }
    if (const auto code = recoverFirst()) {
        return *code;
    }
    if (m_line.history) {
        return listHistory();
    }
    if (m_line.undo) {
        return undoFromHistory();
    }
    if (m_line.apply) {
        const auto code = readPlan();
        return code ? *code : runAndReport();
    }
    if (const auto code = loadScript()) {
        return *code;
    }
    if (m_line.planOut && writesIntoFiles()) {
        m_prompter.print(U"--plan-out cannot hold what ChangeMP3 and DelMP3tag write into the "
                         U"files: run such a script without a plan");
        return kExitRejected;
    }
    readFolders();
    if (!m_errors.empty()) {
        m_prompter.print(trimRight(m_errors));
        return kExitRejected;
    }
    fillSettings();
    if (const auto code = applySort()) {
        return *code;
    }
    return runAndReport();
}

// Whether the script writes into the files it renames (tags), which a plan cannot hold.
bool AutomaticRun::writesIntoFiles() const {
    SilentPrompter silent;
    const CompiledScript script = CompileScript(m_session.script.lines, m_session.messages, silent);
    return std::any_of(script.records.begin(), script.records.end(), [](const auto& record) {
        return record.code == static_cast<std::uint8_t>(OperatorKind::ChangeMp3) ||
               record.code == static_cast<std::uint8_t>(OperatorKind::DelMp3Tag);
    });
}

// Options that cannot go together, and values that cannot be used.
std::optional<int> AutomaticRun::checkOptions() {
    Text problem;
    if (m_line.quiet && m_line.verbose) {
        problem = U"--quiet and --verbose cannot go together";
    } else if (m_line.mask && trim(*m_line.mask).empty()) {
        problem = U"--mask is empty: give one or more masks separated by commas, such as "
                  U"--mask '*.jpg, *.png'";
    } else if (m_line.filesFrom && (m_line.foldersFile || !m_line.folders.empty() ||
                                    m_line.nested || m_line.renameFolders)) {
        problem = U"--files-from names the files itself: it cannot go with --folders, folders "
                  U"after --, --nested or --rename-folders";
    } else if (m_line.apply &&
               (!m_line.positional.empty() || m_line.scriptFromOptions() || m_line.mask ||
                m_line.sort || m_line.sortParam || m_line.foldersFile || m_line.filesFrom ||
                !m_line.folders.empty() || m_line.nested || m_line.renameFolders ||
                m_line.planOut || m_line.dryRun)) {
        problem = U"--apply carries out the plan as it stands: it takes no script, folders, "
                  U"masks, sort or other arguments";
    } else if (m_line.planOut && m_line.renameFolders) {
        problem = U"--plan-out writes plans of files, not of --rename-folders";
    }
    if (problem.empty()) {
        return std::nullopt;
    }
    m_prompter.print(problem + U" (see vantor --help)");
    return kExitRejected;
}

// c|m and skip|over, and nothing after the target folder; checked before anything moves.
std::optional<int> AutomaticRun::checkArguments() {
    Text problems;
    const auto copy = CopyModeFrom(positional(0));
    if (!copy) {
        problems += (positional(0).empty() ? U"copy or move is missing"
                                           : U"\"" + positional(0) + U"\" is not copy or move") +
                    U": give c or copy (also с) to copy, m or move (also м) to move, in any "
                    U"letter case\n";
    }
    const auto over = OverwriteFrom(positional(1));
    if (!over) {
        problems += (positional(1).empty() ? U"the conflict rule is missing"
                                           : U"\"" + positional(1) + U"\" is no conflict rule") +
                    U": give skip to keep a file that holds the new name or over to write over "
                    U"it, in any letter case\n";
    }
    const std::size_t most = firstMode() + (folderList() ? 3 : 4);
    if (m_line.positional.size() > most) {
        problems += U"unexpected argument \"" + m_line.positional[most] +
                    U"\" after the target folder \"" + m_line.positional[most - 1] +
                    U"\" (several folders go after --)\n";
    }
    if (!problems.empty()) {
        m_prompter.print(trimRight(problems));
        return kExitRejected;
    }
    m_settings.move = !*copy;
    m_session.overwriteAnswer = *over;
    m_session.answerForAll = true;
    return std::nullopt;
}

void AutomaticRun::applyLanguage() {
    if (const auto language = LanguageFileFor(m_folders, m_fs)) {
        LanguageFile(*language, m_fs).ApplyLanguage(m_session.messages);
    }
}

// --operators [KEYWORD] and --macros, in the interface language.
int AutomaticRun::printReference() {
    const auto text = ReferenceForCommandLine(m_line.operators, argument(m_line, 0), m_line.macros,
                                              interfaceLanguage(LanguageFileFor(m_folders, m_fs)));
    if (!text) {
        m_prompter.print(U"unknown operator " + argument(m_line, 0) +
                         U" (vantor --operators lists them)");
        return kExitRejected;
    }
    std::fputs(toUtf8Lossless(*text).c_str(), stdout);
    return kExitOk;
}

// A run that was interrupted is finished before anything else; --recover does only that.
std::optional<int> AutomaticRun::recoverFirst() {
    const RecoveryReport recovered = RecoverInterruptedRun(m_fs, m_logPath);
    if (recovered.found) {
        m_prompter.print(RecoveryMessage(recovered, m_session.messages));
    }
    if (!m_line.recover) {
        return std::nullopt;
    }
    const bool clean = recovered.error.empty() && recovered.lost.empty() && !recovered.busy;
    return !recovered.found || clean ? kExitOk : kExitNotCompleted;
}

// Local date and time of a moment of the history, "2026-12-25 14:03:09".
Text historyTime(std::int64_t when) {
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm local{};
    char text[32] = "";
    if (::localtime_r(&t, &local) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    }
    return fromAscii(text);
}

const char* historyModeName(HistoryMode mode) {
    switch (mode) {
    case HistoryMode::Copy:
        return "copy";
    case HistoryMode::Folders:
        return "folders";
    case HistoryMode::Move:
        break;
    }
    return "move";
}

// --history: the runs of the undo history, newest first: number, date and time, folder, files
// changed, and whether undone; with --json a line of JSON a run.
int AutomaticRun::listHistory() {
    UndoHistory history(m_fs, m_logPath);
    const UndoHistory::Listing listing = history.list();
    for (const auto& [path, defect] : listing.skipped) {
        m_prompter.print(HistoryDefectMessage(m_session.messages, path, defect));
    }
    for (const HistoryEntry& run : listing.runs) {
        const HistoryHeader& h = run.header;
        const Text folder = h.folders.empty() ? Text() : h.folders.front();
        if (m_line.json) {
            std::string folders;
            for (const Text& f : h.folders) {
                folders += (folders.empty() ? "" : ",") + JsonString(f);
            }
            OutputLines::raw("{\"run\":" + std::to_string(h.number) +
                             ",\"started\":" + JsonString(historyTime(h.started)) +
                             ",\"started_unix\":" + std::to_string(h.started) + ",\"mode\":\"" +
                             historyModeName(h.mode) + "\",\"folders\":[" + folders +
                             "],\"target\":" + JsonString(h.target) + ",\"script\":" +
                             JsonString(h.scriptName) + ",\"files\":" + std::to_string(run.items) +
                             ",\"stopped\":" + (run.stopped ? "true" : "false") +
                             ",\"undone\":" + (run.undone ? "true" : "false") + "}");
            continue;
        }
        Text line = toText(h.number) + U"  " + historyTime(h.started) + U"  " + folder;
        if (h.folders.size() > 1) {
            line += U" (+" + toText(static_cast<std::int64_t>(h.folders.size() - 1)) + U")";
        }
        line += U"  " + toText(static_cast<std::int64_t>(run.items)) +
                (run.items == 1 ? U" file" : U" files");
        if (run.stopped) {
            line += U"  stopped";
        }
        if (run.undone) {
            line += U"  undone";
        }
        m_out.text(line);
    }
    std::fflush(stdout);
    return listing.skipped.empty() ? kExitOk : kExitSomeFailed;
}

// --undo [N]: the newest run of the history not undone yet, or run N, checked item by item and
// undone; with --dry-run the reversal is shown and nothing moves.
int AutomaticRun::undoFromHistory() {
    UndoOptions options;
    options.dryRun = m_line.dryRun;
    if (!m_line.positional.empty()) {
        const Text& word = m_line.positional.front();
        const std::int32_t number = parseInt32Or(word, -1);
        if (number < 1 || m_line.positional.size() > 1) {
            m_prompter.print(U"--undo takes the number of a run of vantor --history, not \"" +
                             m_line.positional.back() + U"\"");
            return kExitRejected;
        }
        options.number = number;
    } else if (const auto listing = UndoHistory(m_fs, m_logPath).list();
               listing.runs.empty() && listing.skipped.empty() && !m_line.dryRun) {
        return rollBack(); // an undo log from before the history
    }
    const UndoOutcome outcome =
        UndoHistoryRun(m_fs, m_prompter, m_session.messages, m_logPath, options);
    for (const auto& [path, defect] : outcome.skipped) {
        m_prompter.print(HistoryDefectMessage(m_session.messages, path, defect));
    }
    switch (outcome.status) {
    case UndoOutcome::Status::NothingToUndo:
        m_prompter.print(m_session.messages.text(Message::NothingToUndo));
        return kExitNotCompleted;
    case UndoOutcome::Status::Unreadable:
        return kExitRejected;
    case UndoOutcome::Status::NoSuchRun:
        m_prompter.print(m_session.messages.format(
            Message::NoSuchRun, {toText(static_cast<std::int64_t>(outcome.number))}));
        return kExitRejected;
    case UndoOutcome::Status::AlreadyUndone:
        m_prompter.print(m_session.messages.format(Message::RunAlreadyUndone, {outcome.number}));
        return kExitRejected;
    case UndoOutcome::Status::Refused:
        m_prompter.print(outcome.error);
        return kExitNotCompleted;
    case UndoOutcome::Status::DryRun:
    case UndoOutcome::Status::Undone:
        break;
    }
    return reportUndo(outcome);
}

// What an undo carried out (or, with --dry-run, would carry out) moved and left.
int AutomaticRun::reportUndo(const UndoOutcome& outcome) {
    const bool dry = outcome.status == UndoOutcome::Status::DryRun;
    if (dry || m_line.verbose) {
        for (const UndoStep& step : outcome.steps) {
            m_out.text(step.tags ? U"tags of " + step.to + U" as before the run"
                       : step.item.kind == HistoryItem::Kind::Copy ? U"remove " + step.from
                                                                   : step.from + U" -> " + step.to);
        }
    }
    if (!outcome.left.empty()) {
        Text list;
        for (const UndoLeft& left : outcome.left) {
            list += left.path + U": " + UndoObstacleText(m_session.messages, left.why) + U"\n";
        }
        m_prompter.print(m_session.messages.format(
            Message::UndoLeftList, {static_cast<long long>(outcome.left.size()), trimRight(list)}));
    }
    for (const RunFailure& failure : outcome.failures) {
        m_prompter.print(failure.path + U" -> " + failure.wanted + U": " +
                         fromUtf8Lossless(std::strerror(failure.error)));
    }
    if (dry) {
        if (!m_line.quiet) {
            m_prompter.print(
                U"dry run: undo of run " + toText(static_cast<std::int64_t>(outcome.number)) +
                U": " + toText(static_cast<std::int64_t>(outcome.steps.size())) + U" to undo, " +
                toText(static_cast<std::int64_t>(outcome.left.size())) + U" left");
        }
        std::fflush(stdout);
        return outcome.left.empty() ? kExitOk : kExitSomeFailed;
    }
    if (!outcome.error.empty()) {
        m_prompter.print(outcome.error);
    }
    if (!m_line.quiet) {
        m_prompter.print(
            m_session.messages.format(Message::RunUndone, {outcome.number, outcome.restored}));
    }
    std::fflush(stdout);
    const bool clean = outcome.left.empty() && outcome.failures.empty() && outcome.error.empty();
    return clean ? kExitOk : kExitSomeFailed;
}

int AutomaticRun::rollBack() {
    m_prompter.answerQuestionsWith(true);
    const RollbackOutcome outcome = RollBackRun(m_session, m_prompter, m_progress, m_fs, m_logPath);
    if (!outcome.error.empty()) {
        m_prompter.print(outcome.error);
        return kExitNotCompleted;
    }
    if (outcome.logMissing) {
        return kExitNotCompleted;
    }
    for (const auto& failure : outcome.failures) {
        m_prompter.print(failure.path + U" -> " + failure.wanted + U": " +
                         fromUtf8Lossless(std::strerror(failure.error)));
    }
    return outcome.failures.empty() && outcome.skipped == 0 ? kExitOk : kExitSomeFailed;
}

// The script's lines into the session: from the options, or the stored script of the number.
std::optional<int> AutomaticRun::loadScript() {
    if (!m_line.scriptFromOptions()) {
        return scriptFromStore();
    }
    scriptFromOptions();
    return std::nullopt;
}

void AutomaticRun::scriptFromOptions() {
    if (m_line.scriptFile) {
        const std::int32_t which = m_line.scriptIndex ? parseInt32Or(*m_line.scriptIndex, -1) : 1;
        Text error;
        if (which < 1) {
            m_errors =
                m_session.messages.format(Message::WrongScriptNumber, {*m_line.scriptIndex}) +
                U"\n\n";
        } else if (auto lines =
                       ScriptFromFile(*m_line.scriptFile, which, m_fs, error, m_session.messages)) {
            m_session.script.lines = *lines;
        } else {
            m_errors = error + U"\n\n";
        }
    }
    // Lines typed on the shell may be in the loose form.
    for (const Text& typed : m_line.lines) {
        Text error;
        if (const auto line = LineInColumns(typed, error)) {
            m_session.script.lines.push_back(*line);
        } else {
            m_errors += error + U"\n";
        }
    }
}

std::optional<int> AutomaticRun::scriptFromStore() {
    InstallSampleScripts(m_folders, m_fs);
    ScriptStore store(m_settingsPath, m_session.script, m_session.messages, m_prompter, m_fs);
    // A settings file that cannot be used says so, rather than that no script has the number.
    if (const auto problem = store.settingsProblem()) {
        m_prompter.print(*problem);
        return kExitNotCompleted;
    }
    try {
        store.loadScriptList();
    } catch (const std::exception& error) {
        m_prompter.print(fromUtf8Lossless(error.what()));
    }
    const std::int32_t number = parseInt32Or(argument(m_line, 0), -1);
    if (number < 1 || static_cast<std::size_t>(number) > m_session.script.names.size()) {
        m_errors =
            m_session.messages.format(Message::WrongScriptNumber, {argument(m_line, 0)}) + U"\n\n";
        return std::nullopt;
    }
    try {
        store.selectScript(number - 1);
    } catch (const std::exception& error) {
        m_prompter.print(fromUtf8Lossless(error.what()));
        return kExitNotCompleted;
    }
    return std::nullopt;
}

// The folders the run takes and its target; a folder that does not exist is an error.
void AutomaticRun::readFolders() {
    if (m_line.filesFrom) {
        readFileList(*m_line.filesFrom);
        m_target = positional(2);
        return;
    }
    if (m_line.foldersFile) {
        readFolderList(*m_line.foldersFile);
    }
    m_folderTexts.insert(m_folderTexts.end(), m_line.folders.begin(), m_line.folders.end());
    if (folderList()) {
        for (const Text& folder : m_folderTexts) {
            if (!m_fs.isFolder(folder)) {
                m_errors += m_session.messages.format(Message::FolderNotFound, {folder}) + U"\n";
            }
        }
        m_target = positional(2);
        return;
    }
    const Text folder = positional(2);
    if (!m_fs.isFolder(folder)) {
        m_errors += m_session.messages.format(Message::FolderNotFound, {folder});
    }
    m_settings.dir1 = folder;
    m_folderTexts.push_back(folder);
    m_target = positional(3);
}

// The file of --folders: one folder a line, blank lines passed over.
void AutomaticRun::readFolderList(const Text& path) {
    const auto content = readList(path, m_fs);
    if (!content) {
        m_errors += formatMessage(U"Cannot open file %s", {path}) + U"\n";
        return;
    }
    for (Text& folder : ParseFolderList(*content, m_line.nulSeparated)) {
        m_folderTexts.push_back(std::move(folder));
    }
}

// The file of --files-from: the files, grouped by folder; a file that is not there is reported
// and left out.
void AutomaticRun::readFileList(const Text& path) {
    const auto content = readList(path, m_fs);
    if (!content) {
        m_errors += formatMessage(U"Cannot open file %s", {path}) + U"\n";
        return;
    }
    std::vector<Text> present;
    for (Text& file : ParseFileList(*content, m_line.nulSeparated)) {
        const auto info = m_fs.stat(file);
        if (!info || info->isFolder) {
            m_missing.push_back({std::move(file), info ? EISDIR : ENOENT});
        } else {
            present.push_back(std::move(file));
        }
    }
    for (ListedFolder& listed : GroupByFolder(present)) {
        m_settings.onlyFiles.emplace(
            listed.folder, std::unordered_set<Text>(listed.names.begin(), listed.names.end()));
        m_folderTexts.push_back(std::move(listed.folder));
    }
}

void AutomaticRun::fillSettings() {
    if (m_line.planOut) {
        makeAbsolute();
    }
    if (m_line.nested) {
        std::vector<Text> withNested;
        for (const Text& folder : m_folderTexts) {
            withNested.push_back(withTrailingSlash(folder));
            for (Text& inner : ScanFolder(folder, true, m_fs)) {
                withNested.push_back(withTrailingSlash(inner));
            }
        }
        m_folderTexts = std::move(withNested);
    }
    m_settings.singleFolder = !folderList() && !m_line.nested && !m_line.renameFolders;
    for (const Text& folder : m_folderTexts) {
        m_settings.folderList.push_back(withTrailingSlash(folder));
    }
    m_settings.intoTarget = !m_target.empty();
    m_settings.dir2 = m_target;
    m_settings.renameFolders = m_line.renameFolders;
    if (m_line.mask) {
        m_settings.masks = *m_line.mask;
    }
}

// A plan file names its folders from the root, so that it holds wherever it is applied.
void AutomaticRun::makeAbsolute() {
    const auto absolute = [](const Text& path) {
        if (path.empty() || path.front() == U'/') {
            return path;
        }
        std::string cwd(4096, '\0');
        if (::getcwd(cwd.data(), cwd.size()) == nullptr) {
            return path;
        }
        return withTrailingSlash(fromUtf8Lossless(cwd.c_str())) + path;
    };
    for (Text& folder : m_folderTexts) {
        folder = absolute(folder);
    }
    m_settings.dir1 = absolute(m_settings.dir1);
    m_target = absolute(m_target);
    std::unordered_map<Text, std::unordered_set<Text>> onlyFiles;
    for (auto& [folder, names] : m_settings.onlyFiles) {
        onlyFiles.emplace(absolute(folder), std::move(names));
    }
    m_settings.onlyFiles = std::move(onlyFiles);
}

std::optional<int> AutomaticRun::applySort() {
    if (m_line.sort) {
        const auto sortMode = SortModeFrom(*m_line.sort);
        if (!sortMode) {
            m_prompter.print(U"unknown sort mode " + *m_line.sort + U" (see vantor --help)");
            return kExitRejected;
        }
        SelectSortMode(m_session.sort, *sortMode);
    }
    if (m_line.sortParam && !ApplySortParam(m_session.sort, *m_line.sortParam)) {
        m_prompter.print(U"--sort-param " + *m_line.sortParam +
                         U" does not fit the sort mode (see vantor --help)");
        return kExitRejected;
    }
    return std::nullopt;
}

int AutomaticRun::runAndReport() {
    const Text settingsPath = m_settingsPath;
    RunEnvironment env{
        m_prompter,
        m_fs,
        m_progress,
        m_folders.data(),
        m_logPath,
        SortContext{m_fs, [settingsPath, &fs = m_fs] { return ReadMonthNames(settingsPath, fs); }},
        {}};
    env.events = [this](const RunEvent& event) { tellFile(event); };
    reportMissing();
    const RunOutcome outcome = runOnce(env);
    if (!outcome.error.empty()) {
        m_prompter.print(outcome.error);
    }
    explainNotRun(outcome);
    int code = exitCodeFor(outcome);
    if (outcome.recordFailed) {
        code = std::max(code, static_cast<int>(kExitSomeFailed));
    }
    if (code == kExitOk && !m_missing.empty()) {
        code = kExitSomeFailed;
    }
    if (m_planUnwritten) {
        code = std::max(code, static_cast<int>(kExitNotCompleted));
    }
    if (m_line.json) {
        writeSummary(outcome, code);
    } else if (preview() && !m_line.quiet) {
        m_prompter.print(dryRunSummary(outcome));
    }
    if (m_line.done && code == kExitOk && outcome.processed > 0 && !preview()) {
        m_prompter.print(m_session.messages.text(Message::RenameDone));
    }
    std::fflush(stdout);
    return code;
}

// The run itself: a plan made before carried out, a dry run (whose plan --plan-out writes), or
// a run.
RunOutcome AutomaticRun::runOnce(RunEnvironment& env) {
    if (m_applied) {
        return ApplyRunPlan(m_session, m_settings, m_applied->plan, env);
    }
    if (m_line.filesFrom && m_settings.folderList.empty()) {
        RunOutcome none; // nothing listed is there
        none.notRunReason = RunOutcome::NotRunReason::NoFiles;
        return none;
    }
    if (!preview()) {
        return RunBatch(m_session, m_settings, env);
    }
    RunPlan plan;
    RunOutcome outcome = dryRun(env, m_line.planOut ? &plan : nullptr);
    if (m_line.planOut) {
        writePlan(plan);
    }
    return outcome;
}

// --plan-out: the plan of a run that would take place, with every source's inode, size and
// modification time.
void AutomaticRun::writePlan(const RunPlan& plan) {
    const Text& path = *m_line.planOut;
    m_planUnwritten = true;
    if (plan.outcome.status != RunOutcome::Status::Completed) {
        m_prompter.print(U"no plan written to " + path + U": the run would not take place");
        return;
    }
    if (const FsResult written = m_fs.writeFileAtomic(path, PlanFileText(plan, m_settings.move));
        !written) {
        m_prompter.print(U"cannot write the plan " + path + U": " +
                         fromUtf8Lossless(std::strerror(written.error)));
        return;
    }
    m_planUnwritten = false;
}

// What stands in the way of a plan, as a line.
Text obstacleText(const PlanObstacle& obstacle) {
    switch (obstacle.kind) {
    case PlanObstacle::Kind::SourceGone:
        return U"gone since the plan: " + obstacle.path;
    case PlanObstacle::Kind::SourceChanged:
        return U"changed since the plan: " + obstacle.path;
    case PlanObstacle::Kind::NameTaken:
        break;
    }
    return U"taken since the plan: " + obstacle.path;
}

// --apply: the plan file read and checked against the folders before anything moves.
std::optional<int> AutomaticRun::readPlan() {
    const Text& path = *m_line.apply;
    FsResult read;
    const auto bytes = m_fs.readFile(path, &read);
    Text error;
    if (!bytes) {
        error = fromUtf8Lossless(std::strerror(read.error));
    } else if (auto file = ReadPlanFile(*bytes, error)) {
        m_applied = std::move(*file);
    }
    if (!m_applied) {
        m_prompter.print(U"the plan " + path + U" is refused, nothing moved: " + error);
        return kExitRejected;
    }
    const std::vector<PlanObstacle> obstacles = FindPlanObstacles(m_applied->plan, m_fs);
    for (std::size_t i = 0; i < obstacles.size() && i < 20; ++i) {
        m_prompter.print(obstacleText(obstacles[i]));
    }
    if (!obstacles.empty()) {
        m_prompter.print(U"the plan " + path + U" is refused, nothing moved: " +
                         toText(static_cast<std::int64_t>(obstacles.size())) +
                         U" of its files and names changed since it was made");
        return kExitRejected;
    }
    m_settings.move = m_applied->move;
    return std::nullopt;
}

// What the run would do, a line a file: "old -> new" with its marks (a file that keeps its name
// only with --verbose or a mark), or with --json the file's JSON line.
RunOutcome AutomaticRun::dryRun(RunEnvironment& env, RunPlan* plan) {
    const PlanOptions options{true, plan != nullptr, nullptr};
    return DryRun(
        m_session, m_settings, env,
        [this](const DryRunLine& line) {
            const RunEvent::Kind kind = dryRunKind(line);
            warnAbout(line.oldPath, line.warning);
            for (int bit = 0; bit < kMarkCount; ++bit) {
                m_markCounts[bit] += (line.marks >> bit) & 1;
            }
            if (m_line.json) {
                RunEvent event{kind, line.oldPath, line.newPath, line.error, line.reason};
                event.warning = line.warning;
                std::string marks;
                for (const char* word : MarkWords(line.marks)) {
                    marks += std::string(marks.empty() ? "" : ",") + "\"" + word + "\"";
                }
                ++m_counts[static_cast<int>(event.kind)];
                OutputLines::raw(
                    JsonFileLine(event, true, marks.empty() ? "" : ",\"marks\":[" + marks + "]"));
                return;
            }
            ++m_counts[static_cast<int>(kind)];
            if (m_line.verbose || kind != RunEvent::Kind::Unchanged || line.marks != 0 ||
                !line.warning.empty()) {
                m_out.text(DryRunText(line));
            }
        },
        options, plan);
}

// What became of a file: counted, and written as a JSON line, or with --verbose when it was
// renamed or copied.
void AutomaticRun::tellFile(const RunEvent& event) {
    ++m_counts[static_cast<int>(event.kind)];
    warnAbout(event);
    if (m_line.json) {
        OutputLines::raw(JsonFileLine(event, preview()));
    } else if (m_line.verbose &&
               (event.kind == RunEvent::Kind::Renamed || event.kind == RunEvent::Kind::Copied)) {
        m_out.text(event.oldPath + U" -> " + event.newPath);
    }
}

// A warning about a file (a reader could not read it) on standard error, a line naming the file;
// not with --quiet. A warning is no failure: the file was named all the same.
void AutomaticRun::warnAbout(const RunEvent& event) {
    warnAbout(event.oldPath, event.warning);
}

void AutomaticRun::warnAbout(const Text& path, const Text& warning) {
    if (!warning.empty()) {
        m_prompter.message(MessageKind::Warning, path + U": " + warning);
    }
}

// The listed files that are not there: a message each, and they count as failed.
void AutomaticRun::reportMissing() {
    for (const MissingFile& missing : m_missing) {
        m_prompter.print((missing.error == EISDIR ? U"not a file: " : U"no such file: ") +
                         missing.path);
        tellFile({RunEvent::Kind::Failed, missing.path, missing.path, missing.error});
    }
}

// The last line of a dry run: how many files would get each fate, and the marks.
Text AutomaticRun::dryRunSummary(const RunOutcome& outcome) const {
    Text text = U"dry run";
    if (outcome.status != RunOutcome::Status::Completed) {
        text += U" (" + fromAscii(statusName(outcome)) + U")";
    }
    text += U": " + toText(outcome.processed) + (outcome.processed == 1 ? U" file" : U" files");
    Text fates;
    for (int kind = 0; kind < kStatusCount; ++kind) {
        if (m_counts[kind] != 0) {
            fates += (fates.empty() ? U": " : U", ") + toText(m_counts[kind]) + U" " +
                     fromAscii(StatusWord(static_cast<RunEvent::Kind>(kind)));
        }
    }
    Text marks;
    for (int bit = 0; bit < kMarkCount; ++bit) {
        if (m_markCounts[bit] != 0) {
            marks += (marks.empty() ? U"; marked " : U", ") + toText(m_markCounts[bit]) + U" " +
                     fromAscii(kMarkNames[bit]);
        }
    }
    return text + fates + marks;
}

// Why a run did not take place, where the run itself does not say it.
void AutomaticRun::explainNotRun(const RunOutcome& outcome) {
    if (outcome.status != RunOutcome::Status::NotRun) {
        return;
    }
    if (outcome.notRunReason == RunOutcome::NotRunReason::NoMasks) {
        m_prompter.print(U"the mask text \"" + m_settings.masks + U"\" holds no mask");
    }
    if (outcome.notRunReason == RunOutcome::NotRunReason::CompileError && !m_line.quiet) {
        SilentPrompter silent;
        const CompiledScript script =
            CompileScript(m_session.script.lines, m_session.messages, silent);
        if (script.failedLine && *script.failedLine < m_session.script.lines.size()) {
            const KeywordGuess guess = NearestKeyword(m_session.script.lines[*script.failedLine]);
            m_prompter.print(guess.read.empty()
                                 ? U"the line has no keyword; the nearest is " + guess.nearest
                                 : U"the keyword read is \"" + guess.read +
                                       U"\"; the nearest known keyword is " + guess.nearest);
        }
    }
}

void AutomaticRun::writeSummary(const RunOutcome& outcome, int code) {
    std::string summary = "{\"summary\":{\"status\":\"" + std::string(statusName(outcome)) +
                          "\",\"processed\":" + std::to_string(outcome.processed);
    for (int kind = 0; kind < kStatusCount; ++kind) {
        summary += ",\"" + std::string(StatusWord(static_cast<RunEvent::Kind>(kind))) +
                   "\":" + std::to_string(m_counts[kind]);
    }
    summary += ",\"exit\":" + std::to_string(code);
    if (preview()) {
        summary += ",\"dry_run\":true,\"marks\":{";
        for (int bit = 0; bit < kMarkCount; ++bit) {
            summary += std::string(bit == 0 ? "" : ",") + "\"" + kMarkNames[bit] +
                       "\":" + std::to_string(m_markCounts[bit]);
        }
        summary += "}";
    }
    if (!outcome.error.empty()) {
        summary += ",\"error\":" + JsonString(outcome.error);
    }
    OutputLines::raw(summary + "}}");
}

} // namespace

int RunAutomatic(const CommandLine& line, FileSystem& fs) {
    return AutomaticRun(line, fs).execute();
}

} // namespace vantor
