// The main window's construction and wiring, and how it shows its model.

#include "ui/MainWindow.h"

#include "ui/ClickLabel.h"
#include "ui/Credits.h"
#include "ui/DragListBox.h"
#include "ui/FolderEdit.h"
#include "ui/ListItems.h"
#include "ui/NameConflictDialog.h"
#include "ui/OperatorEditor.h"
#include "ui/PreviewMaker.h"
#include "ui/QtText.h"
#include "ui/ScriptDebugger.h"
#include "ui/SortOptionsDialog.h"
#include "vantor/Version.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace vantor {

namespace {

QString productCaption() {
    return QStringLiteral("Vantor ") + QLatin1String(kVersion);
}

} // namespace

QSet<QString> MainWindow::creditLabels() {
    return {QStringLiteral("Label15"), QStringLiteral("Label16"), QStringLiteral("Label17")};
}

MainWindow::MainWindow(FileSystem& fs, DataFolder folders, std::vector<Text> arguments,
                       const LanguageFile& language, QWidget* parent)
    : QWidget(parent), m_fs(fs), m_folders(std::move(folders)), m_arguments(std::move(arguments)),
      m_language(language), m_prompter(this), m_model(m_session, m_prompter, fs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(productCaption());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // Folders and files from a file manager.
    setAcceptDrops(true);
    m_prompter.setTitle(productCaption());
    m_store = std::make_unique<ScriptStore>(m_folders.dataFile(U"Vantor.ini"), m_session.script,
                                            m_session.messages, m_prompter, m_fs);
    buildControls();
    m_progress = std::make_unique<ProgressBarSink>(m_progressBar);
    connectControls();
    refreshButtons();
    qApp->installEventFilter(this);
    startUp();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    m_previewMaker->stop();
}

void MainWindow::connectControls() {
    connect(m_runButton, &QPushButton::clicked, this, &MainWindow::startRun);
    connect(m_rollBackButton, &QPushButton::clicked, this, &MainWindow::rollBack);
    connect(m_historyButton, &QPushButton::clicked, this, &MainWindow::openHistory);
    connect(m_singleFolderChoice, &QRadioButton::clicked, this, &MainWindow::chooseSingleFolder);
    connect(m_folderListChoice, &QRadioButton::clicked, this, &MainWindow::chooseFolderList);
    connect(m_intoTargetBox, &QCheckBox::clicked, this, &MainWindow::switchTargetFolder);
    connect(m_renameFoldersBox, &QCheckBox::clicked, this, &MainWindow::switchFolderRenaming);
    connect(m_sortSelector, &QComboBox::activated, this, &MainWindow::selectSortMode);
    connect(m_scriptSelector, &QComboBox::activated, this, &MainWindow::selectScript);

    connect(m_addFolderButton, &QToolButton::clicked, this, &MainWindow::addFolder);
    connect(m_deleteFolderButton, &QToolButton::clicked, this, &MainWindow::deleteSelectedFolder);
    connect(m_folderUpButton, &QToolButton::clicked, this, &MainWindow::moveFolderUp);
    connect(m_folderDownButton, &QToolButton::clicked, this, &MainWindow::moveFolderDown);
    connect(m_clearFoldersButton, &QToolButton::clicked, this, &MainWindow::clearFolderList);
    connect(m_newScriptButton, &QToolButton::clicked, this, &MainWindow::newScript);
    connect(m_saveScriptButton, &QToolButton::clicked, this, &MainWindow::saveScript);
    connect(m_deleteScriptButton, &QToolButton::clicked, this, &MainWindow::deleteScript);
    connect(m_renameScriptButton, &QToolButton::clicked, this, &MainWindow::renameScript);
    connect(m_addOperatorButton, &QToolButton::clicked, this, &MainWindow::openOperatorEditor);
    connect(m_deleteOperatorButton, &QToolButton::clicked, this,
            &MainWindow::deleteSelectedOperator);
    connect(m_operatorUpButton, &QToolButton::clicked, this, &MainWindow::moveOperatorUp);
    connect(m_operatorDownButton, &QToolButton::clicked, this, &MainWindow::moveOperatorDown);
    connect(m_clearOperatorsButton, &QToolButton::clicked, this, &MainWindow::clearOperatorList);
    connect(m_debugScriptButton, &QToolButton::clicked, this, &MainWindow::openDebugger);
    connect(m_sortOptionsButton, &QPushButton::clicked, this, &MainWindow::openSortOptions);

    for (DragListBox* list : {m_folderList, m_operatorList}) {
        connect(list, &QListWidget::currentRowChanged, this, &MainWindow::refreshButtons);
        connect(list, &DragListBox::mouseReleased, this, &MainWindow::refreshButtons);
    }
    connect(m_folderList, &DragListBox::deleteRequested, this, &MainWindow::deleteSelectedFolder);
    connect(m_operatorList, &DragListBox::deleteRequested, this,
            &MainWindow::deleteSelectedOperator);
    connect(m_folderList, &DragListBox::itemsMoved, this, &MainWindow::refreshButtons);
    connect(m_operatorList, &DragListBox::itemsMoved, this, &MainWindow::operatorsReordered);
    connect(m_operatorList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { editOperatorAt(m_operatorList->row(item)); });

    connect(m_singleFolderEdit, &FolderEdit::browseRequested, this,
            [this] { browseFolder(m_singleFolderEdit); });
    connect(m_targetFolderEdit, &FolderEdit::browseRequested, this,
            [this] { browseFolder(m_targetFolderEdit); });
    connect(m_singleFolderEdit, &FolderEdit::focusLeft, this,
            [this] { cleanFolderEdit(m_singleFolderEdit); });
    connect(m_targetFolderEdit, &FolderEdit::focusLeft, this,
            [this] { cleanFolderEdit(m_targetFolderEdit); });
}

