// The main window's left panel: where the folders come from, folder-rename mode, the folder
// list, the folder edits, and the sort mode with its options.

#include "collect/FileCollection.h"
#include "platform/Paths.h"
#include "ui/DragListBox.h"
#include "ui/FolderEdit.h"
#include "ui/ListItems.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/SortOptionsDialog.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace vantor {

void MainWindow::chooseSingleFolder() {
    m_model.setFolderSource(FolderSource::SingleFolder);
    refreshButtons();
}

void MainWindow::chooseFolderList() {
    m_model.setFolderSource(FolderSource::FolderList);
    refreshButtons();
}

void MainWindow::switchTargetFolder() {
    m_model.setIntoTarget(m_intoTargetBox->isChecked());
    refreshButtons();
}

void MainWindow::switchFolderRenaming() {
    m_model.setRenameFolders(m_renameFoldersBox->isChecked());
    showChoices();
    refreshButtons();
}

void MainWindow::changeFolderList(const std::function<void()>& change) {
    takeLists();
    change();
    showList(m_folderList, m_model.folderList());
    refreshButtons();
}

void MainWindow::addFolder() {
    const Text singleFolder = fromQString(m_singleFolderEdit->text());
    changeFolderList([this, &singleFolder] { m_model.addFolder(singleFolder); });
}

void MainWindow::deleteSelectedFolder() {
    changeFolderList([this] { m_model.deleteSelectedFolder(); });
}

void MainWindow::moveFolderUp() {
    changeFolderList([this] { m_model.moveFolderUp(); });
}

void MainWindow::moveFolderDown() {
    changeFolderList([this] { m_model.moveFolderDown(); });
}

void MainWindow::clearFolderList() {
    changeFolderList([this] { m_model.clearFolderList(); });
}

void MainWindow::dropFolders(const std::vector<Text>& paths) {
    takeLists();
    if (const auto single = m_model.dropPaths(paths)) {
        m_singleFolderEdit->setText(toQString(*single));
    } else {
        showList(m_folderList, m_model.folderList());
    }
    refreshButtons();
}

std::vector<Text> MainWindow::localPaths(const QMimeData* data) {
    std::vector<Text> paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            // The bytes of the name as the file manager sent them, also those that are no UTF-8.
            const QByteArray bytes =
                QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
            paths.push_back(fromUtf8Lossless(bytes.toStdString()));
        }
    }
    return paths;
}

bool MainWindow::takeDrop(QEvent* event) {
    auto* drop = static_cast<QDropEvent*>(event);
    const std::vector<Text> paths = localPaths(drop->mimeData());
    if (paths.empty()) {
        return false;
    }
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
        dropFolders(paths);
    }
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    takeDrop(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    takeDrop(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    takeDrop(event);
}

void MainWindow::browseFolder(FolderEdit* edit) {
    const Text start = NearestExistingFolder(fromQString(edit->text()), m_fs);
    if (auto chosen =
            m_prompter.chooseFolder(m_session.messages.text(Message::ChooseFolder), start)) {
        edit->setText(toQString(withTrailingSlash(*chosen)));
    }
}

void MainWindow::cleanFolderEdit(FolderEdit* edit) {
    const QString cleaned = toQString(CleanFolderEdit(fromQString(edit->text())));
    if (cleaned != edit->text()) {
        edit->setText(cleaned);
    }
}

void MainWindow::selectSortMode(int index) {
    m_model.selectSortMode(index);
    refreshButtons();
}

void MainWindow::openSortOptions() {
    if (m_sortOptions != nullptr) {
        m_sortOptions->execFor(
            m_session.sort, runSettings(),
            QRect(m_sortOptionsButton->mapToGlobal(QPoint()), m_sortOptionsButton->size()));
    }
    schedulePreview();
}

} // namespace vantor
