#include "ui/MainWindow.h"

#include "batch/BatchRun.h"
#include "batch/Recovery.h"
#include "batch/Rollback.h"
#include "collect/FileCollection.h"
#include "collect/Sorting.h"
#include "models/MainSettings.h"
#include "storage/TIniFile32.h"
#include "ui/ClickLabel.h"
#include "ui/DragListBox.h"
#include "ui/FolderEdit.h"
#include "ui/Hints.h"
#include "ui/ListItems.h"
#include "ui/NameConflictDialog.h"
#include "ui/OperatorEditor.h"
#include "ui/QtText.h"
#include "ui/ScriptDebugger.h"
#include "ui/SortOptionsDialog.h"
#include "ui/WindowLanguage.h"
#include "vantor/Version.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>

namespace vantor {

namespace {

// The credit strip is the same in every language (the language file leaves it alone).
constexpr char kCredit[] = "© Vantor";
constexpr char kWebPage[] = "https://example.org/vantor";

const QStringList& sortItems() {
    static const QStringList items = {
        QStringLiteral("Без сортировки"),    QStringLiteral("По имени"),
        QStringLiteral("По дате создания"),  QStringLiteral("По дате измения"),
        QStringLiteral("По дате доступа"),   QStringLiteral("По размеру"),
        QStringLiteral("По номеру в имени"), QStringLiteral("По дате в имени"),
        QStringLiteral("По данным из Exif"),
    };
    return items;
}

QString productCaption() {
    return QStringLiteral("Vantor ") + QLatin1String(kVersion);
}

// The tile of the window's background: the window colour with a faint pattern of dots.
QPixmap backgroundTile(const QColor& base) {
    QPixmap tile(8, 8);
    tile.fill(base);
    QPainter painter(&tile);
    painter.setPen(base.darker(104));
    painter.drawPoint(1, 1);
    painter.drawPoint(5, 5);
    return tile;
}

QToolButton* toolButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph,
                        const char* hintText) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(glyph, nullptr, b));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(26, 24);
    b->setFocusPolicy(Qt::TabFocus);
    giveHint(b, QString::fromUtf8(hintText));
    return b;
}

