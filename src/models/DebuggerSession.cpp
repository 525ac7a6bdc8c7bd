#include "models/DebuggerSession.h"

#include "batch/RunPlan.h"
#include "collect/FileCollection.h"
#include "engine/Interpreter.h"
#include "engine/ScriptCompiler.h"
#include "platform/CaseMapping.h"
#include "platform/Paths.h"
#include "storage/LanguageFile.h"

#include <algorithm>
#include <exception>
#include <map>

namespace vantor {

namespace {

constexpr int kPlaceholderCount = 15;

Text errorText(const std::exception& error) {
    if (const auto* mask = dynamic_cast<const InvalidMaskError*>(&error)) {
        return mask->message();
    }
    return fromUtf8Lossless(error.what());
}

} // namespace

DebuggerSession::DebuggerSession(Session& session, Prompter& prompter, FileSystem& fs,
                                 Text dataFolder, SortContext sort)
    : m_session(session), m_prompter(prompter), m_fs(fs), m_dataFolder(std::move(dataFolder)),
      m_sort(std::move(sort)) {}

DebuggerSession::Prepared DebuggerSession::prepare(const RunSettings& settings) {
    Prepared out;
    out.dir1 = settings.dir1;
    out.dir2 = settings.dir2;
    m_sources.clear();
    m_results.clear();
    m_warnings.clear();
    m_sortWarnings.clear();
    m_rows.clear();
    m_row = 0;
    m_command = 0;
    m_failedLine.reset();

    Text sortFolder;
    std::vector<Text> names;
    RowsByName rows;
    if (!settings.renameFolders) {
        out.dir1 = FolderOrHome(settings.dir1);
        out.dir2 = FolderOrHome(settings.dir2);
        if (settings.singleFolder) {
            sortFolder = out.dir1;
        } else if (!settings.folderList.empty()) {
            sortFolder = withTrailingSlash(settings.folderList.front());
        }
    }
    if (MaskListFromText(settings.masks).empty()) {
        m_prompter.message(MessageKind::Warning, m_session.messages.text(Message::NoMasks));
        out.masksReset = true;
        return out;
    }
    const bool listed = settings.renameFolders ? listFolders(settings, sortFolder, names, rows)
                                               : listFiles(settings, sortFolder, names, rows);
    if (!listed) {
        return out;
    }
    if (names.empty()) {
        for (int n = 1; n <= kPlaceholderCount; ++n) {
            Text name = U"file" + toText(n) + U".jpg";
            names.push_back(name);
            rows.emplace(name, Row{sortFolder, name});
        }
        sortNames(names, sortFolder);
    }
    m_session.runState.ResetRunState();
    fill(std::move(names), rows);
    out.filled = true;
    return out;
}

// The files of the folder as a run takes them, in the run's order (none when there is no
// folder); false (and the error shown) for an invalid mask. An error of the sort is shown and
// the name order kept; a picture whose Exif data the sort cannot read is warned about, as the
// run warns about it.
bool DebuggerSession::listFiles(const RunSettings& settings, const Text& folder,
                                std::vector<Text>& names, RowsByName& rows) {
    if (folder.empty()) {
        return true;
    }
    NoProgress progress;
    RunEnvironment env{m_prompter, m_fs, progress, m_dataFolder, {}, m_sort};
    env.sortContext.unreadable = [this](TextView name, const Text& error) {
        m_sortWarnings.emplace(Text(name),
                               m_session.messages.format(Message::SortExifUnreadable, {error}));
    };
    Text sortError;
    try {
        for (PlannedFile& file :
             ListRunFiles(m_session, settings, env, folder, m_session.sort, sortError)) {
            Text listed = file.listed();
            names.push_back(listed);
            rows.emplace(std::move(listed), Row{folder, file.onDisk.text()});
        }
    } catch (const InvalidMaskError& error) {
        m_prompter.message(MessageKind::Error, error.message());
        return false;
    }
    if (!sortError.empty()) {
        m_prompter.message(MessageKind::Error, sortError);
    }
    return true;
}

// Folder-rename mode: the names of the listed folders that match a mask, sorted as a run sorts
// them; false (and the error shown) for an invalid mask.
bool DebuggerSession::listFolders(const RunSettings& settings, Text& sortFolder,
                                  std::vector<Text>& names, RowsByName& rows) {
    std::vector<Candidate> candidates = folderCandidates(settings.folderList, sortFolder);
    if (!keepMatching(MaskListFromText(settings.masks), candidates, names, rows)) {
        return false;
    }
    sortNames(names, sortFolder);
    return true;
}

// Each folder is renamed in its parent; a run hands the folder itself to the script as the
// source folder, and so does each row here. The names sort in the first folder's parent.
std::vector<DebuggerSession::Candidate>
DebuggerSession::folderCandidates(const std::vector<Text>& folderList, Text& sortFolder) {
    std::vector<Candidate> candidates;
    for (const Text& listedFolder : folderList) {
        const Text path = withTrailingSlash(listedFolder);
        const Text name = lastComponent(withoutFinalSlash(path));
        if (name.empty()) {
            continue;
        }
        if (sortFolder.empty()) {
            sortFolder = parentFolder(withoutFinalSlash(path));
        }
        candidates.push_back({WithExtensionDot(name), Row{path, name}});
    }
    return candidates;
}

// The names that match a mask, with their rows; false (and the error shown) for an invalid mask.
bool DebuggerSession::keepMatching(const std::vector<Text>& masks,
                                   std::vector<Candidate>& candidates, std::vector<Text>& names,
                                   RowsByName& rows) {
    try {
        const MaskMatcher matcher(masks);
        for (Candidate& candidate : candidates) {
            if (matcher.matches(candidate.listed)) {
                names.push_back(candidate.listed);
                rows.emplace(std::move(candidate.listed), std::move(candidate.row));
            }
        }
    } catch (const InvalidMaskError& error) {
        m_prompter.message(MessageKind::Error, error.message());
        return false;
    }
    return true;
}

// As a run sorts them; an error of the sort is shown and the listing order kept.
void DebuggerSession::sortNames(std::vector<Text>& names, const Text& sortFolder) {
    try {
        SortState sort = m_session.sort; // a look at the order must not change the settings
        names = BuildSortedFileList(std::move(names), sortFolder, sort, m_sort);
    } catch (const std::exception& error) {
        m_prompter.message(MessageKind::Error, errorText(error));
    }
}

void DebuggerSession::fill(std::vector<Text> names, RowsByName& rows) {
    for (const Text& name : names) {
        const auto it = rows.find(name);
        m_rows.push_back(it->second);
        rows.erase(it);
    }
    m_sources = names;
    m_results = std::move(names);
    m_warnings.assign(m_sources.size(), Text());
    for (std::size_t i = 0; i < m_sources.size() && !m_sortWarnings.empty(); ++i) {
        if (const auto w = m_sortWarnings.find(m_sources[i]); w != m_sortWarnings.end()) {
            m_warnings[i] = w->second;
        }
    }
}

const Text& DebuggerSession::resultWarning(std::size_t row) const {
    static const Text none;
    return row < m_warnings.size() ? m_warnings[row] : none;
}

std::size_t DebuggerSession::lastLine() const {
    const auto& lines = m_session.script.lines;
    return lines.empty() ? 0 : lines.size() - 1;
}

bool DebuggerSession::runPrefix(std::optional<std::size_t> count, bool checkTaken) {
    m_failedLine.reset();
    m_session.runState.beginFolder(1);
    const CompiledScript script =
        CompileScript(m_session.script.lines, m_session.messages, m_prompter);
    if (!script.runnable()) {
        m_failedLine = script.failedLine;
        return false;
    }
    const std::size_t n = std::min(count.value_or(script.records.size()), script.records.size());

    // The name-exists operator tests the names of the other rows: the row being run would
    // otherwise always find itself, which a file of a run never does.
    std::vector<Text> others;
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        if (i != m_row) {
            others.push_back(m_results[i]);
        }
    }
    EngineEnvironment env{m_session.messages, m_prompter, m_fs, m_dataFolder, &others};
    Interpreter interpreter(m_session.runState, env, &m_patterns);
    const Row& row = m_rows[m_row];
    Text result;
    try {
        result = interpreter.RunScript(m_sources[m_row],
                                       std::span<const CompiledOperator>(script.records.data(), n),
                                       row.folder, {}, true, row.disk);
    } catch (const std::exception& error) {
        m_prompter.message(MessageKind::Error, errorText(error));
        return true;
    }
    if (result == kStopResult) {
        return true;
    }
    if (checkTaken) {
        const Text folded = toLower(result);
        for (std::size_t i = 0; i < m_results.size(); ++i) {
            if (i != m_row && toLower(m_results[i]) == folded) {
                m_prompter.message(
                    MessageKind::Warning,
                    withLineBreaks(m_session.messages.format(
                        Message::NameTaken, {m_sources[m_row], result, U"", result})));
                break;
            }
        }
    }
    m_results[m_row] = std::move(result);
    Text warning;
    if (const auto sorted = m_sortWarnings.find(m_sources[m_row]); sorted != m_sortWarnings.end()) {
        warning = sorted->second;
    }
    for (const Text& text : interpreter.warnings()) {
        warning += (warning.empty() ? U"" : U"; ") + text;
    }
    m_warnings[m_row] = std::move(warning);
    return true;
}

