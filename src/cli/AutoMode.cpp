#include "cli/AutoMode.h"

#include "batch/BatchRun.h"
#include "batch/Recovery.h"
#include "batch/Rollback.h"
#include "batch/Session.h"
#include "cli/AutoPrompter.h"
#include "cli/DryRun.h"
#include "collect/FileCollection.h"
#include "models/MainSettings.h"
#include "models/ReferenceText.h"
#include "platform/CaseMapping.h"
#include "platform/DataFolder.h"
#include "storage/LanguageChoice.h"
#include "storage/LanguageFile.h"
#include "storage/SampleScripts.h"
#include "storage/ScriptStore.h"
#include "storage/TIniFile32.h"
#include "vantor/Version.h"

#include <algorithm>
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

namespace {

// The options of the command line: flags, and those that take the next argument as their value
// ("--line" too, which may be given again and again).
struct Option {
    const char32_t* name;
    bool CommandLine::*flag = nullptr;
    std::optional<Text> CommandLine::*value = nullptr;
};
constexpr Option kOptions[] = {
    {U"--dry-run", &CommandLine::dryRun},
    {U"--undo", &CommandLine::undo},
    {U"--help", &CommandLine::help},
    {U"--version", &CommandLine::version},
    {U"--recover", &CommandLine::recover},
    {U"--operators", &CommandLine::operators},
    {U"--macros", &CommandLine::macros},
    {U"--nested", &CommandLine::nested},
    {U"--rename-folders", &CommandLine::renameFolders},
    {U"--done", &CommandLine::done},
    {U"--json", &CommandLine::json},
    {U"--quiet", &CommandLine::quiet},
    {U"--verbose", &CommandLine::verbose},
    {U"--mask", nullptr, &CommandLine::mask},
    {U"--sort", nullptr, &CommandLine::sort},
    {U"--sort-param", nullptr, &CommandLine::sortParam},
    {U"--folders", nullptr, &CommandLine::foldersFile},
    {U"--script-file", nullptr, &CommandLine::scriptFile},
    {U"--script", nullptr, &CommandLine::scriptIndex},
};

// Takes the option `arguments[i]`; `i` moves past the value of an option that has one.
void takeOption(const std::vector<Text>& arguments, std::size_t& i, CommandLine& line) {
    const Text& a = arguments[i];
    const auto* option =
        std::find_if(std::begin(kOptions), std::end(kOptions),
                     [&a](const Option& candidate) { return a == candidate.name; });
    const bool repeatable = a == U"--line";
    if (option == std::end(kOptions) && !repeatable) {
        if (line.error.empty()) {
            line.error = U"vantor: unknown option " + a + U" (see vantor --help)";
        }
        return;
    }
    if (!repeatable && option->flag != nullptr) {
        line.*option->flag = true;
        return;
    }
    std::optional<Text> value;
    if (i + 1 < arguments.size()) {
        value = arguments[++i];
    } else if (line.error.empty()) {
        line.error = U"vantor: " + a + U" needs a value (see vantor --help)";
    }
    if (!repeatable) {
        line.*option->value = value;
    } else if (value) {
        line.lines.push_back(*value);
    }
}

} // namespace

CommandLine ParseCommandLine(const std::vector<Text>& arguments) {
    CommandLine line;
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
        takeOption(arguments, i, line);
    }
    return line;
}

bool IsAutomatic(const CommandLine& line) {
    const bool anyOption =
        std::any_of(std::begin(kOptions), std::end(kOptions), [&line](const Option& option) {
            return option.flag != nullptr ? line.*option.flag : (line.*option.value).has_value();
        });
    return line.positional.size() >= 2 || anyOption || !line.error.empty() ||
           !line.folders.empty() || !line.lines.empty();
}