ClickLabel* label(QWidget* parent, const char* name, const char* text) {
    auto* l = new ClickLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A box whose caption is a label beside it.
template <typename Box> Box* smallBox(QWidget* parent, const char* name) {
    auto* b = new Box(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(4);
    for (QWidget* w : widgets) {
        layout->addWidget(w);
    }
    if (stretch) {
        layout->addStretch(1);
    }
    return layout;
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
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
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
}

void MainWindow::buildControls() {
    QPalette background = palette();
    background.setBrush(QPalette::Window,
                        QBrush(backgroundTile(background.color(QPalette::Window))));
    setPalette(background);
    setAutoFillBackground(true);

    // Left: where and what to rename.
    m_mainSettingsPanel = new QGroupBox(QStringLiteral("Главные настройки"), this);
    m_mainSettingsPanel->setObjectName(QStringLiteral("GroupBox1"));
    auto* heading = label(m_mainSettingsPanel, "Label1", "Где переименовываем:");
    m_singleFolderChoice = smallBox<QRadioButton>(m_mainSettingsPanel, "rb1");
    m_singleFolderChoice->setChecked(true);
    m_singleFolderLabel = label(m_mainSettingsPanel, "Label2", "Одна папка:");
    m_singleFolderEdit = new FolderEdit(m_mainSettingsPanel);
    m_singleFolderEdit->setObjectName(QStringLiteral("dir1"));
    m_folderListChoice = smallBox<QRadioButton>(m_mainSettingsPanel, "rb2");
    auto* labelList = label(m_mainSettingsPanel, "Label3", "Список папок:");
    m_folderList = new DragListBox(m_mainSettingsPanel);
    m_folderList->setObjectName(QStringLiteral("lb1"));
    m_folderList->setHintFollowsItem(true);
    m_addFolderButton = toolButton(m_mainSettingsPanel, "SpeedButton7",
                                   QStyle::SP_FileDialogNewFolder, "Добавить директорию");
    m_deleteFolderButton =
        toolButton(m_mainSettingsPanel, "SpeedButton8", QStyle::SP_TrashIcon, "Удалить директорию");
    m_folderUpButton =
        toolButton(m_mainSettingsPanel, "SpeedButton9", QStyle::SP_ArrowUp, "Директорию вверх");
    m_folderDownButton =
        toolButton(m_mainSettingsPanel, "SpeedButton10", QStyle::SP_ArrowDown, "Директорию вниз");
    m_clearFoldersButton = toolButton(m_mainSettingsPanel, "SpeedButton11",
                                      QStyle::SP_DialogResetButton, "Очистить список директорий");
    m_intoTargetBox = smallBox<QCheckBox>(m_mainSettingsPanel, "cb1");
    m_intoTargetLabel = label(m_mainSettingsPanel, "Label4", "Куда переименовываем");
    m_targetFolderEdit = new FolderEdit(m_mainSettingsPanel);
    m_targetFolderEdit->setObjectName(QStringLiteral("dir2"));
    m_targetFolderEdit->setText(toQString(homeFolder()));
    m_renameFoldersBox = smallBox<QCheckBox>(m_mainSettingsPanel, "cb2");
    auto* labelFolders = label(m_mainSettingsPanel, "Label5", "Переим. папок");
    giveHint(labelFolders, QStringLiteral("Включает режим переименовывания папок\n"
                                          "При этом режиме переименовываются папки из списка"));
    m_masksLabel = label(m_mainSettingsPanel, "Label6", "Маски:");
    m_masksEdit = new QLineEdit(QStringLiteral("*.*"), m_mainSettingsPanel);
    m_masksEdit->setObjectName(QStringLiteral("mask"));
    giveHint(m_masksEdit, QStringLiteral("Маски файлов. Разделяются запятыми\n"
                                         "Например: \"*.pas, *.ini, a??b*.c*\""));
    m_sortLabel = label(m_mainSettingsPanel, "Label7", "Сортировка:");
    m_sortSelector = new QComboBox(m_mainSettingsPanel);
    m_sortSelector->setObjectName(QStringLiteral("sortb"));
    m_sortSelector->addItems(sortItems());
    m_sortSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_sortSelector->setMinimumContentsLength(12);
    giveHint(m_sortSelector, QStringLiteral("Предварительная сортировка файлов"));
    m_sortOptionsButton = new QPushButton(QStringLiteral("Опции"), m_mainSettingsPanel);
    m_sortOptionsButton->setObjectName(QStringLiteral("Button1"));
    giveHint(m_sortOptionsButton, QStringLiteral("Дополнительные настройки сортировки"));

    auto* left = new QVBoxLayout(m_mainSettingsPanel);
    left->setSpacing(4);
    left->setContentsMargins(6, 4, 6, 6);
    left->addWidget(heading);
    auto* singleRow = row({m_singleFolderChoice, m_singleFolderLabel}, false);
    singleRow->addWidget(m_singleFolderEdit, 1);
    left->addLayout(singleRow);
    left->addLayout(row({m_folderListChoice, labelList}));
    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(4);
    listRow->addWidget(m_folderList, 1);
    auto* folderButtons = new QVBoxLayout;
    folderButtons->setSpacing(2);
    for (QToolButton* b : {m_addFolderButton, m_deleteFolderButton, m_folderUpButton,
                           m_folderDownButton, m_clearFoldersButton}) {
        folderButtons->addWidget(b);
    }
    folderButtons->addStretch(1);
    listRow->addLayout(folderButtons);
    left->addLayout(listRow, 1);
    auto* targetRow = row({m_intoTargetBox, m_intoTargetLabel}, false);
    targetRow->addWidget(m_targetFolderEdit, 1);
    left->addLayout(targetRow);
    left->addLayout(row({m_renameFoldersBox, labelFolders}));
    auto* maskGrid = new QGridLayout;
    maskGrid->setHorizontalSpacing(4);
    maskGrid->setVerticalSpacing(4);
    maskGrid->addWidget(m_masksLabel, 0, 0);
    maskGrid->addWidget(m_masksEdit, 0, 1, 1, 2);
    maskGrid->addWidget(m_sortLabel, 1, 0);
    maskGrid->addWidget(m_sortSelector, 1, 1);
    maskGrid->addWidget(m_sortOptionsButton, 1, 2);
    maskGrid->setColumnStretch(1, 1);
    left->addLayout(maskGrid);

    // Right: the script.
    m_scriptPanel = new QGroupBox(QStringLiteral("Настройки переименовывания"), this);
    m_scriptPanel->setObjectName(QStringLiteral("GroupBox2"));
    auto* labelScript = label(m_scriptPanel, "Label8", "Шаблон:");
    m_scriptSelector = new QComboBox(m_scriptPanel);
    m_scriptSelector->setObjectName(QStringLiteral("cbox1"));
    m_scriptSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_scriptSelector->setMinimumContentsLength(8);
    m_newScriptButton =
        toolButton(m_scriptPanel, "SpeedButton5", QStyle::SP_FileIcon, "Добавить новый шаблон");
    m_deleteScriptButton =
        toolButton(m_scriptPanel, "SpeedButton13", QStyle::SP_TrashIcon, "Удалить шаблон");
    m_renameScriptButton = toolButton(m_scriptPanel, "SpeedButton14",
                                      QStyle::SP_FileDialogDetailedView, "Переименовать шаблон");
    m_saveScriptButton =
        toolButton(m_scriptPanel, "SpeedButton6", QStyle::SP_DialogSaveButton, "Сохранить щаблон");
    auto* labelLines = label(m_scriptPanel, "Label9", "Список операторов:");
    m_operatorList = new DragListBox(m_scriptPanel);
    m_operatorList->setObjectName(QStringLiteral("lb2"));
    m_operatorList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_addOperatorButton = toolButton(m_scriptPanel, "SpeedButton1", QStyle::SP_FileDialogNewFolder,
                                     "Добавить оператор");
    m_addOperatorButton->setIcon(
        style()->standardIcon(QStyle::SP_DialogYesButton, nullptr, m_addOperatorButton));
    m_deleteOperatorButton =
        toolButton(m_scriptPanel, "SpeedButton2", QStyle::SP_TrashIcon, "Удалить оператор");
    m_operatorUpButton =
        toolButton(m_scriptPanel, "SpeedButton3", QStyle::SP_ArrowUp, "Переместить оператор вверх");
    m_operatorDownButton = toolButton(m_scriptPanel, "SpeedButton4", QStyle::SP_ArrowDown,
                                      "Переместить оператор вниз");
    m_clearOperatorsButton = toolButton(m_scriptPanel, "SpeedButton12",
                                        QStyle::SP_DialogResetButton, "Очистить список фильтров");
    m_debugScriptButton = toolButton(m_scriptPanel, "SpeedButton15",
                                     QStyle::SP_FileDialogContentsView, "Отладка скрипта");

    auto* right = new QVBoxLayout(m_scriptPanel);
    right->setSpacing(4);
    right->setContentsMargins(6, 4, 6, 6);
    auto* scriptRow = new QHBoxLayout;
    scriptRow->setSpacing(2);
    scriptRow->addWidget(labelScript);
    scriptRow->addSpacing(2);
    scriptRow->addWidget(m_scriptSelector, 1);
    scriptRow->addSpacing(2);
    for (QToolButton* b :
         {m_newScriptButton, m_deleteScriptButton, m_renameScriptButton, m_saveScriptButton}) {
        scriptRow->addWidget(b);
    }
    right->addLayout(scriptRow);
    right->addWidget(labelLines);
    auto* linesRow = new QHBoxLayout;
    linesRow->setSpacing(4);
    linesRow->addWidget(m_operatorList, 1);
    auto* lineButtons = new QVBoxLayout;
    lineButtons->setSpacing(2);
    for (QToolButton* b : {m_addOperatorButton, m_deleteOperatorButton, m_operatorUpButton,
                           m_operatorDownButton, m_clearOperatorsButton, m_debugScriptButton}) {
        lineButtons->addWidget(b);
    }
    lineButtons->addStretch(1);
    linesRow->addLayout(lineButtons);
    right->addLayout(linesRow, 1);

    // Bottom right: how to treat the files, and the run.
    auto* runPanel = new QWidget(this);
    auto* labelFiles = label(runPanel, "Label10", "Файлы:");
    m_moveFilesChoice = smallBox<QRadioButton>(runPanel, "frb1");
    m_moveFilesChoice->setChecked(true);
    auto* labelMove = label(runPanel, "Label11", "Переносить");
    m_copyFilesChoice = smallBox<QRadioButton>(runPanel, "frb2");
    auto* labelCopy = label(runPanel, "Label12", "Копировать");
    m_reportDoneBox = smallBox<QCheckBox>(runPanel, "cb3");
    giveHint(m_reportDoneBox,
             QStringLiteral("После завершения переименовывания, сообщить об этом"));
    auto* labelDone = label(runPanel, "Label13", "Сказать \"Done\"");
    auto* labelAbout = label(runPanel, "Label14", "О программе");
    labelAbout->setLinkStyle();
    m_runButton = new QPushButton(QStringLiteral("GO !"), runPanel);
    m_runButton->setObjectName(QStringLiteral("Button2"));
    QFont bold = m_runButton->font();
    bold.setBold(true);
    m_runButton->setFont(bold);
    m_runButton->setMinimumWidth(90);
    m_rollBackButton = new QPushButton(QStringLiteral("Откат"), runPanel);
    m_rollBackButton->setObjectName(QStringLiteral("Button3"));
    m_rollBackButton->setMinimumWidth(90);
    giveHint(m_rollBackButton, QStringLiteral("Переименовать все обратно"));

    auto* runLayout = new QHBoxLayout(runPanel);
    runLayout->setContentsMargins(6, 0, 0, 0);
    runLayout->setSpacing(10);
    auto* fileChoice = new QVBoxLayout;
    fileChoice->setSpacing(2);
    fileChoice->addWidget(labelFiles);
    fileChoice->addLayout(row({m_moveFilesChoice, labelMove}));
    fileChoice->addLayout(row({m_copyFilesChoice, labelCopy}));
    runLayout->addLayout(fileChoice);
    auto* extras = new QVBoxLayout;
    extras->setSpacing(2);
    extras->addStretch(1);
    extras->addLayout(row({m_reportDoneBox, labelDone}));
    extras->addWidget(labelAbout);
    runLayout->addLayout(extras);
    runLayout->addStretch(1);
    auto* runButtons = new QVBoxLayout;
    runButtons->setSpacing(4);
    runButtons->addWidget(m_runButton);
    runButtons->addWidget(m_rollBackButton);
    runLayout->addLayout(runButtons);

    // The credits strip, and the progress bar over it.
    auto* strip = new QWidget(this);
    auto* credit = label(strip, "Label15", kCredit);
    auto* version = label(strip, "Label16", kVersion);
    auto* site = label(strip, "Label17", kWebPage);
    site->setLinkStyle();
    QFont small = credit->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    for (QLabel* l : {static_cast<QLabel*>(credit), static_cast<QLabel*>(version),
                      static_cast<QLabel*>(site)}) {
        l->setFont(small);
    }
    connect(site, &ClickLabel::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kWebPage))); });
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 0, 4, 0);
    stripLayout->addWidget(credit);
    stripLayout->addStretch(1);
    stripLayout->addWidget(version);
    stripLayout->addSpacing(12);
    stripLayout->addWidget(site);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("pb1"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setAutoFillBackground(true);
    m_progressBar->hide();
    auto* stripStack = new QStackedLayout;
    stripStack->setStackingMode(QStackedLayout::StackAll);
    stripStack->addWidget(strip);
    stripStack->addWidget(m_progressBar);

    auto* rightColumn = new QVBoxLayout;
    rightColumn->setSpacing(6);
    rightColumn->addWidget(m_scriptPanel, 1);
    rightColumn->addWidget(runPanel);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(m_mainSettingsPanel, 1);
    top->addLayout(rightColumn, 1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 4);
    root->setSpacing(4);
    root->addLayout(top, 1);
    root->addLayout(stripStack);

    // The labels that act on their boxes.
    connect(m_singleFolderLabel, &ClickLabel::clicked, m_singleFolderChoice, &QRadioButton::click);
    connect(labelList, &ClickLabel::clicked, m_folderListChoice, &QRadioButton::click);
    connect(m_intoTargetLabel, &ClickLabel::clicked, m_intoTargetBox, &QCheckBox::click);
    connect(labelFolders, &ClickLabel::clicked, m_renameFoldersBox, &QCheckBox::click);
    connect(labelMove, &ClickLabel::clicked, m_moveFilesChoice, &QRadioButton::click);
    connect(labelCopy, &ClickLabel::clicked, m_copyFilesChoice, &QRadioButton::click);
    connect(labelDone, &ClickLabel::clicked, m_reportDoneBox, &QCheckBox::click);
    connect(labelAbout, &ClickLabel::clicked, this, &MainWindow::showAbout);
}