void MainWindow::setEditor(OperatorEditor* editor) {
    m_editor = editor;
    m_editor->setSelectedLineSource([this]() -> std::optional<std::size_t> {
        const int row = m_operatorList->currentRow();
        return row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
    });
    connect(m_editor, &OperatorEditor::lineStored, this, [this](int index) {
        showScriptLines();
        m_operatorList->setCurrentRow(index);
        refreshButtons();
    });
}

void MainWindow::setDebugger(ScriptDebugger* debugger) {
    m_debugger = debugger;
    connect(m_debugger, &ScriptDebugger::foldersNormalised, this,
            [this](const QString& singleFolder, const QString& targetFolder) {
                m_singleFolderEdit->setText(singleFolder);
                m_targetFolderEdit->setText(targetFolder);
            });
    connect(m_debugger, &ScriptDebugger::masksReset, this,
            [this] { m_masksEdit->setText(QStringLiteral("*.*")); });
    connect(m_debugger, &ScriptDebugger::commandLineSelected, this,
            [this](int line) { m_operatorList->setCurrentRow(line); });
}

void MainWindow::takeLists() {
    m_model.folderList().assign(listItems(m_folderList), m_folderList->currentRow());
    m_model.operatorList().assign(listItems(m_operatorList), m_operatorList->currentRow());
}

void MainWindow::refreshButtons() {
    takeLists();
    const MainWindowEnabling e = m_model.enabling();
    const std::pair<QWidget*, bool> controls[] = {
        {m_singleFolderChoice, e.singleFolderChoice},
        {m_singleFolderLabel, e.singleFolderChoice},
        {m_singleFolderEdit, e.singleFolder},
        {m_folderList, e.folderList},
        {m_addFolderButton, e.addFolder},
        {m_deleteFolderButton, e.deleteFolder},
        {m_folderUpButton, e.moveFolderUp},
        {m_folderDownButton, e.moveFolderDown},
        {m_clearFoldersButton, e.clearFolders},
        {m_intoTargetBox, e.targetChoice},
        {m_intoTargetLabel, e.targetChoice},
        {m_targetFolderEdit, e.targetFolder},
        {m_masksLabel, e.masks},
        {m_masksEdit, e.masks},
        {m_sortLabel, e.sortMode},
        {m_sortSelector, e.sortMode},
        {m_sortOptionsButton, e.sortOptions},
        {m_addOperatorButton, e.addOperator},
        {m_deleteScriptButton, e.deleteScript},
        {m_renameScriptButton, e.renameScript},
        {m_saveScriptButton, e.saveScript},
        {m_deleteOperatorButton, e.deleteOperator},
        {m_operatorUpButton, e.moveOperatorUp},
        {m_operatorDownButton, e.moveOperatorDown},
        {m_clearOperatorsButton, e.clearOperators},
        {m_debugScriptButton, e.debugScript},
        {m_rollBackButton, e.rollBack},
    };
    for (const auto& [control, enabled] : controls) {
        control->setEnabled(enabled);
    }
    // Every change of the lists, the script and the choices comes through here.
    schedulePreview();
}

void MainWindow::showChoices() {
    (m_model.folderSource() == FolderSource::SingleFolder ? m_singleFolderChoice
                                                          : m_folderListChoice)
        ->setChecked(true);
    m_intoTargetBox->setChecked(m_model.intoTarget());
    m_renameFoldersBox->setChecked(m_model.renamesFolders());
}

void MainWindow::showAbout() {
    m_prompter.message(MessageKind::Information, m_session.messages.text(Message::AboutText) +
                                                     U"\n\n" + fromUtf8Lossless(kCredit) + U"\n" +
                                                     fromUtf8Lossless(kLicence));
}

void MainWindow::showError(const Text& text) {
    m_prompter.message(MessageKind::Error, text);
}

} // namespace vantor
