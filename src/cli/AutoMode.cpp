#include "cli/AutoMode.h"

#include "batch/BatchRun.h"
#include "batch/Recovery.h"
#include "batch/Rollback.h"
#include "batch/Session.h"
#include "cli/AutoPrompter.h"
#include "cli/DryRun.h"
#include "collect/FileCollection.h"
#include "models/MainSettings.h"
#include "platform/CaseMapping.h"
#include "platform/DataFolder.h"
#include "storage/LanguageChoice.h"
#include "storage/LanguageFile.h"
#include "storage/ScriptStore.h"
#include "storage/TIniFile32.h"
#include "vantor/Version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

} // namespace

CommandLine ParseCommandLine(const std::vector<Text>& arguments) {
    CommandLine line;
    auto take = [&](std::size_t& i, const Text& name) -> std::optional<Text> {
        if (i + 1 >= arguments.size()) {
            if (line.error.empty()) {
                line.error = U"vantor: " + name + U" needs a value (see vantor --help)";
            }
            return std::nullopt;
        }
        return arguments[++i];
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Text& a = arguments[i];
        if (a == U"--") {
            line.folders.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                arguments.end());
            break;
        }
        if (a.size() <= 2 || a.compare(0, 2, U"--") != 0) {
            line.positional.push_back(a);
            continue;
        }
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
        } else if (a == U"--nested") {
            line.nested = true;
        } else if (a == U"--rename-folders") {
            line.renameFolders = true;
        } else if (a == U"--done") {
            line.done = true;
        } else if (a == U"--json") {
            line.json = true;
        } else if (a == U"--quiet") {
            line.quiet = true;
        } else if (a == U"--verbose") {
            line.verbose = true;
        } else if (a == U"--mask") {
            line.mask = take(i, a);
        } else if (a == U"--sort") {
            line.sort = take(i, a);
        } else if (a == U"--sort-param") {
            line.sortParam = take(i, a);
        } else if (a == U"--folders") {
            line.foldersFile = take(i, a);
        } else if (a == U"--script-file") {
            line.scriptFile = take(i, a);
        } else if (a == U"--script") {
            line.scriptIndex = take(i, a);
        } else if (a == U"--line") {
            if (auto value = take(i, a)) {
                line.lines.push_back(*value);
            }
        } else if (line.error.empty()) {
            line.error = U"vantor: unknown option " + a + U" (see vantor --help)";
        }
    }
    return line;
}

bool IsAutomatic(const CommandLine& line) {
    return line.positional.size() >= 2 || line.dryRun || line.undo || line.help || line.version ||
           line.recover || !line.error.empty() || line.mask || line.sort || line.sortParam ||
           line.foldersFile || !line.folders.empty() || line.nested || line.renameFolders ||
           line.done || line.scriptFile || line.scriptIndex || !line.lines.empty() || line.json ||
           line.quiet || line.verbose;
}

std::string JsonString(TextView text) {
    std::string out = "\"";
    char buffer[8];
    for (char32_t c : text) {
        switch (c) {
        case U'"':
            out += "\\\"";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || isRawByte(c)) {
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                out += buffer;
            } else {
                out += toUtf8Lossless(TextView(&c, 1));
            }
        }
    }
    out += "\"";
    return out;
}