void MainWindow::connectControls() {
    connect(m_runButton, &QPushButton::clicked, this, &MainWindow::startRun);
    connect(m_rollBackButton, &QPushButton::clicked, this, &MainWindow::rollBack);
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

// ---------------------------------------------------------------------------------------------
// Start-up and closing.

void MainWindow::startUp() {
    // The message table holds its built-in texts from the session's creation on.
    ApplyLanguage(this, m_language, m_session.messages, creditLabels());

    // A run that was interrupted (a crash, a kill) is finished before anything else is done.
    const RecoveryReport recovered =
        RecoverInterruptedRun(m_fs, m_folders.stateFile(U"vantor.log"));
    if (const Text text = RecoveryMessage(recovered, m_session.messages); !text.empty()) {
        const bool trouble = recovered.busy || !recovered.lost.empty() || !recovered.error.empty();
        m_prompter.message(trouble ? MessageKind::Warning : MessageKind::Information, text);
    }

    storeCommand([this] { m_store->loadScriptList(); });

    m_session.autoMode = false;
    m_session.overwriteAnswer = false;
    m_session.answerForAll = false;

    if (m_arguments.size() == 1 && m_arguments[0] == U"/?") {
        m_prompter.message(MessageKind::Information,
                           m_session.messages.text(Message::AutomaticModeUsage));
    }
    m_session.script.modified = false;
    refreshButtons();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) {
        return;
    }
    m_shown = true;
    // The layout decides the size, at least the nominal one; the border is fixed.
    layout()->activate();
    setFixedSize(sizeHint().expandedTo(QSize(622, 297)));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    readSettings();
}

