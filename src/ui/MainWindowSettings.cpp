// The main window's start-up, its first showing with the settings of [Main], and its closing,
// which writes them back.

#include "batch/Recovery.h"
#include "models/HistoryView.h"
#include "models/MainSettings.h"
#include "storage/TIniFile32.h"
#include "ui/AccessibleNames.h"
#include "ui/ClickLabel.h"
#include "ui/DragListBox.h"
#include "ui/FolderEdit.h"
#include "ui/ListItems.h"
#include "ui/MainWindow.h"
#include "ui/PreviewPanel.h"
#include "ui/QtText.h"
#include "ui/WindowLanguage.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>

namespace vantor {

void MainWindow::startUp() {
    // The message table holds its built-in texts from the session's creation on.
    ApplyLanguage(this, m_language, m_session.messages, creditLabels());
    m_previewPanel->setTexts(m_session.messages);
    m_historyButton->setText(toQString(m_session.messages.text(Message::HistoryButton)));
    nameControls();

    // A run that was interrupted (a crash, a kill) is finished before anything else is done.
    const RecoveryReport recovered =
        RecoverInterruptedRun(m_fs, m_folders.stateFile(U"vantor.log"));
    if (const Text text = RecoveryMessage(recovered, m_session.messages); !text.empty()) {
        const bool trouble = recovered.busy || !recovered.lost.empty() || !recovered.error.empty();
        m_prompter.message(trouble ? MessageKind::Warning : MessageKind::Information, text);
    }

    if (const auto problem = m_store->settingsProblem()) {
        m_settingsUsable = false;
        showError(*problem);
    } else {
        storeCommand([this] { m_store->loadScriptList(); });
    }

    m_session.autoMode = false;
    m_session.overwriteAnswer = false;
    m_session.answerForAll = false;

    if (m_arguments.size() == 1 && m_arguments[0] == U"/?") {
        m_prompter.message(MessageKind::Information,
                           m_session.messages.text(Message::AutomaticModeUsage));
    }
    m_session.script.modified = false;
    // The newest run of the undo history may be undone after a restart too.
    m_model.setRollbackPossible(
        NewestRunUndoable(UndoHistory(m_fs, m_folders.stateFile(U"vantor.log")).list()));
    refreshButtons();
}

// For a screen reader, in the interface language: the controls that a label beside them names
// without being tied to them, the browse buttons, and by their hints the tool buttons.
void MainWindow::nameControls() {
    const auto caption = [](const QLabel* label) {
        return label->text().remove(QLatin1Char('&')).trimmed();
    };
    m_singleFolderEdit->lineEdit()->setAccessibleName(caption(m_singleFolderLabel));
    m_folderList->setAccessibleName(caption(m_folderListLabel));
    m_targetFolderEdit->lineEdit()->setAccessibleName(caption(m_intoTargetLabel));
    const QString choose = toQString(m_session.messages.text(Message::ChooseFolder));
    for (FolderEdit* edit : {m_singleFolderEdit, m_targetFolderEdit}) {
        edit->browseButton()->setAccessibleName(choose);
        edit->browseButton()->setToolTip(choose);
    }
    NameUnlabelledControls(this);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) {
        return;
    }
    m_shown = true;
    layout()->activate();
    resize(defaultSize());
    centreOnScreen(this);
    readSettings();
    schedulePreview();
}

namespace {

// Characters of an operator line the list shows whole at the default size: the lines of the
// shipped scripts but one are shorter.
constexpr int kReadableColumns = 60;

} // namespace

QSize MainWindow::defaultSize() {
    QSize size = sizeHint().expandedTo(QSize(622, 460));
    const QFontMetrics metrics(m_operatorList->font());
    const int wanted = metrics.horizontalAdvance(QString(kReadableColumns, QLatin1Char('0'))) +
                       2 * m_operatorList->frameWidth() + 2 * metrics.averageCharWidth();
    // The columns share the extra width: widen until the operator list has what it needs.
    for (int pass = 0; pass < 4; ++pass) {
        layout()->setGeometry(QRect(QPoint(0, 0), size));
        const int missing = wanted - m_operatorList->width();
        if (missing <= 0) {
            break;
        }
        size.rwidth() += missing;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size());
    }
    return size.expandedTo(minimumSizeHint());
}

