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
#include "ui/NameConflictDialog.h"
#include "ui/OperatorEditor.h"
#include "ui/QtText.h"
#include "ui/ScriptDebugger.h"
#include "ui/SortOptionsDialog.h"
#include "ui/WindowLanguage.h"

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

#ifndef VANTOR_VERSION
#define VANTOR_VERSION "0.1.0"
#endif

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
    return QStringLiteral("Vantor " VANTOR_VERSION);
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

Text errorText(int error) {
    return fromUtf8Lossless(std::strerror(error));
}

std::vector<Text> itemsOf(const QListWidget* list) {
    std::vector<Text> out;
    out.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) {
        out.push_back(fromQString(list->item(i)->text()));
    }
    return out;
}

void setItems(QListWidget* list, const std::vector<Text>& items) {
    list->clear();
    for (const Text& item : items) {
        list->addItem(toQString(item));
    }
}

// Marks a region as busy for its lifetime.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

OperatorLineParts splitOperatorLine(TextView line) {
    auto columns = [&](std::size_t first, std::size_t count) {
        return first < line.size() ? line.substr(first, count) : TextView();
    };
    return OperatorLineParts{asciiLower(trim(columns(0, 11))), asciiLower(trim(columns(12, 4))),
                             Text(columns(19, TextView::npos))};
}

QSet<QString> MainWindow::creditLabels() {
    return {QStringLiteral("Label15"), QStringLiteral("Label16"), QStringLiteral("Label17")};
}