void MainWindow::readSettings() {
    storeCommand([this] { m_store->convertOldScripts(); });

    MainSettings s;
    try {
        TIniFile32 ini(m_store->settingsPath(), m_fs);
        ini.setWriteBack(false);
        s = ReadMainSettings(ini, static_cast<int>(m_session.script.names.size()));
    } catch (const IniFileError& error) {
        showError(error.text());
    }

    m_singleFolderEdit->setText(toQString(s.dir1));
    m_model.applySettings(s);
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
    m_model.storeSettings(s);
    try {
        TIniFile32 ini(m_store->settingsPath(), m_fs);
        WriteMainSettings(ini, s);
    } catch (const IniFileError& error) {
        showError(error.text());
    }
}

// ---------------------------------------------------------------------------------------------
// Keyboard.

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scriptSelector && event->type() == QEvent::FocusIn &&
        m_session.script.modified) {
        // Leaving the script shown for another one: offer to save it first.
        storeCommand([this] { m_store->offerToSave(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    constexpr Qt::KeyboardModifiers kModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    Qt::KeyboardModifiers mods = key->modifiers() & kModifiers;
    if (event->type() == QEvent::KeyRelease) {
        if (m_model.exportState() && !key->isAutoRepeat()) {
            leaveExportState();
        }
        return false;
    }
    if ((key->key() == Qt::Key_F5 && mods == Qt::NoModifier) ||
        (key->key() == Qt::Key_F9 && mods == Qt::ControlModifier)) {
        if (!key->isAutoRepeat()) {
            startRun();
        }
        return true;
    }
    if (key->key() == Qt::Key_Shift) {
        mods |= Qt::ShiftModifier;
    } else if (key->key() == Qt::Key_Control) {
        mods |= Qt::ControlModifier;
    }
    if (mods == (Qt::ShiftModifier | Qt::ControlModifier) && !m_model.exportState()) {
        enterExportState();
    }
    return false;
}

void MainWindow::enterExportState() {
    m_model.setExportState(true);
    refreshButtons();
}

void MainWindow::leaveExportState() {
    m_model.setExportState(false);
    refreshButtons();
}

// ---------------------------------------------------------------------------------------------
// Showing the model.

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
}

void MainWindow::showChoices() {
    (m_model.folderSource() == FolderSource::SingleFolder ? m_singleFolderChoice
                                                          : m_folderListChoice)
        ->setChecked(true);
    m_intoTargetBox->setChecked(m_model.intoTarget());
    m_renameFoldersBox->setChecked(m_model.renamesFolders());
}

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

void MainWindow::selectSortMode(int index) {
    m_model.selectSortMode(index);
    refreshButtons();
}

// ---------------------------------------------------------------------------------------------
// Scripts.

void MainWindow::storeCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const IniFileError& error) {
        showError(error.text());
    } catch (const std::exception& error) {
        showError(fromUtf8Lossless(error.what()));
    }
    showScripts();
    showScriptLines();
    refreshButtons();
}