void DebuggerSession::next() {
    if (!filled()) {
        return;
    }
    if (m_command + 1 > lastLine()) {
        stepTo(0, m_row + 1 < m_sources.size() ? m_row + 1 : m_row);
    } else {
        stepTo(m_command + 1, m_row);
    }
}

void DebuggerSession::previous() {
    if (!filled()) {
        return;
    }
    if (m_command == 0) {
        stepTo(lastLine(), m_row > 0 ? m_row - 1 : m_row);
    } else {
        stepTo(std::min(m_command - 1, lastLine()), m_row);
    }
}

void DebuggerSession::stepTo(std::size_t command, std::size_t row) {
    const std::size_t oldCommand = m_command;
    const std::size_t oldRow = m_row;
    m_command = command;
    m_row = row;
    if (!runPrefix(m_command + 1, m_command >= lastLine())) {
        m_command = oldCommand;
        m_row = oldRow;
    }
}

void DebuggerSession::whole() {
    if (!filled()) {
        return;
    }
    const std::size_t command = m_command;
    m_command = 0;
    if (!runPrefix(std::nullopt, true)) {
        m_command = command;
        return;
    }
    if (m_row + 1 < m_sources.size()) {
        ++m_row;
    }
}

void DebuggerSession::first() {
    m_failedLine.reset();
    m_command = 0;
}

void DebuggerSession::last() {
    m_failedLine.reset();
    m_command = lastLine();
}

void DebuggerSession::selectRow(std::size_t row) {
    if (row < m_sources.size()) {
        m_row = row;
    }
}

std::size_t DebuggerSession::commandLine() const {
    return m_failedLine ? *m_failedLine : std::min(m_command, lastLine());
}

Text DebuggerSession::commandText() const {
    const auto& lines = m_session.script.lines;
    if (lines.empty()) {
        return {};
    }
    const std::size_t k = std::min(m_command, lastLine());
    return toText(static_cast<std::int64_t>(k + 1)) + U". " + lines[k];
}

DebuggerButtons DebuggerSession::buttons() const {
    DebuggerButtons b;
    if (!filled()) {
        return b;
    }
    const bool lastRow = m_row + 1 >= m_sources.size();
    b.next = !(lastRow && m_command >= lastLine());
    b.last = m_command < lastLine();
    b.first = m_command > 0;
    b.previous = m_command > 0 || m_row > 0;
    b.whole = true;
    return b;
}

} // namespace vantor
