// The main window's controls, in the order they are created (which is their tab order), and
// their layout.

#include "ui/ClickLabel.h"
#include "ui/Credits.h"
#include "ui/DragListBox.h"
#include "ui/FolderEdit.h"
#include "ui/Hints.h"
#include "ui/MainWindow.h"
#include "ui/PreviewPanel.h"
#include "ui/QtText.h"
#include "ui/ThemeIcon.h"
#include "vantor/Version.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vantor {

namespace {

const QStringList& sortItems() {
    static const QStringList items = {
        QStringLiteral("Без сортировки"),    QStringLiteral("По имени"),
        QStringLiteral("По дате создания"),  QStringLiteral("По дате изменения"),
        QStringLiteral("По дате доступа"),   QStringLiteral("По размеру"),
        QStringLiteral("По номеру в имени"), QStringLiteral("По дате в имени"),
        QStringLiteral("По данным из Exif"), QStringLiteral("По дате съёмки"),
    };
    return items;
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

// A tool button with the theme's icon for `icons` (freedesktop names), else the style's glyph.
QToolButton* toolButton(QWidget* parent, const char* name, std::initializer_list<const char*> icons,
                        QStyle::StandardPixmap glyph, const char* hintText) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(themeIcon(icons, parent->style()->standardIcon(glyph, nullptr, b)));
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

// A list with its buttons in a column on its right.
QHBoxLayout* listWithButtons(QWidget* list, std::initializer_list<QToolButton*> buttons) {
    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(4);
    listRow->addWidget(list, 1);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    for (QToolButton* b : buttons) {
        column->addWidget(b);
    }
    column->addStretch(1);
    listRow->addLayout(column);
    return listRow;
}

// A box, its caption and the field it enables, on one row.
QHBoxLayout* rowWithField(QWidget* box, QWidget* caption, QWidget* field) {
    auto* layout = row({box, caption}, false);
    layout->addWidget(field, 1);
    return layout;
}

} // namespace

void MainWindow::buildControls() {
    QPalette background = palette();
    background.setBrush(QPalette::Window,
                        QBrush(backgroundTile(background.color(QPalette::Window))));
    setPalette(background);
    setAutoFillBackground(true);

    createFolderControls();
    layOutFolderPanel();
    createScriptControls();
    layOutScriptPanel();
    createRunControls();
    layOutRunPanel();
    createPreview();
    QLayout* strip = createCreditStrip();
    arrangePanels(strip);
    connectCaptionLabels();
}

// Left: where and what to rename.
void MainWindow::createFolderControls() {
    m_mainSettingsPanel = new QGroupBox(QStringLiteral("Главные настройки"), this);
    m_mainSettingsPanel->setObjectName(QStringLiteral("GroupBox1"));
    QWidget* panel = m_mainSettingsPanel;
    m_whereLabel = label(panel, "Label1", "Где переименовываем:");
    m_singleFolderChoice = smallBox<QRadioButton>(panel, "rb1");
    m_singleFolderChoice->setChecked(true);
    m_singleFolderLabel = label(panel, "Label2", "Одна папка:");
    m_singleFolderEdit = new FolderEdit(panel);
    m_singleFolderEdit->setObjectName(QStringLiteral("dir1"));
    m_folderListChoice = smallBox<QRadioButton>(panel, "rb2");
    m_folderListLabel = label(panel, "Label3", "Список папок:");
    m_folderList = new DragListBox(panel);
    m_folderList->setObjectName(QStringLiteral("lb1"));
    m_folderList->setHintFollowsItem(true);
    m_addFolderButton = toolButton(panel, "SpeedButton7", {"folder-new"},
                                   QStyle::SP_FileDialogNewFolder, "Добавить директорию");
    m_deleteFolderButton = toolButton(panel, "SpeedButton8", {"list-remove"}, QStyle::SP_TrashIcon,
                                      "Удалить директорию");
    m_folderUpButton =
        toolButton(panel, "SpeedButton9", {"go-up"}, QStyle::SP_ArrowUp, "Директорию вверх");
    m_folderDownButton =
        toolButton(panel, "SpeedButton10", {"go-down"}, QStyle::SP_ArrowDown, "Директорию вниз");
    m_clearFoldersButton = toolButton(panel, "SpeedButton11", {"edit-clear"},
                                      QStyle::SP_DialogResetButton, "Очистить список директорий");
    m_intoTargetBox = smallBox<QCheckBox>(panel, "cb1");
    m_intoTargetLabel = label(panel, "Label4", "Куда переименовываем");
    m_targetFolderEdit = new FolderEdit(panel);
    m_targetFolderEdit->setObjectName(QStringLiteral("dir2"));
    m_targetFolderEdit->setText(toQString(homeFolder()));
    m_renameFoldersBox = smallBox<QCheckBox>(panel, "cb2");
    m_renameFoldersLabel = label(panel, "Label5", "Переим. папок");
    giveHint(m_renameFoldersLabel,
             QStringLiteral("Включает режим переименовывания папок\n"
                            "При этом режиме переименовываются папки из списка"));
    createMaskAndSortControls();
}

void MainWindow::createMaskAndSortControls() {
    QWidget* panel = m_mainSettingsPanel;
    m_masksLabel = label(panel, "Label6", "Маски:");
    m_masksEdit = new QLineEdit(QStringLiteral("*.*"), panel);
    m_masksEdit->setObjectName(QStringLiteral("mask"));
    giveHint(m_masksEdit, QStringLiteral("Маски файлов. Разделяются запятыми\n"
                                         "Например: \"*.pas, *.ini, a??b*.c*\""));
    m_sortLabel = label(panel, "Label7", "Сортировка:");
    m_sortSelector = new QComboBox(panel);
    m_sortSelector->setObjectName(QStringLiteral("sortb"));
    m_sortSelector->addItems(sortItems());
    m_sortSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_sortSelector->setMinimumContentsLength(12);
    giveHint(m_sortSelector, QStringLiteral("Предварительная сортировка файлов"));
    m_sortOptionsButton = new QPushButton(QStringLiteral("Опции"), panel);
    m_sortOptionsButton->setObjectName(QStringLiteral("Button1"));
    giveHint(m_sortOptionsButton, QStringLiteral("Дополнительные настройки сортировки"));
}

void MainWindow::layOutFolderPanel() {
    auto* left = new QVBoxLayout(m_mainSettingsPanel);
    left->setSpacing(4);
    left->setContentsMargins(6, 4, 6, 6);
    left->addWidget(m_whereLabel);
    left->addLayout(rowWithField(m_singleFolderChoice, m_singleFolderLabel, m_singleFolderEdit));
    left->addLayout(row({m_folderListChoice, m_folderListLabel}));
    left->addLayout(
        listWithButtons(m_folderList, {m_addFolderButton, m_deleteFolderButton, m_folderUpButton,
                                       m_folderDownButton, m_clearFoldersButton}),
        1);
    left->addLayout(rowWithField(m_intoTargetBox, m_intoTargetLabel, m_targetFolderEdit));
    left->addLayout(row({m_renameFoldersBox, m_renameFoldersLabel}));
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
}

// Right: the script.
void MainWindow::createScriptControls() {
    m_scriptPanel = new QGroupBox(QStringLiteral("Настройки переименовывания"), this);
    m_scriptPanel->setObjectName(QStringLiteral("GroupBox2"));
    QWidget* panel = m_scriptPanel;
    m_scriptLabel = label(panel, "Label8", "Шаблон:");
    m_scriptSelector = new QComboBox(panel);
    m_scriptSelector->setObjectName(QStringLiteral("cbox1"));
    m_scriptSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_scriptSelector->setMinimumContentsLength(8);
    m_newScriptButton = toolButton(panel, "SpeedButton5", {"document-new"}, QStyle::SP_FileIcon,
                                   "Добавить новый шаблон");
    m_deleteScriptButton =
        toolButton(panel, "SpeedButton13", {"edit-delete"}, QStyle::SP_TrashIcon, "Удалить шаблон");
    m_renameScriptButton =
        toolButton(panel, "SpeedButton14", {"edit-rename", "document-properties"},
                   QStyle::SP_FileDialogDetailedView, "Переименовать шаблон");
    m_saveScriptButton = toolButton(panel, "SpeedButton6", {"document-save"},
                                    QStyle::SP_DialogSaveButton, "Сохранить шаблон");
    m_operatorListLabel = label(panel, "Label9", "Список операторов:");
    m_operatorList = new DragListBox(panel);
    m_operatorList->setObjectName(QStringLiteral("lb2"));
    m_operatorList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_addOperatorButton = toolButton(panel, "SpeedButton1", {"list-add"},
                                     QStyle::SP_DialogYesButton, "Добавить оператор");
    m_deleteOperatorButton = toolButton(panel, "SpeedButton2", {"list-remove"},
                                        QStyle::SP_TrashIcon, "Удалить оператор");
    m_operatorUpButton = toolButton(panel, "SpeedButton3", {"go-up"}, QStyle::SP_ArrowUp,
                                    "Переместить оператор вверх");
    m_operatorDownButton = toolButton(panel, "SpeedButton4", {"go-down"}, QStyle::SP_ArrowDown,
                                      "Переместить оператор вниз");
    m_clearOperatorsButton = toolButton(panel, "SpeedButton12", {"edit-clear"},
                                        QStyle::SP_DialogResetButton, "Очистить список фильтров");
    m_debugScriptButton = toolButton(panel, "SpeedButton15", {"debug-run", "system-run"},
                                     QStyle::SP_FileDialogContentsView, "Отладка скрипта");
}

void MainWindow::layOutScriptPanel() {
    auto* right = new QVBoxLayout(m_scriptPanel);
    right->setSpacing(4);
    right->setContentsMargins(6, 4, 6, 6);
    auto* scriptRow = new QHBoxLayout;
    scriptRow->setSpacing(2);
    scriptRow->addWidget(m_scriptLabel);
    scriptRow->addSpacing(2);
    scriptRow->addWidget(m_scriptSelector, 1);
    scriptRow->addSpacing(2);
    for (QToolButton* b :
         {m_newScriptButton, m_deleteScriptButton, m_renameScriptButton, m_saveScriptButton}) {
        scriptRow->addWidget(b);
    }
    right->addLayout(scriptRow);
    right->addWidget(m_operatorListLabel);
    right->addLayout(listWithButtons(m_operatorList, {m_addOperatorButton, m_deleteOperatorButton,
                                                      m_operatorUpButton, m_operatorDownButton,
                                                      m_clearOperatorsButton, m_debugScriptButton}),
                     1);
}

// Bottom right: how to treat the files, and the run.
void MainWindow::createRunControls() {
    m_runPanel = new QWidget(this);
    QWidget* panel = m_runPanel;
    m_filesLabel = label(panel, "Label10", "Файлы:");
    m_moveFilesChoice = smallBox<QRadioButton>(panel, "frb1");
    m_moveFilesChoice->setChecked(true);
    m_moveFilesLabel = label(panel, "Label11", "Переносить");
    m_copyFilesChoice = smallBox<QRadioButton>(panel, "frb2");
    m_copyFilesLabel = label(panel, "Label12", "Копировать");
    m_reportDoneBox = smallBox<QCheckBox>(panel, "cb3");
    giveHint(m_reportDoneBox,
             QStringLiteral("После завершения переименовывания, сообщить об этом"));
    m_reportDoneLabel = label(panel, "Label13", "Сказать \"Done\"");
    m_aboutLink = label(panel, "Label14", "О программе");
    m_aboutLink->setLinkStyle();
    m_runButton = new QPushButton(QStringLiteral("GO !"), panel);
    m_runButton->setObjectName(QStringLiteral("Button2"));
    QFont bold = m_runButton->font();
    bold.setBold(true);
    m_runButton->setFont(bold);
    m_runButton->setMinimumWidth(90);
    m_rollBackButton = new QPushButton(QStringLiteral("Откат"), panel);
    m_rollBackButton->setObjectName(QStringLiteral("Button3"));
    m_rollBackButton->setMinimumWidth(90);
    giveHint(m_rollBackButton, QStringLiteral("Переименовать все обратно"));
    // Captioned by a message (set at start-up, in the interface language).
    m_historyButton = new QPushButton(panel);
    m_historyButton->setMinimumWidth(90);
}

void MainWindow::layOutRunPanel() {
    auto* runLayout = new QHBoxLayout(m_runPanel);
    runLayout->setContentsMargins(6, 0, 0, 0);
    runLayout->setSpacing(10);
    auto* fileChoice = new QVBoxLayout;
    fileChoice->setSpacing(2);
    fileChoice->addWidget(m_filesLabel);
    fileChoice->addLayout(row({m_moveFilesChoice, m_moveFilesLabel}));
    fileChoice->addLayout(row({m_copyFilesChoice, m_copyFilesLabel}));
    runLayout->addLayout(fileChoice);
    auto* extras = new QVBoxLayout;
    extras->setSpacing(2);
    extras->addStretch(1);
    extras->addLayout(row({m_reportDoneBox, m_reportDoneLabel}));
    extras->addWidget(m_aboutLink);
    runLayout->addLayout(extras);
    runLayout->addStretch(1);
    auto* runButtons = new QVBoxLayout;
    runButtons->setSpacing(4);
    runButtons->addWidget(m_runButton);
    runButtons->addWidget(m_rollBackButton);
    runButtons->addWidget(m_historyButton);
    runLayout->addLayout(runButtons);
}

// The credits strip, and the progress bar over it.
QLayout* MainWindow::createCreditStrip() {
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
    m_statusLine = new QLabel(strip);
    m_statusLine->setObjectName(QStringLiteral("lblStatus"));
    m_statusLine->setTextFormat(Qt::PlainText);
    m_statusLine->setFont(small);
    m_statusLine->setAlignment(Qt::AlignCenter);
    // A long summary does not widen the window; its hint holds it whole.
    m_statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 0, 4, 0);
    stripLayout->addWidget(credit);
    stripLayout->addSpacing(12);
    stripLayout->addWidget(m_statusLine, 1);
    stripLayout->addSpacing(12);
    stripLayout->addWidget(version);
    stripLayout->addSpacing(12);
    stripLayout->addWidget(site);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("pb1"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setAutoFillBackground(true);
    m_progressBar->hide();
    auto* stack = new QStackedLayout;
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(strip);
    stack->addWidget(m_progressBar);
    return stack;
}

void MainWindow::arrangePanels(QLayout* creditStrip) {
    auto* rightColumn = new QVBoxLayout;
    rightColumn->setSpacing(6);
    rightColumn->addWidget(m_scriptPanel, 1);
    rightColumn->addWidget(m_runPanel);
    // Both columns grow with the window, the script's more: its lines are the longer.
    auto* controls = new QWidget(this);
    auto* top = new QHBoxLayout(controls);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(6);
    top->addWidget(m_mainSettingsPanel, 1);
    top->addLayout(rightColumn, 2);
    // The preview below the controls; the splitter shares the height between them.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("previewSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(controls);
    m_splitter->addWidget(m_previewPanel);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 4);
    root->setSpacing(4);
    root->addWidget(m_splitter, 1);
    root->addLayout(creditStrip);
}

// The small boxes have no captions of their own: their labels act on them, and name them (for a
// screen reader). The other labels name the control beside them.
void MainWindow::connectCaptionLabels() {
    const std::pair<ClickLabel*, QAbstractButton*> captions[] = {
        {m_singleFolderLabel, m_singleFolderChoice}, {m_folderListLabel, m_folderListChoice},
        {m_intoTargetLabel, m_intoTargetBox},        {m_renameFoldersLabel, m_renameFoldersBox},
        {m_moveFilesLabel, m_moveFilesChoice},       {m_copyFilesLabel, m_copyFilesChoice},
        {m_reportDoneLabel, m_reportDoneBox},
    };
    for (const auto& [caption, box] : captions) {
        connect(caption, &ClickLabel::clicked, box, &QAbstractButton::click);
        caption->setBuddy(box);
    }
    m_masksLabel->setBuddy(m_masksEdit);
    m_sortLabel->setBuddy(m_sortSelector);
    m_scriptLabel->setBuddy(m_scriptSelector);
    m_operatorListLabel->setBuddy(m_operatorList);
    connect(m_aboutLink, &ClickLabel::clicked, this, &MainWindow::showAbout);
}

} // namespace vantor