void MainWindow::showScripts() {
    const QSignalBlocker block(m_scriptSelector);
    bool same = m_scriptSelector->count() == static_cast<int>(m_session.script.names.size());
    for (int i = 0; same && i < m_scriptSelector->count(); ++i) {
        same = fromQString(m_scriptSelector->itemText(i)) ==
               m_session.script.names[static_cast<std::size_t>(i)];
    }
    if (!same) {
        m_scriptSelector->clear();
        for (const Text& name : m_session.script.names) {
            m_scriptSelector->addItem(toQString(name));
        }
    }
    m_scriptSelector->setCurrentIndex(m_session.script.hasSelection() ? m_session.script.selected
                                                                      : -1);
}

void MainWindow::showScriptLines() {
    if (listItems(m_operatorList) == m_session.script.lines) {
        return;
    }
    const QSignalBlocker block(m_operatorList);
    setListItems(m_operatorList, m_session.script.lines);
}

void MainWindow::selectScript(int index) {
    storeCommand([this, index] { m_store->selectScript(index); });
}

void MainWindow::newScript() {
    storeCommand([this] { m_store->newCommand(); });
}

void MainWindow::saveScript() {
    storeCommand([this] { m_store->saveCommand(); });
}

void MainWindow::deleteScript() {
    storeCommand([this] { m_store->deleteScript(); });
}

