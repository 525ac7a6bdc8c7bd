// The main window's run and rollback: what a run reads from the controls, and what its outcome
// changes in them.

#include "models/MainSettings.h"
#include "models/RunTally.h"
#include "ui/DragListBox.h"
#include "ui/FolderEdit.h"
#include "ui/HistoryDialog.h"
#include "ui/ListItems.h"
#include "ui/MainWindow.h"
#include "ui/PreviewMaker.h"
#include "ui/QtText.h"
#include "ui/RunReportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vantor {

RunSettings MainWindow::runSettings() const {
    RunSettings s;
    s.singleFolder = m_model.folderSource() == FolderSource::SingleFolder;
    s.dir1 = fromQString(m_singleFolderEdit->text());
    s.folderList = listItems(m_folderList);
    s.intoTarget = m_model.intoTarget();
    s.dir2 = fromQString(m_targetFolderEdit->text());
    s.masks = fromQString(m_masksEdit->text());
    s.move = m_moveFilesChoice->isChecked();
    s.renameFolders = m_model.renamesFolders();
    s.reportDone = m_reportDoneBox->isChecked();
    return s;
}

RunEnvironment MainWindow::runEnvironment() {
    const Text settingsPath = m_store->settingsPath();
    return RunEnvironment{
        m_prompter,
        m_fs,
        *m_progress,
        m_folders.data(),
        m_folders.stateFile(U"vantor.log"),
        SortContext{m_fs, [settingsPath, &fs = m_fs] { return ReadMonthNames(settingsPath, fs); }}};
}

void MainWindow::reportRun(const RunOutcome& outcome, const QString& summary,
                           const std::vector<GatheredMessage>& gathered) {
    const bool ran = outcome.status != RunOutcome::Status::NotRun;
    m_statusLine->setText(ran ? summary : QString());
    m_statusLine->setToolTip(m_statusLine->text());
    if (!gathered.empty()) {
        RunReportDialog report(m_prompter.title(), summary, gathered, this);
        report.exec();
    }
}

void MainWindow::showRunOutcome(const RunOutcome& outcome) {
    if (!outcome.dir1.empty()) {
        m_singleFolderEdit->setText(toQString(outcome.dir1));
    }
    if (!outcome.dir2.empty()) {
        m_targetFolderEdit->setText(toQString(outcome.dir2));
    }
    if (outcome.masksReset) {
        m_masksEdit->setText(QStringLiteral("*.*"));
    }
    if (outcome.folderList) {
        setListItems(m_folderList, m_model.folderList().items());
    }
    refreshButtons();
    if (!outcome.error.empty()) {
        showError(outcome.error);
    }
}

void MainWindow::rollBack() {
    const auto outcome = m_model.rollBack(*m_progress, m_folders.stateFile(U"vantor.log"));
    if (!outcome) {
        QApplication::beep();
        return;
    }
    m_statusLine->clear();
    m_statusLine->setToolTip(QString());
    m_previewOutdated = true;
    refreshButtons();
    if (!outcome->error.empty()) {
        showError(outcome->error);
    }
    if (!outcome->failures.empty()) {
        m_prompter.message(MessageKind::Warning,
                           RollbackFailureText(outcome->failures, m_session.messages));
    }
}

HistoryDialog* MainWindow::historyDialog() const {
    return static_cast<HistoryDialog*>(m_historyDialog.data());
}

void MainWindow::openHistory() {
    if (HistoryDialog* open = historyDialog()) {
        open->reload();
        open->raise();
        return;
    }
    const Text logPath = m_folders.stateFile(U"vantor.log");
    auto* dialog = new HistoryDialog(
        m_session.messages, m_prompter.title(),
        [this, logPath] { return UndoHistory(m_fs, logPath).list(); },
        [this, logPath](int number, Prompter& prompter) {
            m_previewMaker->stop();
            std::optional<UndoOutcome> outcome =
                m_model.undoHistoryRun(number, prompter, *m_progress, logPath);
            m_previewOutdated = true;
            refreshButtons();
            return outcome;
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_historyDialog = dialog;
    dialog->show();
}

} // namespace vantor
