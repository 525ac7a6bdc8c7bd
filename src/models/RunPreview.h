#pragma once
// The main window's preview of a run: the run's plan made in preview (nothing asked, nothing
// written, nothing moved), one row for every file the run would take with its old name, its new
// name and its marks, and the counts of changes and problems that stand above the rows. A
// preview is made from copies of everything it reads (the session, the controls' values, the
// month names), so it can be made on a thread of its own while the window goes on.

#include "batch/BatchRun.h"
#include "batch/RunPlan.h"
#include "batch/Session.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "storage/MessageTable.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// What a preview depends on: the controls' values, the script's lines and the sort.
struct PreviewInputs {
    RunSettings settings;
    std::vector<Text> lines;
    SortState sort;
};

// Whether two sets of inputs give the same plan (the "Done" message aside).
bool SameInputs(const PreviewInputs& a, const PreviewInputs& b);

// A prompter that shows nothing and never waits: its messages are kept in order, a question is
// answered No (or Cancel), an input box with the empty text, the conflict question with "keep",
// a chooser is cancelled.
class SilentPrompter : public Prompter {
public:
    const std::vector<Text>& messages() const { return m_messages; }
    // An input box was asked for (and answered with its initial text).
    bool asked() const { return m_asked; }

    void message(MessageKind kind, const Text& text) override;
    Confirmed ask(MessageKind kind, const Text& text, QuestionButtons buttons) override;
    std::optional<Text> input(const Text& caption, const Text& prompt,
                              const Text& initial) override;
    ConflictAnswer askConflict(const Text& question) override;
    std::optional<Text> chooseFolder(const Text&, const Text&) override { return std::nullopt; }
    std::optional<Text> chooseOpenFile(const Text&) override { return std::nullopt; }
    std::optional<Text> chooseSaveFile(const Text&) override { return std::nullopt; }
    KeyState keyState() override { return {}; }
    void pump() override {}

private:
    std::vector<Text> m_messages;
    bool m_asked = false;
};

// The marks of a row, several at once.
enum PreviewMark : std::uint16_t {
    kPreviewUnchanged = 1,    // it keeps its name, and nothing else is said of it
    kPreviewCollision = 2,    // another file of the run holds or takes its new name first
    kPreviewTaken = 4,        // a file outside the run holds its new name
    kPreviewKept = 8,         // its new name is taken: it keeps its old one
    kPreviewOverwrite = 16,   // its arrival replaces the file that holds the name
    kPreviewOverwritten = 32, // a later file of the run replaces it
    kPreviewFailed = 64,      // it cannot get its new name
};
// Every mark but "unchanged" is a problem.
inline constexpr std::uint16_t kPreviewProblems = kPreviewCollision | kPreviewTaken | kPreviewKept |
                                                  kPreviewOverwrite | kPreviewOverwritten |
                                                  kPreviewFailed;

// One row: a file of a folder's plan, or a folder of folder-rename mode.
struct PreviewRow {
    static constexpr std::uint32_t kFolderRename = 0xFFFFFFFF; // `folder` of a renamed folder
    static constexpr std::uint32_t kNoCopy = 0xFFFFFFFF;
    std::uint32_t folder = 0;     // index in the plan's folders, or kFolderRename
    std::uint32_t item = 0;       // the file in that folder, or the entry of the folder renames
    std::uint32_t copy = kNoCopy; // copy mode: the copy the run makes of the file
    std::uint16_t marks = 0;
    bool changes = false; // it ends under another name, or is copied to one
    int error = 0;        // failed: the errno
};

// Which rows the table shows.
enum class PreviewFilter { All, Changed, Problems };

class RunPreview {
public:
    // Plans the run the inputs describe with `session` (a copy of the window's: its run state and
    // answers are reset as a run resets them) in preview, each file stat'ed (so the plan can be
    // checked later against the folders), through `fs`, which must be usable from the calling
    // thread. The plan stops when `cancel` becomes true. Errors end up in the plan's outcome,
    // what the plan would have shown in messages().
    static RunPreview make(Session session, const PreviewInputs& inputs, FileSystem& fs,
                           const Text& dataFolder, const MonthNames& months,
                           const std::atomic<bool>* cancel = nullptr);

    const PreviewInputs& inputs() const { return m_inputs; }
    const RunPlan& plan() const { return m_plan; }
    const std::vector<PreviewRow>& rows() const { return m_rows; }
    // What the plan would have said in a box: a line that does not compile, an invalid mask,
    // a warning of an operator.
    const std::vector<Text>& messages() const { return m_messages; }
    // Stopped by `cancel` (what it holds is not the whole run).
    bool cancelled() const { return m_cancelled; }
    // The plan covers every file the run would take (neither stopped, failed nor refused).
    bool complete() const { return m_plan.outcome.status == RunOutcome::Status::Completed; }
    // The run may carry out this plan as it stands: it is complete and of file mode, and its
    // script neither asks the user (an input box answered here with its initial text) nor
    // writes into files (which a plan carried out does not do). Otherwise the run plans anew.
    bool standsForRun() const;

    // What identifies a row with a problem whatever preview shows it: its paths and marks.
    Text problemKey(const PreviewRow& row) const;

    std::size_t changes() const { return m_changes; }
    std::size_t problems() const { return m_problems; }

    // The rows the filter lets through, by their index in rows().
    std::vector<std::uint32_t> filtered(PreviewFilter filter) const;

    // The name before the run and the name the run gives (for a file that keeps its name or
    // fails, the name it was to get), without their folders; and with them.
    // The name the script is handed (a name without extension with its final "."), as the
    // debugger lists it.
    Text listedName(const PreviewRow& row) const;
    Text oldName(const PreviewRow& row) const;
    Text newName(const PreviewRow& row) const;
    Text oldPath(const PreviewRow& row) const;
    Text newPath(const PreviewRow& row) const;
    // The folder of the row's file (ending in "/"), and its name on disk: what the debugger
    // opens. A renamed folder: the folder itself and its last component.
    Text folderOf(const PreviewRow& row) const;
    // What the run would warn about the row's file (a reader could not read it, and its values
    // were taken as empty), the warnings of one file joined by "; "; empty for none.
    Text warning(const PreviewRow& row) const;

    // Builds the rows from a plan made elsewhere (the inputs are then empty).
    explicit RunPreview(RunPlan plan);

private:
    RunPreview() = default;
    void addRows();

    PreviewInputs m_inputs;
    RunPlan m_plan;
    std::vector<PreviewRow> m_rows;
    std::vector<Text> m_messages;
    bool m_cancelled = false;
    bool m_asked = false;
    bool m_writesFiles = false;
    std::size_t m_changes = 0;
    std::size_t m_problems = 0;
};

// The line above the table: the counts of changes and problems; for a run that would not take
// place or would stop, what it would say instead (a line that does not compile, no file to
// rename, the error that would end it), when it says anything.
Text PreviewSummary(const RunPreview& preview, const MessageTable& messages);

// The words of the marks, joined by ", ", in the order of the flags; `words` holds them in that
// order separated by "|" (message PreviewMarks).
Text PreviewMarkText(std::uint16_t marks, const Text& words);

} // namespace vantor
