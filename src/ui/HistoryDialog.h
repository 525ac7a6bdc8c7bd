#pragma once
// The undo history in a window beside the main one: the runs it holds, newest first (number, when,
// folder, files, undone or stopped), and the undo of the run chosen, every file checked first,
// through the same code as --undo N. What the undo did, or why it did nothing, is said in a box
// over the dialog.

#include "batch/HistoryUndo.h"
#include "batch/UndoHistory.h"
#include "storage/MessageTable.h"
#include "ui/QtPrompter.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vantor {

class HistoryDialog : public QDialog {
    Q_OBJECT

public:
    using Lister = std::function<UndoHistory::Listing()>;
    // Undoes run `number`, asking and telling through `prompter`; nullopt: refused, another
    // run or undo is going on.
    using Undoer = std::function<std::optional<UndoOutcome>(int number, Prompter& prompter)>;

    // `title` is the title of its boxes, which open over it.
    HistoryDialog(const MessageTable& messages, const QString& title, Lister list, Undoer undo,
                  QWidget* parent = nullptr);

    QTreeWidget* runList() const { return m_runs; }
    QPushButton* undoButton() const { return m_undo; }
    // The history read again and shown.
    void reload();

private:
    void undoSelected();
    void refreshButton();

    const MessageTable& m_messages;
    QtPrompter m_prompter;
    Lister m_list;
    Undoer m_undoer;
    QTreeWidget* m_runs = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_undo = nullptr;
};

} // namespace vantor
