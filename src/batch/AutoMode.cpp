#include "batch/AutoMode.h"

#include "batch/AutoPrompter.h"
#include "batch/BatchRun.h"
#include "batch/DryRun.h"
#include "batch/Recovery.h"
#include "batch/Rollback.h"
#include "batch/Session.h"
#include "platform/CaseMapping.h"
#include "platform/DataFolder.h"
#include "storage/LanguageFile.h"
#include "storage/ScriptStore.h"
#include "storage/TIniFile32.h"

#include <cstdio>
#include <cstring>

#ifndef VANTOR_VERSION
#define VANTOR_VERSION "0.1.0"
#endif

namespace vantor {

namespace {

constexpr char32_t kHelp[] =
    U"Usage:\n"
    U"  vantor                         open the window\n"
    U"  vantor FOLDER                  open the window with FOLDER as the single folder\n"
    U"  vantor N c|m skip|over FOLDER [TARGET]\n"
    U"                                 run stored script N over FOLDER without a window:\n"
    U"                                 c copies, m moves (renames); over overwrites taken\n"
    U"                                 names, skip keeps them; with TARGET the files go there\n"
    U"Options:\n"
    U"  --dry-run   print 'old -> new' for every file the run would take; rename nothing\n"
    U"  --undo      roll the last run back from its undo log\n"
    U"  --recover   finish a run that was interrupted (also done at every start)\n"
    U"  --help      this text\n"
    U"  --version   the program's version\n"
    U"Exit codes: 0 done, 1 arguments rejected, 2 some files could not be renamed,\n"
    U"3 the run did not run or was stopped.\n"
    U"Files: VANTOR_HOME, else ~/.config/vantor, holds Vantor.ini; the undo log is in\n"
    U"~/.local/state/vantor (or VANTOR_HOME).\n";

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

MonthNames readMonthNames(const Text& settingsPath) {
    MonthNames names = DefaultMonthNames();
    try {
        TIniFile32 ini(settingsPath);
        ini.setWriteBack(false);
        for (std::size_t i = 0; i < names.size(); ++i) {
            names[i] = ini.ReadString(U"Month", U"Month" + toText(static_cast<long long>(i + 1)),
                                      names[i]);
        }
    } catch (const std::exception&) {
        // An unreadable settings file leaves the defaults.
    }
    return names;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<Text>& arguments) {
    CommandLine line;
    for (const Text& a : arguments) {
        if (a.size() > 2 && a.compare(0, 2, U"--") == 0) {
            if (a == U"--dry-run") {
                line.dryRun = true;
            } else if (a == U"--undo") {
                line.undo = true;
            } else if (a == U"--help") {
                line.help = true;
            } else if (a == U"--version") {
                line.version = true;
            } else if (a == U"--recover") {
                line.recover = true;
            } else if (line.unknownOption.empty()) {
                line.unknownOption = a;
            }
            continue;
        }
        line.positional.push_back(a);
    }
    return line;
}

bool IsAutomatic(const CommandLine& line) {
    return line.positional.size() >= 2 || line.dryRun || line.undo || line.help || line.version ||
           line.recover || !line.unknownOption.empty();
}

int RunAutomatic(const CommandLine& line) {
    AutoPrompter prompter;
    TerminalProgress progress;
    prompter.setProgressLine(&progress);
    FileSystem& fs = PosixFileSystem::instance();

    if (!line.unknownOption.empty()) {
        prompter.print(U"vantor: unknown option " + line.unknownOption + U" (see vantor --help)");
        return kExitRejected;
    }
    if (line.help) {
        std::fputs(toUtf8Lossless(kHelp).c_str(), stdout);
        return kExitOk;
    }
    if (line.version) {
        std::printf("vantor %s\n", VANTOR_VERSION);
        return kExitOk;
    }

    const DataFolder folders = DataFolder::fromEnvironment(executableFolder());
    const Text settingsPath = folders.dataFile(U"Vantor.ini");
    const Text logPath = folders.stateFile(U"vantor.log");

    Session session;
    session.autoMode = true;
    LanguageFile(folders.dataFile(U"Vantor.lng"), fs).ApplyLanguage(session.messages);

    // A run that was interrupted is finished before anything else.
    const RecoveryReport recovered = RecoverInterruptedRun(fs, logPath);
    if (recovered.found) {
        prompter.print(RecoveryMessage(recovered, session.messages));
    }
    if (line.recover) {
        return !recovered.found || (recovered.error.empty() && recovered.lost.empty() &&
                                    !recovered.busy)
                   ? kExitOk
                   : kExitNotCompleted;
    }

    if (line.undo) {
        prompter.answerQuestionsWith(true);
        const RollbackOutcome outcome = Button3Click(session, prompter, progress, fs, logPath);
        if (!outcome.error.empty()) {
            prompter.print(outcome.error);
            return kExitNotCompleted;
        }
        if (outcome.logMissing) {
            return kExitNotCompleted;
        }
        for (const auto& failure : outcome.failures) {
            prompter.print(failure.path + U" -> " + failure.wanted + U": " +
                           fromUtf8Lossless(std::strerror(failure.error)));
        }
        return outcome.failures.empty() && outcome.skipped == 0 ? kExitOk : kExitSomeFailed;
    }

    ScriptStore store(settingsPath, session.script, session.messages, prompter, fs);
    try {
        store.loadScriptList();
    } catch (const std::exception& error) {
        prompter.print(fromUtf8Lossless(error.what()));
    }

    Text errors;
    const std::int32_t number = parseInt32Or(argument(line, 0), -1);
    if (number < 1 || static_cast<std::size_t>(number) > session.script.names.size()) {
        errors = session.messages.format(41, {argument(line, 0)}) + U"\n\n";
    }
    const Text mode = toLower(argument(line, 1));
    const Text folder = argument(line, 3);
    if (!fs.isFolder(folder)) {
        errors += session.messages.format(42, {folder});
    }
    if (!errors.empty()) {
        prompter.print(errors);
        return kExitRejected;
    }

    RunSettings settings;
    settings.move = !(mode == U"c" || mode == U"с");
    session.overwriteAnswer = toLower(argument(line, 2)) == U"over";
    session.answerForAll = true;
    const Text target = argument(line, 4);
    settings.intoTarget = !target.empty();
    settings.dir2 = target;
    try {
        store.selectScript(number - 1);
    } catch (const std::exception& error) {
        prompter.print(fromUtf8Lossless(error.what()));
        return kExitNotCompleted;
    }
    settings.singleFolder = true;
    settings.dir1 = folder;

    RunEnvironment env{prompter,
                       fs,
                       progress,
                       folders.data(),
                       logPath,
                       SortContext{fs, [settingsPath] { return readMonthNames(settingsPath); }}};
    RunOutcome outcome;
    if (line.dryRun) {
        outcome = DryRun(session, settings, env, [&](const Text& from, const Text& to) {
            const std::string text = toUtf8Lossless(from + U" -> " + to);
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fputc('\n', stdout);
        });
        std::fflush(stdout);
    } else {
        outcome = Button2Click(session, settings, env);
    }
    if (!outcome.error.empty()) {
        prompter.print(outcome.error);
    }
    return exitCodeFor(outcome);
}

} // namespace vantor