MainWindow::MainWindow(DataFolder folders, std::vector<Text> arguments,
                       const LanguageFile& language, QWidget* parent)
    : QWidget(parent), m_folders(std::move(folders)), m_arguments(std::move(arguments)),
      m_language(language), m_prompter(this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(productCaption());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_prompter.setTitle(productCaption());
    m_store = std::make_unique<ScriptStore>(m_folders.dataFile(U"Vantor.ini"), m_session.script,
                                            m_session.messages, m_prompter);
    buildControls();
    m_progress = std::make_unique<ProgressBarSink>(pb1);
    connectControls();
    qApp->installEventFilter(this);
    FormCreate();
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
    GroupBox1 = new QGroupBox(QStringLiteral("Главные настройки"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* heading = label(GroupBox1, "Label1", "Где переименовываем:");
    rb1 = smallBox<QRadioButton>(GroupBox1, "rb1");
    rb1->setChecked(true);
    labelSingle = label(GroupBox1, "Label2", "Одна папка:");
    dir1 = new FolderEdit(GroupBox1);
    dir1->setObjectName(QStringLiteral("dir1"));
    rb2 = smallBox<QRadioButton>(GroupBox1, "rb2");
    auto* labelList = label(GroupBox1, "Label3", "Список папок:");
    lb1 = new DragListBox(GroupBox1);
    lb1->setObjectName(QStringLiteral("lb1"));
    lb1->setHintFollowsItem(true);
    lb1->setEnabled(false);
    SpeedButton7 = toolButton(GroupBox1, "SpeedButton7", QStyle::SP_FileDialogNewFolder,
                              "Добавить директорию");
    SpeedButton8 =
        toolButton(GroupBox1, "SpeedButton8", QStyle::SP_TrashIcon, "Удалить директорию");
    SpeedButton9 = toolButton(GroupBox1, "SpeedButton9", QStyle::SP_ArrowUp, "Директорию вверх");
    SpeedButton10 = toolButton(GroupBox1, "SpeedButton10", QStyle::SP_ArrowDown, "Директорию вниз");
    SpeedButton11 = toolButton(GroupBox1, "SpeedButton11", QStyle::SP_DialogResetButton,
                               "Очистить список директорий");
    cb1 = smallBox<QCheckBox>(GroupBox1, "cb1");
    labelTarget = label(GroupBox1, "Label4", "Куда переименовываем");
    dir2 = new FolderEdit(GroupBox1);
    dir2->setObjectName(QStringLiteral("dir2"));
    dir2->setText(toQString(homeFolder()));
    dir2->setEnabled(false);
    cb2 = smallBox<QCheckBox>(GroupBox1, "cb2");
    auto* labelFolders = label(GroupBox1, "Label5", "Переим. папок");
    giveHint(labelFolders, QStringLiteral("Включает режим переименовывания папок\n"
                                          "При этом режиме переименовываются папки из списка"));
    labelMasks = label(GroupBox1, "Label6", "Маски:");
    mask = new QLineEdit(QStringLiteral("*.*"), GroupBox1);
    mask->setObjectName(QStringLiteral("mask"));
    giveHint(mask, QStringLiteral("Маски файлов. Разделяются запятыми\n"
                                  "Например: \"*.pas, *.ini, a??b*.c*\""));
    labelSort = label(GroupBox1, "Label7", "Сортировка:");
    sortb = new QComboBox(GroupBox1);
    sortb->setObjectName(QStringLiteral("sortb"));
    sortb->addItems(sortItems());
    sortb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sortb->setMinimumContentsLength(12);
    giveHint(sortb, QStringLiteral("Предварительная сортировка файлов"));
    Button1 = new QPushButton(QStringLiteral("Опции"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setEnabled(false);
    giveHint(Button1, QStringLiteral("Дополнительные настройки сортировки"));

    auto* left = new QVBoxLayout(GroupBox1);
    left->setSpacing(4);
    left->setContentsMargins(6, 4, 6, 6);
    left->addWidget(heading);
    auto* singleRow = row({rb1, labelSingle}, false);
    singleRow->addWidget(dir1, 1);
    left->addLayout(singleRow);
    left->addLayout(row({rb2, labelList}));
    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(4);
    listRow->addWidget(lb1, 1);
    auto* folderButtons = new QVBoxLayout;
    folderButtons->setSpacing(2);
    for (QToolButton* b :
         {SpeedButton7, SpeedButton8, SpeedButton9, SpeedButton10, SpeedButton11}) {
        folderButtons->addWidget(b);
    }
    folderButtons->addStretch(1);
    listRow->addLayout(folderButtons);
    left->addLayout(listRow, 1);
    auto* targetRow = row({cb1, labelTarget}, false);
    targetRow->addWidget(dir2, 1);
    left->addLayout(targetRow);
    left->addLayout(row({cb2, labelFolders}));
    auto* maskGrid = new QGridLayout;
    maskGrid->setHorizontalSpacing(4);
    maskGrid->setVerticalSpacing(4);
    maskGrid->addWidget(labelMasks, 0, 0);
    maskGrid->addWidget(mask, 0, 1, 1, 2);
    maskGrid->addWidget(labelSort, 1, 0);
    maskGrid->addWidget(sortb, 1, 1);
    maskGrid->addWidget(Button1, 1, 2);
    maskGrid->setColumnStretch(1, 1);
    left->addLayout(maskGrid);

    // Right: the script.
    GroupBox2 = new QGroupBox(QStringLiteral("Настройки переименовывания"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* labelScript = label(GroupBox2, "Label8", "Шаблон:");
    cbox1 = new QComboBox(GroupBox2);
    cbox1->setObjectName(QStringLiteral("cbox1"));
    cbox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbox1->setMinimumContentsLength(8);
    SpeedButton5 =
        toolButton(GroupBox2, "SpeedButton5", QStyle::SP_FileIcon, "Добавить новый шаблон");
    SpeedButton13 = toolButton(GroupBox2, "SpeedButton13", QStyle::SP_TrashIcon, "Удалить шаблон");
    SpeedButton14 = toolButton(GroupBox2, "SpeedButton14", QStyle::SP_FileDialogDetailedView,
                               "Переименовать шаблон");
    SpeedButton6 =
        toolButton(GroupBox2, "SpeedButton6", QStyle::SP_DialogSaveButton, "Сохранить щаблон");
    SpeedButton6->setEnabled(false);
    auto* labelLines = label(GroupBox2, "Label9", "Список операторов:");
    lb2 = new DragListBox(GroupBox2);
    lb2->setObjectName(QStringLiteral("lb2"));
    lb2->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SpeedButton1 =
        toolButton(GroupBox2, "SpeedButton1", QStyle::SP_FileDialogNewFolder, "Добавить оператор");
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton, nullptr, SpeedButton1));
    SpeedButton1->setEnabled(false);
    SpeedButton2 = toolButton(GroupBox2, "SpeedButton2", QStyle::SP_TrashIcon, "Удалить оператор");
    SpeedButton3 =
        toolButton(GroupBox2, "SpeedButton3", QStyle::SP_ArrowUp, "Переместить оператор вверх");
    SpeedButton4 =
        toolButton(GroupBox2, "SpeedButton4", QStyle::SP_ArrowDown, "Переместить оператор вниз");
    SpeedButton12 = toolButton(GroupBox2, "SpeedButton12", QStyle::SP_DialogResetButton,
                               "Очистить список фильтров");
    SpeedButton15 = toolButton(GroupBox2, "SpeedButton15", QStyle::SP_FileDialogContentsView,
                               "Отладка скрипта");

    auto* right = new QVBoxLayout(GroupBox2);
    right->setSpacing(4);
    right->setContentsMargins(6, 4, 6, 6);
    auto* scriptRow = new QHBoxLayout;
    scriptRow->setSpacing(2);
    scriptRow->addWidget(labelScript);
    scriptRow->addSpacing(2);
    scriptRow->addWidget(cbox1, 1);
    scriptRow->addSpacing(2);
    for (QToolButton* b : {SpeedButton5, SpeedButton13, SpeedButton14, SpeedButton6}) {
        scriptRow->addWidget(b);
    }
    right->addLayout(scriptRow);
    right->addWidget(labelLines);
    auto* linesRow = new QHBoxLayout;
    linesRow->setSpacing(4);
    linesRow->addWidget(lb2, 1);
    auto* lineButtons = new QVBoxLayout;
    lineButtons->setSpacing(2);
    for (QToolButton* b :
         {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton12, SpeedButton15}) {
        lineButtons->addWidget(b);
    }
    lineButtons->addStretch(1);
    linesRow->addLayout(lineButtons);
    right->addLayout(linesRow, 1);

    // Bottom right: how to treat the files, and the run.
    auto* runPanel = new QWidget(this);
    auto* labelFiles = label(runPanel, "Label10", "Файлы:");
    frb1 = smallBox<QRadioButton>(runPanel, "frb1");
    frb1->setChecked(true);
    auto* labelMove = label(runPanel, "Label11", "Переносить");
    frb2 = smallBox<QRadioButton>(runPanel, "frb2");
    auto* labelCopy = label(runPanel, "Label12", "Копировать");
    cb3 = smallBox<QCheckBox>(runPanel, "cb3");
    giveHint(cb3, QStringLiteral("После завершения переименовывания, сообщить об этом"));
    auto* labelDone = label(runPanel, "Label13", "Сказать \"Done\"");
    auto* labelAbout = label(runPanel, "Label14", "О программе");
    labelAbout->setLinkStyle();
    Button2 = new QPushButton(QStringLiteral("GO !"), runPanel);
    Button2->setObjectName(QStringLiteral("Button2"));
    QFont bold = Button2->font();
    bold.setBold(true);
    Button2->setFont(bold);
    Button2->setMinimumWidth(90);
    Button3 = new QPushButton(QStringLiteral("Откат"), runPanel);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setEnabled(false);
    Button3->setMinimumWidth(90);
    giveHint(Button3, QStringLiteral("Переименовать все обратно"));

    auto* runLayout = new QHBoxLayout(runPanel);
    runLayout->setContentsMargins(6, 0, 0, 0);
    runLayout->setSpacing(10);
    auto* fileChoice = new QVBoxLayout;
    fileChoice->setSpacing(2);
    fileChoice->addWidget(labelFiles);
    fileChoice->addLayout(row({frb1, labelMove}));
    fileChoice->addLayout(row({frb2, labelCopy}));
    runLayout->addLayout(fileChoice);
    auto* extras = new QVBoxLayout;
    extras->setSpacing(2);
    extras->addStretch(1);
    extras->addLayout(row({cb3, labelDone}));
    extras->addWidget(labelAbout);
    runLayout->addLayout(extras);
    runLayout->addStretch(1);
    auto* runButtons = new QVBoxLayout;
    runButtons->setSpacing(4);
    runButtons->addWidget(Button2);
    runButtons->addWidget(Button3);
    runLayout->addLayout(runButtons);

    // The credits strip, and the progress bar over it.
    auto* strip = new QWidget(this);
    auto* credit = label(strip, "Label15", kCredit);
    auto* version = label(strip, "Label16", VANTOR_VERSION);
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
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setTextVisible(false);
    pb1->setAutoFillBackground(true);
    pb1->hide();
    auto* stripStack = new QStackedLayout;
    stripStack->setStackingMode(QStackedLayout::StackAll);
    stripStack->addWidget(strip);
    stripStack->addWidget(pb1);

    auto* rightColumn = new QVBoxLayout;
    rightColumn->setSpacing(6);
    rightColumn->addWidget(GroupBox2, 1);
    rightColumn->addWidget(runPanel);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(GroupBox1, 1);
    top->addLayout(rightColumn, 1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 4);
    root->setSpacing(4);
    root->addLayout(top, 1);
    root->addLayout(stripStack);

    // The labels that act on their boxes.
    connect(labelSingle, &ClickLabel::clicked, rb1, &QRadioButton::click);
    connect(labelList, &ClickLabel::clicked, rb2, &QRadioButton::click);
    connect(labelTarget, &ClickLabel::clicked, cb1, &QCheckBox::click);
    connect(labelFolders, &ClickLabel::clicked, cb2, &QCheckBox::click);
    connect(labelMove, &ClickLabel::clicked, frb1, &QRadioButton::click);
    connect(labelCopy, &ClickLabel::clicked, frb2, &QRadioButton::click);
    connect(labelDone, &ClickLabel::clicked, cb3, &QCheckBox::click);
    connect(labelAbout, &ClickLabel::clicked, this, &MainWindow::aboutClick);
}

void MainWindow::connectControls() {
    connect(Button2, &QPushButton::clicked, this, &MainWindow::RunBatch);
    connect(Button3, &QPushButton::clicked, this, &MainWindow::RollBackRun);
    connect(rb1, &QRadioButton::clicked, this, &MainWindow::rb1Click);
    connect(rb2, &QRadioButton::clicked, this, &MainWindow::rb2Click);
    connect(cb1, &QCheckBox::clicked, this, &MainWindow::cb1Click);
    connect(cb2, &QCheckBox::clicked, this, &MainWindow::cb2Click);
    connect(sortb, &QComboBox::activated, this, &MainWindow::SelectSortMode);
    connect(cbox1, &QComboBox::activated, this, &MainWindow::cbox1Change);

    connect(SpeedButton7, &QToolButton::clicked, this, &MainWindow::SpeedButton7Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &MainWindow::SpeedButton8Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &MainWindow::SpeedButton9Click);
    connect(SpeedButton10, &QToolButton::clicked, this, &MainWindow::SpeedButton10Click);
    connect(SpeedButton11, &QToolButton::clicked, this, &MainWindow::SpeedButton11Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &MainWindow::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &MainWindow::SpeedButton6Click);
    connect(SpeedButton13, &QToolButton::clicked, this, &MainWindow::SpeedButton13Click);
    connect(SpeedButton14, &QToolButton::clicked, this, &MainWindow::SpeedButton14Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &MainWindow::showOperatorEditor);
    connect(SpeedButton2, &QToolButton::clicked, this, &MainWindow::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &MainWindow::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &MainWindow::SpeedButton4Click);
    connect(SpeedButton12, &QToolButton::clicked, this, &MainWindow::SpeedButton12Click);
    connect(SpeedButton15, &QToolButton::clicked, this, &MainWindow::showDebugger);
    connect(Button1, &QPushButton::clicked, this, &MainWindow::showSortOptions);

    for (DragListBox* list : {lb1, lb2}) {
        connect(list, &QListWidget::currentRowChanged, this, &MainWindow::refreshButtons);
        connect(list, &DragListBox::mouseReleased, this, &MainWindow::refreshButtons);
    }
    connect(lb1, &DragListBox::deleteRequested, this, &MainWindow::SpeedButton8Click);
    connect(lb2, &DragListBox::deleteRequested, this, &MainWindow::SpeedButton2Click);
    connect(lb1, &DragListBox::itemsMoved, this, &MainWindow::refreshButtons);
    connect(lb2, &DragListBox::itemsMoved, this, &MainWindow::operatorLinesChanged);
    connect(lb2, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { lb2DblClick(lb2->row(item)); });

    connect(dir1, &FolderEdit::browseRequested, this, [this] { browseFolder(dir1); });
    connect(dir2, &FolderEdit::browseRequested, this, [this] { browseFolder(dir2); });
    connect(dir1, &FolderEdit::focusLeft, this, [this] { cleanFolderEdit(dir1); });
    connect(dir2, &FolderEdit::focusLeft, this, [this] { cleanFolderEdit(dir2); });
}

// ---------------------------------------------------------------------------------------------
// Start-up and closing.

void MainWindow::FormCreate() {
    // The message table holds its built-in texts from the session's creation on.
    ApplyLanguage(this, m_language, m_session.messages, creditLabels());

    // A run that was interrupted (a crash, a kill) is finished before anything else is done.
    const RecoveryReport recovered =
        RecoverInterruptedRun(PosixFileSystem::instance(), m_folders.stateFile(U"vantor.log"));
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
    showModified();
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
    FormShow();
}

void MainWindow::FormShow() {
    storeCommand([this] { m_store->convertOldScripts(); });

    MainSettings s;
    try {
        TIniFile32 ini(m_store->settingsPath());
        ini.setWriteBack(false);
        s = ReadMainSettings(ini, static_cast<int>(m_session.script.names.size()));
    } catch (const IniFileError& error) {
        showError(error.text());
    }

    dir1->setText(toQString(s.dir1));
    cb1->setChecked(s.dirTo);
    applyTargetEnabling();
    cb2->setChecked(s.renDirs);
    applyFolderMode();
    (s.dirMode ? rb1 : rb2)->setChecked(true);
    applySourceEnabling();
    (s.fileRename ? frb1 : frb2)->setChecked(true);
    dir2->setText(toQString(s.dir2));
    mask->setText(toQString(s.masks));
    sortb->setCurrentIndex(s.sortMode);
    m_session.sort.SortNumst = s.sortNumst;
    SelectSortMode(s.sortMode);
    if (!m_session.script.names.empty()) {
        const int index = s.lastTemplate;
        storeCommand([this, index] { m_store->selectScript(index); });
    }
    cb3->setChecked(s.showDoneMessage);

    if (m_arguments.size() == 1 && m_arguments[0] != U"/?") {
        dir1->setText(toQString(m_arguments[0]));
    }
    refreshButtons();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_busy) {
        // The run's own loop processes the window's events; it ends first.
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void MainWindow::FormClose() {
    if (m_session.autoMode) {
        return;
    }
    storeCommand([this] { m_store->offerToSave(); });

    MainSettings s;
    s.dir1 = fromQString(dir1->text());
    s.dirMode = rb1->isChecked();
    s.dirTo = cb1->isChecked();
    s.renDirs = cb2->isChecked();
    s.fileRename = frb1->isChecked();
    s.dir2 = fromQString(dir2->text());
    s.masks = fromQString(mask->text());
    s.sortMode = sortb->currentIndex();
    s.sortNumst = m_session.sort.SortNumst;
    s.lastTemplate = cbox1->currentIndex();
    s.showDoneMessage = cb3->isChecked();
    try {
        TIniFile32 ini(m_store->settingsPath());
        WriteMainSettings(ini, s);
    } catch (const IniFileError& error) {
        showError(error.text());
    }
}

// ---------------------------------------------------------------------------------------------
// Keyboard.

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbox1 && event->type() == QEvent::FocusIn && m_session.script.modified) {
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
        if (m_exportState && !key->isAutoRepeat()) {
            leaveExportState();
        }
        return false;
    }
    if ((key->key() == Qt::Key_F5 && mods == Qt::NoModifier) ||
        (key->key() == Qt::Key_F9 && mods == Qt::ControlModifier)) {
        if (!key->isAutoRepeat()) {
            RunBatch();
        }
        return true;
    }
    if (key->key() == Qt::Key_Shift) {
        mods |= Qt::ShiftModifier;
    } else if (key->key() == Qt::Key_Control) {
        mods |= Qt::ControlModifier;
    }
    if (mods == (Qt::ShiftModifier | Qt::ControlModifier) && !m_exportState) {
        enterExportState();
    }
    return false;
}

void MainWindow::enterExportState() {
    m_exportState = true;
    m_saveBeforeExportState = SpeedButton6->isEnabled();
    SpeedButton6->setEnabled(true);
    SpeedButton13->setEnabled(false);
    SpeedButton14->setEnabled(false);
}

void MainWindow::leaveExportState() {
    m_exportState = false;
    SpeedButton6->setEnabled(m_saveBeforeExportState);
    refreshButtons();
}

// ---------------------------------------------------------------------------------------------
// Enabling.

void MainWindow::refreshButtons() {
    const bool list = rb2->isChecked();
    const int folders = lb1->count();
    const int folder = lb1->currentRow();
    SpeedButton7->setEnabled(list);
    SpeedButton8->setEnabled(list && folder >= 0);
    SpeedButton9->setEnabled(list && folder > 0);
    SpeedButton10->setEnabled(list && folder >= 0 && folder < folders - 1);
    SpeedButton11->setEnabled(list && folders > 0);

    const bool script = cbox1->currentIndex() >= 0;
    SpeedButton1->setEnabled(script);
    if (!m_exportState) {
        SpeedButton13->setEnabled(script);
        SpeedButton14->setEnabled(script);
    }

    const int lines = lb2->count();
    const int line = lb2->currentRow();
    SpeedButton2->setEnabled(line >= 0);
    SpeedButton3->setEnabled(line > 0);
    SpeedButton4->setEnabled(line >= 0 && line < lines - 1);
    SpeedButton12->setEnabled(lines > 0);
    SpeedButton15->setEnabled(lines > 0);
}

void MainWindow::applySourceEnabling() {
    dir1->setEnabled(rb1->isChecked());
    lb1->setEnabled(rb2->isChecked());
}

void MainWindow::applyTargetEnabling() {
    dir2->setEnabled(cb1->isChecked() && !cb2->isChecked());
}

void MainWindow::applyFolderMode() {
    // The folder list is the source of folder-rename mode, whichever way the box went.
    rb2->setChecked(true);
    applySourceEnabling();
    const bool on = cb2->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{rb1, labelSingle, labelTarget, cb1,
                                                      labelMasks, mask, labelSort, sortb}) {
        w->setEnabled(!on);
    }
    applyTargetEnabling();
    Button1->setEnabled(!on && sortb->currentIndex() > 3);
}

void MainWindow::rb1Click() {
    applySourceEnabling();
    refreshButtons();
}

void MainWindow::rb2Click() {
    applySourceEnabling();
    refreshButtons();
}

void MainWindow::cb1Click() {
    applyTargetEnabling();
}

void MainWindow::cb2Click() {
    applyFolderMode();
    refreshButtons();
}

void MainWindow::SelectSortMode(int index) {
    const bool options = vantor::SelectSortMode(m_session.sort, index);
    Button1->setEnabled(options && !cb2->isChecked());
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
    showModified();
    refreshButtons();
}

void MainWindow::showScripts() {
    const QSignalBlocker block(cbox1);
    bool same = cbox1->count() == static_cast<int>(m_session.script.names.size());
    for (int i = 0; same && i < cbox1->count(); ++i) {
        same =
            fromQString(cbox1->itemText(i)) == m_session.script.names[static_cast<std::size_t>(i)];
    }
    if (!same) {
        cbox1->clear();
        for (const Text& name : m_session.script.names) {
            cbox1->addItem(toQString(name));
        }
    }
    cbox1->setCurrentIndex(m_session.script.hasSelection() ? m_session.script.selected : -1);
}

void MainWindow::showScriptLines() {
    if (itemsOf(lb2) == m_session.script.lines) {
        return;
    }
    const QSignalBlocker block(lb2);
    setItems(lb2, m_session.script.lines);
}

void MainWindow::showModified() {
    if (m_exportState) {
        m_saveBeforeExportState = m_session.script.modified;
    } else {
        SpeedButton6->setEnabled(m_session.script.modified);
    }
}

void MainWindow::operatorLinesChanged() {
    m_session.script.lines = itemsOf(lb2);
    m_session.script.modified = true;
    showModified();
    refreshButtons();
}

void MainWindow::cbox1Change(int index) {
    storeCommand([this, index] { m_store->selectScript(index); });
}

void MainWindow::SpeedButton5Click() {
    storeCommand([this] { m_store->newCommand(); });
}

void MainWindow::SpeedButton6Click() {
    storeCommand([this] { m_store->saveCommand(); });
}

void MainWindow::SpeedButton13Click() {
    storeCommand([this] { m_store->deleteScript(); });
}

void MainWindow::SpeedButton14Click() {
    storeCommand([this] { m_store->renameScript(); });
}

// ---------------------------------------------------------------------------------------------
// The two lists.

void MainWindow::moveItem(DragListBox* list, int delta) {
    const int from = list->currentRow();
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= list->count()) {
        return;
    }
    list->swapItems(from, to);
    list->setCurrentRow(to);
}

void MainWindow::deleteSelected(DragListBox* list) {
    const int row = list->currentRow();
    if (row < 0) {
        return;
    }
    delete list->takeItem(row);
    list->setCurrentRow(std::min(row, list->count() - 1));
}

void MainWindow::SpeedButton7Click() {
    const AddFolderResult result =
        AddFolder(m_lastChosenFolder, fromQString(dir1->text()), PosixFileSystem::instance(),
                  m_prompter, m_session.messages);
    if (!result.cancelled) {
        m_lastChosenFolder = result.lastChosen;
        for (const Text& folder : result.added) {
            lb1->addItem(toQString(folder));
        }
        if (result.added.size() > 1) {
            lb1->setCurrentRow(lb1->count() - 1);
        }
    }
    refreshButtons();
}

void MainWindow::SpeedButton8Click() {
    if (!lb1->isEnabled()) {
        return;
    }
    deleteSelected(lb1);
    refreshButtons();
}

void MainWindow::SpeedButton9Click() {
    moveItem(lb1, -1);
    refreshButtons();
}

void MainWindow::SpeedButton10Click() {
    moveItem(lb1, +1);
    refreshButtons();
}

void MainWindow::SpeedButton11Click() {
    if (m_prompter.ask(MessageKind::Warning, m_session.messages.text(Message::ClearFolderList),
                       QuestionButtons::OkCancel)) {
        lb1->clear();
    }
    refreshButtons();
}

void MainWindow::SpeedButton2Click() {
    if (lb2->currentRow() < 0) {
        return;
    }
    deleteSelected(lb2);
    operatorLinesChanged();
}

void MainWindow::SpeedButton3Click() {
    if (lb2->currentRow() <= 0) {
        return;
    }
    moveItem(lb2, -1);
    operatorLinesChanged();
}

void MainWindow::SpeedButton4Click() {
    const int row = lb2->currentRow();
    if (row < 0 || row >= lb2->count() - 1) {
        return;
    }
    moveItem(lb2, +1);
    operatorLinesChanged();
}

void MainWindow::SpeedButton12Click() {
    if (m_prompter.ask(MessageKind::Warning, m_session.messages.text(Message::ClearMaskList),
                       QuestionButtons::OkCancel)) {
        lb2->clear();
        operatorLinesChanged();
    }
    refreshButtons();
}

void MainWindow::lb2DblClick(int row) {
    if (row < 0 || row >= lb2->count()) {
        return;
    }
    editOperatorLine(splitOperatorLine(fromQString(lb2->item(row)->text())), row);
}

void MainWindow::setEditor(OperatorEditor* editor) {
    m_editor = editor;
    m_editor->setSelectedLineSource([this]() -> std::optional<std::size_t> {
        const int row = lb2->currentRow();
        return row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
    });
    connect(m_editor, &OperatorEditor::lineStored, this, [this](int index) {
        showScriptLines();
        lb2->setCurrentRow(index);
        showModified();
        refreshButtons();
    });
}

void MainWindow::setDebugger(ScriptDebugger* debugger) {
    m_debugger = debugger;
    connect(m_debugger, &ScriptDebugger::foldersNormalised, this,
            [this](const QString& first, const QString& second) {
                dir1->setText(first);
                dir2->setText(second);
            });
    connect(m_debugger, &ScriptDebugger::masksReset, this,
            [this] { mask->setText(QStringLiteral("*.*")); });
    connect(m_debugger, &ScriptDebugger::commandLineSelected, this,
            [this](int line) { lb2->setCurrentRow(line); });
}

void MainWindow::showOperatorEditor() {
    if (m_editor != nullptr) {
        m_editor->openNew();
    }
}

void MainWindow::editOperatorLine(const OperatorLineParts&, int index) {
    if (m_editor != nullptr && index >= 0) {
        m_editor->openForEdit(static_cast<std::size_t>(index));
    }
}

void MainWindow::showSortOptions() {
    if (m_sortOptions != nullptr) {
        m_sortOptions->execFor(m_session.sort, runSettings(),
                               QRect(Button1->mapToGlobal(QPoint()), Button1->size()));
    }
}

void MainWindow::showDebugger() {
    if (m_debugger != nullptr) {
        m_debugger->showFor(QRect(SpeedButton15->mapToGlobal(QPoint()), SpeedButton15->size()));
    }
}

void MainWindow::aboutClick() {
    m_prompter.message(MessageKind::Information, m_session.messages.text(Message::AboutText) +
                                                     U"\n\n" + fromUtf8Lossless(kCredit));
}

// ---------------------------------------------------------------------------------------------
// Folder edits.

void MainWindow::browseFolder(FolderEdit* edit) {
    const Text start =
        NearestExistingFolder(fromQString(edit->text()), PosixFileSystem::instance());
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
    s.singleFolder = rb1->isChecked();
    s.dir1 = fromQString(dir1->text());
    s.folderList = itemsOf(lb1);
    s.intoTarget = cb1->isChecked();
    s.dir2 = fromQString(dir2->text());
    s.masks = fromQString(mask->text());
    s.move = frb1->isChecked();
    s.renameFolders = cb2->isChecked();
    s.reportDone = cb3->isChecked();
    return s;
}

void MainWindow::RunBatch() {
    if (m_busy) {
        // One run at a time: the run processes the window's events, so a second start reaches
        // here while the first one is still going.
        QApplication::beep();
        return;
    }
    const BusyScope busy(m_busy);
    ++m_runsStarted;
    FileSystem& fs = PosixFileSystem::instance();
    const Text settingsPath = m_store->settingsPath();
    RunEnvironment env{m_prompter,
                       fs,
                       *m_progress,
                       m_folders.data(),
                       m_folders.stateFile(U"vantor.log"),
                       SortContext{fs, [settingsPath] { return ReadMonthNames(settingsPath); }}};
    const RunSettings settings = runSettings();
    RunOutcome outcome;
    try {
        outcome = vantor::RunBatch(m_session, settings, env);
    } catch (const std::exception& error) {
        m_progress->hide();
        outcome.status = RunOutcome::Status::Failed;
        outcome.dir1 = settings.dir1;
        outcome.dir2 = settings.dir2;
        outcome.error = fromUtf8Lossless(error.what());
    }
    if (!outcome.dir1.empty()) {
        dir1->setText(toQString(outcome.dir1));
    }
    if (!outcome.dir2.empty()) {
        dir2->setText(toQString(outcome.dir2));
    }
    if (outcome.masksReset) {
        mask->setText(QStringLiteral("*.*"));
    }
    if (outcome.folderList) {
        setItems(lb1, *outcome.folderList);
    }
    Button3->setEnabled(outcome.rollbackEnabled);
    refreshButtons();
    if (!outcome.error.empty()) {
        showError(outcome.error);
    }
}

void MainWindow::RollBackRun() {
    if (m_busy) {
        QApplication::beep();
        return;
    }
    const BusyScope busy(m_busy);
    RollbackOutcome outcome;
    try {
        outcome =
            vantor::RollBackRun(m_session, m_prompter, *m_progress, PosixFileSystem::instance(),
                                m_folders.stateFile(U"vantor.log"));
    } catch (const std::exception& error) {
        m_progress->hide();
        outcome.rollbackEnabled = true;
        outcome.error = fromUtf8Lossless(error.what());
    }
    Button3->setEnabled(outcome.rollbackEnabled);
    if (!outcome.error.empty()) {
        showError(outcome.error);
    }
    if (!outcome.failures.empty()) {
        showFailures(outcome.failures);
    }
}

void MainWindow::showError(const Text& text) {
    m_prompter.message(MessageKind::Error, text);
}

void MainWindow::showFailures(const std::vector<RunFailure>& failures) {
    Text list;
    std::size_t shown = 0;
    for (const RunFailure& failure : failures) {
        if (++shown > 20) {
            list += U"…\n";
            break;
        }
        list += failure.path + U" → " + failure.wanted + U": " + errorText(failure.error) + U"\n";
    }
    m_prompter.message(MessageKind::Warning,
                       m_session.messages.format(Message::FailureList,
                                                 {static_cast<long long>(failures.size()), list}));
}

} // namespace vantor