std::vector<Text> ParseFolderList(std::string_view bytes) {
    const Text text = decodeTextFile(bytes);
    std::vector<Text> folders;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == Text::npos) {
            end = text.size();
        }
        Text folder = trimRight(text.substr(start, end - start));
        if (!folder.empty()) {
            folders.push_back(std::move(folder));
        }
        start = end + 1;
    }
    return folders;
}

std::string JsonString(TextView text) {
    std::string out = "\"";
    char buffer[8];
    for (char32_t c : text) {
        if (c == U'"') {
            out += "\\\"";
        } else if (const char* escape = backslashEscape(c)) {
            out += escape;
        } else if (c < 0x20 || isRawByte(c)) {
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out += toUtf8Lossless(TextView(&c, 1));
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

namespace {

// One call of the automatic mode, step by step. A step that ends the call gives its exit code.
class AutomaticRun {
public:
    AutomaticRun(const CommandLine& line, FileSystem& fs)
        : m_line(line), m_fs(fs), m_folders(DataFolder::fromEnvironment(executableFolder(), fs)),
          m_settingsPath(m_folders.dataFile(U"Vantor.ini")),
          m_logPath(m_folders.stateFile(U"vantor.log")) {
        m_prompter.quiet = line.quiet;
        m_prompter.setProgressLine(&m_progress);
    }

    int execute();

private:
    void applyLanguage();
    int printReference();
    std::optional<int> recoverFirst();
    int rollBack();
    std::optional<int> loadScript();
    void scriptFromOptions();
    std::optional<int> scriptFromStore();
    void readFolders();
    void readFolderList(const Text& path);
    void fillSettings();
    std::optional<int> applySort();
    std::optional<int> applySortParam(const Text& param);
    int runAndReport();
    void watchEvents(RunEnvironment& env, int (&counts)[5]);
    void writeSummary(const RunOutcome& outcome, const int (&counts)[5], int code);

    // The positional arguments: [N] c|m skip|over [FOLDER [TARGET]]; the script number is left
    // out when the script comes from --line or --script-file, the folder when a folder list does.
    Text positional(std::size_t index) const {
        return argument(m_line, (m_line.scriptFromOptions() ? 0 : 1) + index);
    }
    bool folderList() const { return m_line.foldersFile.has_value() || !m_line.folders.empty(); }

    const CommandLine& m_line;
    FileSystem& m_fs;
    QuietPrompter m_prompter;
    TerminalProgress m_progress;
    const DataFolder m_folders;
    const Text m_settingsPath;
    const Text m_logPath;
    Session m_session;
    RunSettings m_settings;
    std::vector<Text> m_folderTexts;
    Text m_target;
    Text m_errors; // what is wrong with the arguments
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
    if (const auto code = recoverFirst()) {
        return *code;
    }
    if (m_line.undo) {
        return rollBack();
    }
    if (const auto code = loadScript()) {
        return *code;
    }
    const Text mode = toLower(positional(0));
    m_settings.move = !(mode == U"c" || mode == U"с");
    m_session.overwriteAnswer = toLower(positional(1)) == U"over";
    m_session.answerForAll = true;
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
        m_prompter.print(U"vantor: unknown operator " + argument(m_line, 0) +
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
                       scriptFromFile(*m_line.scriptFile, which, m_fs, error, m_session.messages)) {
            m_session.script.lines = *lines;
        } else {
            m_errors = error + U"\n\n";
        }
    }
    for (const Text& l : m_line.lines) {
        m_session.script.lines.push_back(l);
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
    const auto content = m_fs.readFile(path);
    if (!content) {
        m_errors += formatMessage(U"Cannot open file %s", {path}) + U"\n";
        return;
    }
    for (Text& folder : ParseFolderList(*content)) {
        m_folderTexts.push_back(std::move(folder));
    }
}

void AutomaticRun::fillSettings() {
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

std::optional<int> AutomaticRun::applySort() {
    if (m_line.sort) {
        const auto sortMode = sortModeFrom(*m_line.sort);
        if (!sortMode) {
            m_prompter.print(U"vantor: unknown sort mode " + *m_line.sort +
                             U" (see vantor --help)");
            return kExitRejected;
        }
        SelectSortMode(m_session.sort, *sortMode);
    }
    if (m_line.sortParam) {
        return applySortParam(*m_line.sortParam);
    }
    return std::nullopt;
}

// --sort-param: the position of the number, the date pattern or the Exif field.
std::optional<int> AutomaticRun::applySortParam(const Text& param) {
    SortState& sort = m_session.sort;
    bool ok = false;
    switch (static_cast<SortMode>(sort.mode)) {
    case SortMode::Number:
        if (const auto n = parseInt32(param); n && *n >= -1) {
            sort.SortNumst = *n > 0 ? *n - 1 : *n; // 1-based position; -1 the last
            ok = true;
        }
        break;
    case SortMode::Date:
        ok = applyDatePattern(sort, param);
        break;
    case SortMode::Exif:
        if (const auto field = exifFieldFrom(param)) {
            sort.SortNumst = *field;
            ok = true;
        }
        break;
    default:
        break;
    }
    if (ok) {
        return std::nullopt;
    }
    m_prompter.print(U"vantor: --sort-param " + param +
                     U" does not fit the sort mode (see vantor --help)");
    return kExitRejected;
}

int AutomaticRun::runAndReport() {
    int counts[5] = {0, 0, 0, 0, 0};
    const Text settingsPath = m_settingsPath;
    RunEnvironment env{
        m_prompter,
        m_fs,
        m_progress,
        m_folders.data(),
        m_logPath,
        SortContext{m_fs, [settingsPath, &fs = m_fs] { return ReadMonthNames(settingsPath, fs); }},
        {}};
    if (m_line.json || m_line.verbose) {
        watchEvents(env, counts);
    }
    RunOutcome outcome;
    if (m_line.dryRun) {
        outcome = DryRun(m_session, m_settings, env, [&](const DryRunLine& line) {
            if (m_line.json) {
                env.events(RunEvent{dryRunKind(line), line.oldPath, line.newPath, line.error});
            } else {
                writeOut(toUtf8Lossless(DryRunText(line)));
            }
        });
    } else {
        outcome = RunBatch(m_session, m_settings, env);
    }
    if (!outcome.error.empty()) {
        m_prompter.print(outcome.error);
    }
    const int code = exitCodeFor(outcome);
    if (m_line.json) {
        writeSummary(outcome, counts, code);
    }
    if (m_line.done && code == kExitOk && outcome.processed > 0 && !m_line.dryRun) {
        m_prompter.print(m_session.messages.text(Message::RenameDone));
    }
    std::fflush(stdout);
    return code;
}

// --json: a line for every file; --verbose: a line for every file renamed or copied.
void AutomaticRun::watchEvents(RunEnvironment& env, int (&counts)[5]) {
    env.events = [this, &counts](const RunEvent& event) {
        ++counts[static_cast<int>(event.kind)];
        if (m_line.json) {
            std::string text = "{\"old\":" + JsonString(event.oldPath) +
                               ",\"new\":" + JsonString(event.newPath) + ",\"status\":\"" +
                               eventName(event.kind) + "\"";
            if (event.error != 0) {
                text += ",\"error\":" + JsonString(fromUtf8Lossless(std::strerror(event.error)));
            }
            writeOut(text + "}");
        } else if (event.kind == RunEvent::Kind::Renamed || event.kind == RunEvent::Kind::Copied) {
            writeOut(toUtf8Lossless(event.oldPath + U" -> " + event.newPath));
        }
    };
}

void AutomaticRun::writeSummary(const RunOutcome& outcome, const int (&counts)[5], int code) {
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

} // namespace

int RunAutomatic(const CommandLine& line, FileSystem& fs) {
    return AutomaticRun(line, fs).execute();
}

} // namespace vantor