void MainWindow::renameScript() {
    storeCommand([this] { m_store->renameScript(); });
}

// ---------------------------------------------------------------------------------------------
// The two lists.

void MainWindow::changeFolderList(const std::function<void()>& change) {
    takeLists();
    change();
    showList(m_folderList, m_model.folderList());
    refreshButtons();
}

void MainWindow::changeOperatorList(const std::function<void()>& change) {
    takeLists();
    change();
    showList(m_operatorList, m_model.operatorList());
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

void MainWindow::deleteSelectedOperator() {
    changeOperatorList([this] { m_model.deleteSelectedOperator(); });
}

void MainWindow::moveOperatorUp() {
    changeOperatorList([this] { m_model.moveOperatorUp(); });
}

void MainWindow::moveOperatorDown() {
    changeOperatorList([this] { m_model.moveOperatorDown(); });
}

void MainWindow::clearOperatorList() {
    changeOperatorList([this] { m_model.clearOperatorList(); });
}

void MainWindow::operatorsReordered() {
    changeOperatorList([this] { m_model.operatorsReordered(); });
}

void MainWindow::editOperatorAt(int row) {
    if (m_editor != nullptr && row >= 0 && row < m_operatorList->count()) {
        m_editor->openForEdit(static_cast<std::size_t>(row));
    }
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

void MainWindow::openOperatorEditor() {
    if (m_editor != nullptr) {
        m_editor->openNew();
    }
}

void MainWindow::openSortOptions() {
    if (m_sortOptions != nullptr) {
        m_sortOptions->execFor(
            m_session.sort, runSettings(),
            QRect(m_sortOptionsButton->mapToGlobal(QPoint()), m_sortOptionsButton->size()));
    }
}

void MainWindow::openDebugger() {
    if (m_debugger != nullptr) {
        m_debugger->showFor(
            QRect(m_debugScriptButton->mapToGlobal(QPoint()), m_debugScriptButton->size()));
    }
}

void MainWindow::showAbout() {
    m_prompter.message(MessageKind::Information, m_session.messages.text(Message::AboutText) +
                                                     U"\n\n" + fromUtf8Lossless(kCredit));
}

// ---------------------------------------------------------------------------------------------
// Folder edits.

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

// ---------------------------------------------------------------------------------------------
// Runs and the rollback.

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

void MainWindow::startRun() {
    RunEnvironment env = runEnvironment();
    if (const auto outcome = m_model.runBatch(runSettings(), env)) {
        showRunOutcome(*outcome);
    } else {
        // One run at a time: the run processes the window's events, so a second start reaches
        // here while the first one is still going.
        QApplication::beep();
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
    refreshButtons();
    if (!outcome->error.empty()) {
        showError(outcome->error);
    }
    if (!outcome->failures.empty()) {
        m_prompter.message(MessageKind::Warning,
                           RollbackFailureText(outcome->failures, m_session.messages));
    }
}

void MainWindow::showError(const Text& text) {
    m_prompter.message(MessageKind::Error, text);
}

} // namespace vantor