namespace {

// The sort mode by number or by its English name.
std::optional<std::uint8_t> sortModeFrom(const Text& text) {
    static const char32_t* const kNames[] = {U"none",     U"name",     U"created",
                                             U"modified", U"accessed", U"size",
                                             U"number",   U"date",     U"exif"};
    const Text lower = asciiLower(text);
    for (std::uint8_t i = 0; i < 9; ++i) {
        if (lower == kNames[i] || lower == toText(i)) {
            return i;
        }
    }
    return std::nullopt;
}

// A date pattern such as "DDMMYYYY" or "YYYY-MM-DD": where the day, month and year stand.
bool applyDatePattern(SortState& sort, const Text& pattern) {
    auto run = [&](char32_t letter, std::int32_t& pos, std::int32_t& len) {
        const Text upper = toUpper(pattern);
        const std::size_t first = upper.find(letter);
        if (first == Text::npos) {
            return false;
        }
        std::size_t last = first;
        while (last + 1 < upper.size() && upper[last + 1] == letter) {
            ++last;
        }
        pos = static_cast<std::int32_t>(first + 1);
        len = static_cast<std::int32_t>(last - first + 1);
        return true;
    };
    return run(U'D', sort.dayPos, sort.dayLen) && run(U'M', sort.monthPos, sort.monthLen) &&
           run(U'Y', sort.yearPos, sort.yearLen);
}

std::optional<std::int32_t> exifFieldFrom(const Text& text) {
    static const char32_t* const kNames[] = {U"auto", U"datetime", U"original",  U"digitized",
                                             U"make", U"model",    U"copyright", U"comment"};
    const Text lower = asciiLower(text);
    for (std::int32_t i = 0; i < 8; ++i) {
        if (lower == kNames[i]) {
            return i;
        }
    }
    const auto n = parseInt32(text);
    if (n && *n >= 0 && *n <= 7) {
        return n;
    }
    return std::nullopt;
}

// The lines of script N of a script file (the import and export format).
std::optional<std::vector<Text>> scriptFromFile(const Text& path, int number, FileSystem& fs,
                                                Text& error, const MessageTable& messages) {
    if (!fs.isFile(path)) {
        error = formatMessage(U"Cannot open file %s", {path});
        return std::nullopt;
    }
    try {
        TIniFile32 ini(path, fs);
        ini.setWriteBack(false);
        if (ini.ReadString(U"Main", U"ScriptVer", U"") != U"2.0") {
            error = messages.text(Message::NotAScriptFile);
            return std::nullopt;
        }
        const Text section = U"Script" + toText(number);
        if (!ini.SectionExists(section)) {
            error = messages.format(Message::WrongScriptNumber, {toText(number)});
            return std::nullopt;
        }
        std::vector<Text> lines;
        for (int i = 1;; ++i) {
            const Text key = U"line" + toText(i);
            if (!ini.ValueExists(section, key)) {
                break;
            }
            lines.push_back(ini.ReadString(section, key, U""));
        }
        return lines;
    } catch (const std::exception& e) {
        error = fromUtf8Lossless(e.what());
        return std::nullopt;
    }
}

const char* eventName(RunEvent::Kind kind) {
    switch (kind) {
    case RunEvent::Kind::Renamed:
        return "renamed";
    case RunEvent::Kind::Unchanged:
        return "unchanged";
    case RunEvent::Kind::Kept:
        return "kept";
    case RunEvent::Kind::Failed:
        return "failed";
    case RunEvent::Kind::Copied:
        return "copied";
    }
    return "failed";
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

void writeOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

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

} // namespace

int RunAutomatic(const CommandLine& line) {
    QuietPrompter prompter;
    prompter.quiet = line.quiet;
    TerminalProgress progress;
    prompter.setProgressLine(&progress);
    FileSystem& fs = PosixFileSystem::instance();

    if (!line.error.empty()) {
        prompter.print(line.error);
        return kExitRejected;
    }
    if (line.version) {
        std::printf("vantor %s\n", kVersion);
        return kExitOk;
    }

    const DataFolder folders = DataFolder::fromEnvironment(executableFolder());
    const Text settingsPath = folders.dataFile(U"Vantor.ini");
    const Text logPath = folders.stateFile(U"vantor.log");

    Session session;
    session.autoMode = true;
    if (const auto language = LanguageFileFor(folders, fs)) {
        LanguageFile(*language, fs).ApplyLanguage(session.messages);
    }
    if (line.help) {
        std::fputs(toUtf8Lossless(session.messages.text(Message::CommandLineHelp)).c_str(), stdout);
        std::fputc('\n', stdout);
        return kExitOk;
    }

    // A run that was interrupted is finished before anything else.
    const RecoveryReport recovered = RecoverInterruptedRun(fs, logPath);
    if (recovered.found) {
        prompter.print(RecoveryMessage(recovered, session.messages));
    }
    if (line.recover) {
        return !recovered.found ||
                       (recovered.error.empty() && recovered.lost.empty() && !recovered.busy)
                   ? kExitOk
                   : kExitNotCompleted;
    }

    if (line.undo) {
        prompter.answerQuestionsWith(true);
        const RollbackOutcome outcome = RollBackRun(session, prompter, progress, fs, logPath);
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

    // Positional arguments: [N] c|m skip|over [FOLDER [TARGET]]; the script number is left out
    // when the script comes from --line or --script-file, the folder when a folder list does.
    const bool folderList = line.foldersFile.has_value() || !line.folders.empty();
    const std::size_t first = line.scriptFromOptions() ? 0 : 1;
    auto positional = [&](std::size_t index) { return argument(line, first + index); };

    Text errors;
    std::int32_t number = 0;
    if (line.scriptFromOptions()) {
        if (line.scriptFile) {
            const std::int32_t which = line.scriptIndex ? parseInt32Or(*line.scriptIndex, -1) : 1;
            Text error;
            if (which < 1) {
                errors = session.messages.format(Message::WrongScriptNumber, {*line.scriptIndex}) +
                         U"\n\n";
            } else if (auto lines =
                           scriptFromFile(*line.scriptFile, which, fs, error, session.messages)) {
                session.script.lines = *lines;
            } else {
                errors = error + U"\n\n";
            }
        }
        for (const Text& l : line.lines) {
            session.script.lines.push_back(l);
        }
    } else {
        ScriptStore store(settingsPath, session.script, session.messages, prompter, fs);
        try {
            store.loadScriptList();
        } catch (const std::exception& error) {
            prompter.print(fromUtf8Lossless(error.what()));
        }
        number = parseInt32Or(argument(line, 0), -1);
        if (number < 1 || static_cast<std::size_t>(number) > session.script.names.size()) {
            errors =
                session.messages.format(Message::WrongScriptNumber, {argument(line, 0)}) + U"\n\n";
        } else {
            try {
                store.selectScript(number - 1);
            } catch (const std::exception& error) {
                prompter.print(fromUtf8Lossless(error.what()));
                return kExitNotCompleted;
            }
        }
    }

    RunSettings settings;
    const Text mode = toLower(positional(0));
    settings.move = !(mode == U"c" || mode == U"с");
    session.overwriteAnswer = toLower(positional(1)) == U"over";
    session.answerForAll = true;

    std::vector<Text> folderTexts;
    if (line.foldersFile) {
        const auto content = fs.readFile(*line.foldersFile);
        if (!content) {
            errors += formatMessage(U"Cannot open file %s", {*line.foldersFile}) + U"\n";
        } else {
            const Text text = decodeTextFile(*content);
            std::size_t start = 0;
            while (start < text.size()) {
                std::size_t end = text.find(U'\n', start);
                if (end == Text::npos) {
                    end = text.size();
                }
                const Text folder = trimRight(text.substr(start, end - start));
                if (!folder.empty()) {
                    folderTexts.push_back(folder);
                }
                start = end + 1;
            }
        }
    }
    folderTexts.insert(folderTexts.end(), line.folders.begin(), line.folders.end());
    Text target;
    if (folderList) {
        for (const Text& folder : folderTexts) {
            if (!fs.isFolder(folder)) {
                errors += session.messages.format(Message::FolderNotFound, {folder}) + U"\n";
            }
        }
        target = positional(2);
    } else {
        const Text folder = positional(2);
        if (!fs.isFolder(folder)) {
            errors += session.messages.format(Message::FolderNotFound, {folder});
        }
        settings.dir1 = folder;
        folderTexts.push_back(folder);
        target = positional(3);
    }
    if (!errors.empty()) {
        prompter.print(trimRight(errors));
        return kExitRejected;
    }

    if (line.nested) {
        std::vector<Text> withNested;
        for (const Text& folder : folderTexts) {
            withNested.push_back(withTrailingSlash(folder));
            for (Text& inner : ScanFolder(folder, true, fs)) {
                withNested.push_back(withTrailingSlash(inner));
            }
        }
        folderTexts = std::move(withNested);
    }
    settings.singleFolder = !folderList && !line.nested && !line.renameFolders;
    for (const Text& folder : folderTexts) {
        settings.folderList.push_back(withTrailingSlash(folder));
    }
    settings.intoTarget = !target.empty();
    settings.dir2 = target;
    settings.renameFolders = line.renameFolders;
    if (line.mask) {
        settings.masks = *line.mask;
    }
    if (line.sort) {
        const auto sortMode = sortModeFrom(*line.sort);
        if (!sortMode) {
            prompter.print(U"vantor: unknown sort mode " + *line.sort + U" (see vantor --help)");
            return kExitRejected;
        }
        SelectSortMode(session.sort, *sortMode);
    }
    if (line.sortParam) {
        bool ok = true;
        switch (static_cast<SortMode>(session.sort.mode)) {
        case SortMode::Number:
            if (const auto n = parseInt32(*line.sortParam); n && *n >= -1) {
                session.sort.SortNumst = *n > 0 ? *n - 1 : *n; // 1-based position; -1 the last
            } else {
                ok = false;
            }
            break;
        case SortMode::Date:
            ok = applyDatePattern(session.sort, *line.sortParam);
            break;
        case SortMode::Exif:
            if (const auto field = exifFieldFrom(*line.sortParam)) {
                session.sort.SortNumst = *field;
            } else {
                ok = false;
            }
            break;
        default:
            ok = false;
        }
        if (!ok) {
            prompter.print(U"vantor: --sort-param " + *line.sortParam +
                           U" does not fit the sort mode (see vantor --help)");
            return kExitRejected;
        }
    }

    int counts[5] = {0, 0, 0, 0, 0};
    RunEnvironment env{
        prompter, fs,
        progress, folders.data(),
        logPath,  SortContext{fs, [settingsPath] { return ReadMonthNames(settingsPath); }},
        {}};
    if (line.json || line.verbose) {
        env.events = [&](const RunEvent& event) {
            ++counts[static_cast<int>(event.kind)];
            if (line.json) {
                std::string text = "{\"old\":" + JsonString(event.oldPath) +
                                   ",\"new\":" + JsonString(event.newPath) + ",\"status\":\"" +
                                   eventName(event.kind) + "\"";
                if (event.error != 0) {
                    text +=
                        ",\"error\":" + JsonString(fromUtf8Lossless(std::strerror(event.error)));
                }
                writeOut(text + "}");
            } else if (event.kind == RunEvent::Kind::Renamed ||
                       event.kind == RunEvent::Kind::Copied) {
                writeOut(toUtf8Lossless(event.oldPath + U" -> " + event.newPath));
            }
        };
    }
    RunOutcome outcome;
    if (line.dryRun) {
        outcome = DryRun(session, settings, env, [&](const Text& from, const Text& to) {
            const RunEvent event{from == to ? RunEvent::Kind::Unchanged : RunEvent::Kind::Renamed,
                                 from, to, 0};
            if (line.json) {
                env.events(event);
            } else {
                writeOut(toUtf8Lossless(from + U" -> " + to));
            }
        });
    } else {
        outcome = RunBatch(session, settings, env);
    }
    if (!outcome.error.empty()) {
        prompter.print(outcome.error);
    }
    const int code = exitCodeFor(outcome);
    if (line.json) {
        std::string summary = "{\"summary\":{\"status\":\"" + std::string(statusName(outcome)) +
                              "\",\"processed\":" + std::to_string(outcome.processed);
        for (int kind = 0; kind < 5; ++kind) {
            summary += ",\"" + std::string(eventName(static_cast<RunEvent::Kind>(kind))) +
                       "\":" + std::to_string(counts[kind]);
        }
        summary += ",\"exit\":" + std::to_string(code);
        if (!outcome.error.empty()) {
            summary += ",\"error\":" + JsonString(outcome.error);
        }
        writeOut(summary + "}}");
    }
    if (line.done && code == kExitOk && outcome.processed > 0 && !line.dryRun) {
        prompter.print(session.messages.text(Message::RenameDone));
    }
    std::fflush(stdout);
    return code;
}

} // namespace vantor
