#pragma once
// The end of a run in one list: the run's summary above the messages it gathered once the
// conflict dialog was answered for all files (one per kept file, the failures), instead of one
// box for each.

#include "ui/QtPrompter.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;

namespace vantor {

class RunReportDialog : public QDialog {
    Q_OBJECT

public:
    // `title` is the title of the program's message boxes; each message becomes one row of the
    // list, with the icon of its kind.
    RunReportDialog(const QString& title, const QString& summary,
                    const std::vector<GatheredMessage>& messages, QWidget* parent = nullptr);

    QLabel* summaryLabel() const { return m_summary; }
    QListWidget* messageList() const { return m_messages; }

private:
    QLabel* m_summary;
    QListWidget* m_messages;
};

} // namespace vantor
