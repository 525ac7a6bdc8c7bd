#include "models/RunPreview.h"

#include "engine/ScriptCompiler.h"
#include "platform/Paths.h"

#include <exception>

#include <unordered_map>

namespace vantor {

namespace {

bool sameSort(const SortState& a, const SortState& b) {
    return a.mode == b.mode && a.SortNumst == b.SortNumst && a.monthText == b.monthText &&
           a.dayPos == b.dayPos && a.dayLen == b.dayLen && a.monthPos == b.monthPos &&
           a.monthLen == b.monthLen && a.yearPos == b.yearPos && a.yearLen == b.yearLen;
}

std::uint16_t marksOf(const PlannedFile& file) {
    std::uint16_t marks = 0;
    if ((file.marks & kMarkCollision) != 0) {
        marks |= kPreviewCollision;
    }
    if ((file.marks & kMarkTakenOutside) != 0) {
        marks |= kPreviewTaken;
    }
    if (file.action == PlanAction::Keep) {
        marks |= kPreviewKept;
    }
    if ((file.marks & kMarkOverwrite) != 0) {
        marks |= kPreviewOverwrite;
    }
    if ((file.marks & kMarkOverwritten) != 0) {
        marks |= kPreviewOverwritten;
    }
    if (file.action == PlanAction::Fail) {
        marks |= kPreviewFailed;
    }
    return marks;
}

} // namespace

bool SameInputs(const PreviewInputs& a, const PreviewInputs& b) {
    const RunSettings& x = a.settings;
    const RunSettings& y = b.settings;
    return x.singleFolder == y.singleFolder && x.dir1 == y.dir1 && x.folderList == y.folderList &&
           x.intoTarget == y.intoTarget && x.dir2 == y.dir2 && x.masks == y.masks &&
           x.move == y.move && x.renameFolders == y.renameFolders && x.onlyFiles == y.onlyFiles &&
           a.lines == b.lines && sameSort(a.sort, b.sort);
}

void SilentPrompter::message(MessageKind, const Text& text) {
    m_messages.push_back(text);
}

Confirmed SilentPrompter::ask(MessageKind, const Text&, QuestionButtons) {
    return false;
}

std::optional<Text> SilentPrompter::input(const Text&, const Text&, const Text& initial) {
    m_asked = true;
    return initial;
}

ConflictAnswer SilentPrompter::askConflict(const Text&) {
    return ConflictAnswer::Keep;
}

RunPreview::RunPreview(RunPlan plan) : m_plan(std::move(plan)) {
    addRows();
}

RunPreview RunPreview::make(Session session, const PreviewInputs& inputs, FileSystem& fs,
                            const Text& dataFolder, const MonthNames& months,
                            const std::atomic<bool>* cancel) {
    RunPreview preview;
    preview.m_inputs = inputs;
    session.script.lines = inputs.lines;
    session.sort = inputs.sort;
    session.autoMode = false;
    SilentPrompter prompter;
    NoProgress progress;
    RunEnvironment env{prompter,   fs,     progress,
                       dataFolder, Text(), SortContext{fs, [months] { return months; }}};
    PlanOptions options;
    options.preview = true;
    options.details = true;
    options.cancel = cancel;
    try {
        preview.m_plan = PlanRun(session, inputs.settings, env, options);
    } catch (const std::exception& error) {
        // What the run would end with (an invalid mask, a reader's error).
        preview.m_plan = RunPlan();
        preview.m_plan.outcome.status = RunOutcome::Status::Failed;
        preview.m_plan.outcome.error = fromUtf8Lossless(error.what());
    }
    preview.m_cancelled = cancel != nullptr && cancel->load();
    preview.m_messages = prompter.messages();
    preview.m_asked = prompter.asked();
    for (const Text& line : inputs.lines) {
        CompiledOperator record;
        if (CompileLine(line, record) && (record.kind() == OperatorKind::ChangeMp3 ||
                                          record.kind() == OperatorKind::DelMp3Tag)) {
            preview.m_writesFiles = true;
        }
    }
    preview.addRows();
    return preview;
}

// Every file the script ran for, as the dry run lists them; and the folders of folder-rename
// mode.
void RunPreview::addRows() {
    for (std::uint32_t k = 0; k < m_plan.folders.size(); ++k) {
        const FolderPlan& plan = m_plan.folders[k];
        std::unordered_map<std::uint32_t, int> failed;
        for (const PlannedFailure& failure : plan.failures) {
            failed.emplace(failure.file, failure.error);
        }
        std::unordered_map<std::uint32_t, std::uint32_t> copied;
        for (std::uint32_t c = 0; c < plan.copies.size(); ++c) {
            copied.emplace(plan.copies[c].file, c);
        }
        for (std::uint32_t i = 0; i < plan.files.size(); ++i) {
            const PlannedFile& file = plan.files[i];
            const auto failure = failed.find(i);
            if (file.result.empty() && failure == failed.end()) {
                continue; // not reached
            }
            PreviewRow row;
            row.folder = k;
            row.item = i;
            row.marks = marksOf(file);
            row.error = file.error;
            if (failure != failed.end()) {
                row.marks |= kPreviewFailed;
                row.error = failure->second;
            }
            if (const auto copy = copied.find(i);
                copy != copied.end() && file.action == PlanAction::Copy) {
                row.copy = copy->second;
            }
            const bool failedOrGone = (row.marks & (kPreviewFailed | kPreviewOverwritten)) != 0;
            row.changes = !failedOrGone && (file.action == PlanAction::Copy ||
                                            (file.action == PlanAction::Rename && file.moves()));
            m_rows.push_back(row);
        }
    }
    for (std::uint32_t i = 0; i < m_plan.folderRenames.size(); ++i) {
        const PlannedFolderRename& renamed = m_plan.folderRenames[i];
        PreviewRow row;
        row.folder = PreviewRow::kFolderRename;
        row.item = i;
        row.error = renamed.error;
        if (renamed.action == PlanAction::Fail) {
            row.marks |= kPreviewFailed;
        }
        if (renamed.merges) {
            row.marks |= kPreviewTaken;
        }
        row.changes = renamed.action == PlanAction::Rename;
        m_rows.push_back(row);
    }
    for (PreviewRow& row : m_rows) {
        if (!row.changes && (row.marks & kPreviewProblems) == 0) {
            row.marks |= kPreviewUnchanged;
        }
        m_changes += row.changes ? 1 : 0;
        m_problems += (row.marks & kPreviewProblems) != 0 ? 1 : 0;
    }
}

bool RunPreview::standsForRun() const {
    return complete() && !m_cancelled && !m_asked && !m_writesFiles &&
           !m_inputs.settings.renameFolders && m_plan.folderRenames.empty();
}

Text RunPreview::warning(const PreviewRow& row) const {
    Text text;
    if (row.folder == PreviewRow::kFolderRename) {
        return text;
    }
    for (const PlannedWarning& w : m_plan.folders[row.folder].warnings) {
        if (w.file == row.item) {
            text += (text.empty() ? U"" : U"; ") + w.text;
        }
    }
    return text;
}

Text RunPreview::problemKey(const PreviewRow& row) const {
    Text key = oldPath(row);
    key += U'\n';
    key += newPath(row);
    key += U'\n';
    key += static_cast<char32_t>(U'0' + row.marks);
    return key;
}

std::vector<std::uint32_t> RunPreview::filtered(PreviewFilter filter) const {
    std::vector<std::uint32_t> shown;
    shown.reserve(filter == PreviewFilter::All       ? m_rows.size()
                  : filter == PreviewFilter::Changed ? m_changes
                                                     : m_problems);
    for (std::uint32_t i = 0; i < m_rows.size(); ++i) {
        const PreviewRow& row = m_rows[i];
        if (filter == PreviewFilter::All || (filter == PreviewFilter::Changed && row.changes) ||
            (filter == PreviewFilter::Problems && (row.marks & kPreviewProblems) != 0)) {
            shown.push_back(i);
        }
    }
    return shown;
}

Text RunPreview::oldPath(const PreviewRow& row) const {
    if (row.folder == PreviewRow::kFolderRename) {
        return withoutFinalSlash(m_plan.folderRenames[row.item].path);
    }
    const FolderPlan& plan = m_plan.folders[row.folder];
    return plan.oldPath(plan.files[row.item]);
}

Text RunPreview::newPath(const PreviewRow& row) const {
    if (row.folder == PreviewRow::kFolderRename) {
        return m_plan.folderRenames[row.item].newPath;
    }
    const FolderPlan& plan = m_plan.folders[row.folder];
    const PlannedFile& file = plan.files[row.item];
    if (row.copy != PreviewRow::kNoCopy) {
        return plan.target + plan.copies[row.copy].name;
    }
    // A file that stays (kept, replaced, failed where it is): the name it was to get.
    if ((row.marks & (kPreviewKept | kPreviewOverwritten)) != 0 ||
        ((row.marks & kPreviewFailed) != 0 && !file.moves())) {
        return plan.target + file.wantedName();
    }
    return plan.newPath(file);
}

Text RunPreview::oldName(const PreviewRow& row) const {
    if (row.folder == PreviewRow::kFolderRename) {
        return lastComponent(oldPath(row));
    }
    return m_plan.folders[row.folder].files[row.item].onDisk.text();
}

Text RunPreview::listedName(const PreviewRow& row) const {
    if (row.folder == PreviewRow::kFolderRename) {
        return oldName(row);
    }
    return m_plan.folders[row.folder].files[row.item].listed();
}

Text RunPreview::newName(const PreviewRow& row) const {
    return lastComponent(newPath(row));
}

Text RunPreview::folderOf(const PreviewRow& row) const {
    if (row.folder == PreviewRow::kFolderRename) {
        return m_plan.folderRenames[row.item].path;
    }
    return m_plan.folders[row.folder].folder;
}

Text PreviewSummary(const RunPreview& preview, const MessageTable& messages) {
    const RunOutcome& outcome = preview.plan().outcome;
    Text counts =
        messages.format(Message::PreviewCounts, {static_cast<long long>(preview.rows().size()),
                                                 static_cast<long long>(preview.changes()),
                                                 static_cast<long long>(preview.problems())});
    if (preview.complete()) {
        return counts;
    }
    if (!outcome.error.empty()) {
        return outcome.error;
    }
    if (!preview.messages().empty()) {
        return preview.messages().front();
    }
    if (outcome.notRunReason == RunOutcome::NotRunReason::NoFiles) {
        return messages.text(Message::NoFilesToRename);
    }
    return counts;
}

Text PreviewMarkText(std::uint16_t marks, const Text& words) {
    Text out;
    std::size_t start = 0;
    for (int bit = 0; bit < 7; ++bit) {
        const std::size_t end = words.find(U'|', start);
        const Text word = words.substr(start, end == Text::npos ? Text::npos : end - start);
        if ((marks & (1U << bit)) != 0 && !word.empty()) {
            if (!out.empty()) {
                out += U", ";
            }
            out += word;
        }
        if (end == Text::npos) {
            break;
        }
        start = end + 1;
    }
    return out;
}

} // namespace vantor