void MainWindow::placeWindow(const WindowGeometry& geometry) {
    QRect wanted(geometry.left, geometry.top, geometry.width, geometry.height);
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (screen != nullptr) {
        wanted.setSize(wanted.size().boundedTo(screen->availableGeometry().size()));
    }
    wanted.setSize(wanted.size().expandedTo(minimumSizeHint()));
    if (screen != nullptr) {
        setGeometry(wanted);
    } else {
        resize(wanted.size());
        centreOnScreen(this);
    }
    if (geometry.previewHeight > 0) {
        // The splitter takes its height from the window's layout first.
        layout()->activate();
        const QList<int> sizes = m_splitter->sizes();
        if (sizes.size() == 2) {
            const int total = sizes[0] + sizes[1];
            const int preview = std::min(geometry.previewHeight, total);
            m_splitter->setSizes({total - preview, preview});
        }
    }
    if (geometry.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

WindowGeometry MainWindow::windowGeometry() const {
    QRect normal = geometry();
    if ((isMaximized() || isFullScreen()) && !normalGeometry().isEmpty()) {
        normal = normalGeometry();
    }
    const QList<int> sizes = m_splitter->sizes();
    return WindowGeometry{normal.x(),      normal.y(),    normal.width(),
                          normal.height(), isMaximized(), sizes.size() == 2 ? sizes[1] : 0};
}

void MainWindow::readSettings() {
    MainSettings s;
    if (m_settingsUsable) {
        storeCommand([this] { m_store->convertOldScripts(); });
        try {
            TIniFile32 ini(m_store->settingsPath(), m_fs);
            ini.setWriteBack(false);
            s = ReadMainSettings(ini, static_cast<int>(m_session.script.names.size()));
        } catch (const IniFileError& error) {
            showError(error.text());
        }
    }

    m_singleFolderEdit->setText(toQString(s.dir1));
    m_model.applySettings(s);
    m_model.folderList().replace(s.folderList);
    showList(m_folderList, m_model.folderList());
    showChoices();
    (s.fileRename ? m_moveFilesChoice : m_copyFilesChoice)->setChecked(true);
    m_targetFolderEdit->setText(toQString(s.dir2));
    m_masksEdit->setText(toQString(s.masks));
    m_sortSelector->setCurrentIndex(s.sortMode);
    refreshButtons();
    if (!m_session.script.names.empty()) {
        const int index = s.lastTemplate;
        storeCommand([this, index] { m_store->selectScript(index); });
    }
    m_reportDoneBox->setChecked(s.showDoneMessage);

    if (m_arguments.size() == 1 && m_arguments[0] != U"/?") {
        m_singleFolderEdit->setText(toQString(m_arguments[0]));
    }
    refreshButtons();
    if (s.window) {
        placeWindow(*s.window);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_model.busy()) {
        // The run's own loop processes the window's events; it ends first.
        event->ignore();
        return;
    }
    writeSettings();
    event->accept();
}

void MainWindow::writeSettings() {
    if (m_session.autoMode) {
        return;
    }
    storeCommand([this] { m_store->offerToSave(); });

    MainSettings s;
    s.dir1 = fromQString(m_singleFolderEdit->text());
    s.fileRename = m_moveFilesChoice->isChecked();
    s.dir2 = fromQString(m_targetFolderEdit->text());
    s.masks = fromQString(m_masksEdit->text());
    s.sortMode = m_sortSelector->currentIndex();
    s.lastTemplate = m_scriptSelector->currentIndex();
    s.showDoneMessage = m_reportDoneBox->isChecked();
    if (m_shown) {
        s.window = windowGeometry();
    }
    s.folderList = listItems(m_folderList);
    m_model.storeSettings(s);
    if (!m_settingsUsable) {
        return;
    }
    try {
        TIniFile32 ini(m_store->settingsPath(), m_fs);
        WriteMainSettings(ini, s);
    } catch (const IniFileError& error) {
        showError(error.text());
    }
}

} // namespace vantor
