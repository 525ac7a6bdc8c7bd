#include "ui/OperatorEditor.h"

#include "ui/AccessibleNames.h"
#include "ui/ClickLabel.h"
#include "ui/EditorWidgets.h"
#include "ui/OperatorHelpWindow.h"
#include "ui/QtText.h"
#include "ui/WindowLanguage.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vantor {

namespace {

constexpr int kDescriptionWidth = 320;
constexpr int kTreeWidth = 230;

} // namespace

OperatorEditor::OperatorEditor(Session& session, const LanguageFile& language, QWidget* parent)
    : QDialog(parent), m_session(session), m_language(language),
      m_operatorTree(new QTreeWidget(this)),
      m_targetFrame(new QGroupBox(QStringLiteral("Действие"), this)),
      m_parameterFrame(new QGroupBox(QStringLiteral("Параметры"), this)),
      m_firstLabel(new QLabel(this)), m_secondLabel(new QLabel(this)),
      m_thirdLabel(new ClickLabel(QString(), this)),
      m_widthLabel(new QLabel(QStringLiteral("Формат:"), this)), m_firstEdit(new QLineEdit(this)),
      m_secondEdit(new QLineEdit(this)), m_thirdEdit(new QLineEdit(this)),
      m_widthEdit(new EditorWidthEdit(this)), m_flagCheck(new QCheckBox(this)),
      m_flagRow(new QWidget(this)), m_description(new QLabel(this)),
      m_moreLink(new ClickLabel(QStringLiteral("Подробнее"), this)),
      m_okButton(new QPushButton(QStringLiteral("&Ok"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Cancel"), this)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Операторы"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setUpTree();
    setUpTargets();
    setUpParameters();
    setUpDescriptionAndButtons();
    arrange();
    ApplyLanguage(this, language, session.messages);
    // The tree is the window's list of operators: named after the window.
    m_operatorTree->setAccessibleName(windowTitle());
    NameUnlabelledControls(this);
    fitDescription();
    fixSize();
}

// The tree: seven groups, each followed by its operators, all open.
void OperatorEditor::setUpTree() {
    m_operatorTree->setObjectName(QStringLiteral("tv1"));
    m_operatorTree->setHeaderHidden(true);
    m_operatorTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_operatorTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_operatorTree->setFixedWidth(kTreeWidth);
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < kEditorNodeCount; ++i) {
        const EditorNode& node = editorNode(i);
        QTreeWidgetItem* item = nullptr;
        if (node.isGroup() || group == nullptr) {
            item = new QTreeWidgetItem(m_operatorTree);
            group = item;
        } else {
            item = new QTreeWidgetItem(group);
        }
        item->setText(0, toQString(node.text));
        item->setData(0, Qt::UserRole, i);
        // The language file names each node by the number of its description.
        item->setData(0, kLanguageKeyRole, node.tip - 1);
        m_treeItems.push_back(item);
    }
    m_operatorTree->expandAll();
    connect(m_operatorTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        showNode(item ? item->data(0, Qt::UserRole).toInt() : -1);
    });
}

// The four targets, each radio button captioned by a label that selects it.
void OperatorEditor::setUpTargets() {
    m_targetFrame->setObjectName(QStringLiteral("SimBevel1"));
    const char* targetLabels[4] = {"Label2", "Label3", "Label4", "Label11"};
    const char* targetTexts[4] = {"На все", "На имя файла", "На расширение", "На переменную"};
    auto* targetGrid = new QGridLayout(m_targetFrame);
    for (int i = 0; i < 4; ++i) {
        m_targetChoices[i] = new QRadioButton(m_targetFrame);
        m_targetChoices[i]->setObjectName(QStringLiteral("rb%1").arg(i + 1));
        m_targetLabels[i] = new ClickLabel(QString::fromUtf8(targetTexts[i]), m_targetFrame);
        m_targetLabels[i]->setObjectName(QString::fromLatin1(targetLabels[i]));
        m_targetLabels[i]->setBuddy(m_targetChoices[i]);
        connect(m_targetLabels[i], &ClickLabel::clicked, this, [this, i] {
            if (m_targetChoices[i]->isEnabled()) {
                m_targetChoices[i]->setChecked(true);
                targetChanged();
            }
        });
        connect(m_targetChoices[i], &QRadioButton::clicked, this, [this] { targetChanged(); });
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(m_targetChoices[i]);
        pair->addWidget(m_targetLabels[i]);
        pair->addStretch(1);
        targetGrid->addLayout(pair, i / 2, i % 2);
    }
    m_targetChoices[0]->setChecked(true);
}

// The parameters; the grid is filled anew for every node.
void OperatorEditor::setUpParameters() {
    m_parameterFrame->setObjectName(QStringLiteral("SimBevel2"));
    m_parameterGrid = new QGridLayout(m_parameterFrame);
    m_parameterGrid->setColumnStretch(1, 1);
    m_firstLabel->setObjectName(QStringLiteral("Label6"));
    m_secondLabel->setObjectName(QStringLiteral("Label7"));
    m_thirdLabel->setObjectName(QStringLiteral("Label8"));
    m_widthLabel->setObjectName(QStringLiteral("Label10"));
    m_firstEdit->setObjectName(QStringLiteral("e1"));
    m_secondEdit->setObjectName(QStringLiteral("e2"));
    m_thirdEdit->setObjectName(QStringLiteral("e3"));
    m_widthEdit->setObjectName(QStringLiteral("e4"));
    m_flagCheck->setObjectName(QStringLiteral("cb1"));
    m_firstLabel->setBuddy(m_firstEdit);
    m_secondLabel->setBuddy(m_secondEdit);
    m_widthLabel->setBuddy(m_widthEdit);
    for (QLineEdit* edit : {m_firstEdit, m_secondEdit, m_thirdEdit}) {
        makeParameterEdit(edit);
    }
    m_widthEdit->setMaximumWidth(
        m_widthEdit->fontMetrics().horizontalAdvance(QLatin1Char('#')) * 10 + 16);
    auto* flagRow = new QHBoxLayout(m_flagRow);
    flagRow->setContentsMargins(0, 0, 0, 0);
    flagRow->setSpacing(4);
    flagRow->addWidget(m_flagCheck);
    flagRow->addStretch(1);
    connect(m_thirdLabel, &ClickLabel::clicked, this, [this] {
        if (m_flagCheck->isVisible()) {
            m_flagCheck->toggle();
        }
    });
    const int rowHeight = m_firstEdit->sizeHint().height();
    for (int r = 0; r < 4; ++r) {
        m_parameterGrid->setRowMinimumHeight(r, rowHeight);
    }
    m_parameterGrid->setRowStretch(4, 1);
}

void OperatorEditor::setUpDescriptionAndButtons() {
    m_description->setObjectName(QStringLiteral("Label5"));
    m_description->setWordWrap(true);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setFixedWidth(kDescriptionWidth);
    m_moreLink->setObjectName(QStringLiteral("Podr"));
    m_moreLink->setLinkStyle();
    connect(m_moreLink, &ClickLabel::clicked, this, &OperatorEditor::showHelp);

    m_okButton->setObjectName(QStringLiteral("btnOk"));
    m_okButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("Button2"));
    m_cancelButton->setAutoDefault(false);
    connect(m_okButton, &QPushButton::clicked, this, &OperatorEditor::storeLine);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        m_editIndex.reset();
        reject();
    });
}

void OperatorEditor::arrange() {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_moreLink);
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto* right = new QVBoxLayout;
    right->addWidget(m_targetFrame);
    right->addWidget(m_parameterFrame);
    right->addWidget(m_description);
    right->addStretch(1);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_operatorTree);
    layout->addLayout(right);
}

// The description label is as tall as the longest description needs, so none is cut.
void OperatorEditor::fitDescription() {
    int descriptionHeight = 0;
    for (int i = 0; i < kEditorNodeCount; ++i) {
        m_description->setText(toQString(EditorDescription(i, m_language.tip(editorNode(i).tip))));
        descriptionHeight =
            std::max(descriptionHeight, m_description->heightForWidth(kDescriptionWidth));
    }
    m_description->setFixedHeight(descriptionHeight);
}

// Lays out once with the fullest node, so the fixed size has room for every layout; then no
// node is shown.
void OperatorEditor::fixSize() {
    showNode(-1);
    placeFields(editorLayout(editorNodeOf(OperatorKind::Counter123)), OperatorTarget::Name);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(620, 470)));
    showNode(-1);
}

OperatorTarget OperatorEditor::currentTarget() const {
    for (int i = 0; i < 4; ++i) {
        if (m_targetChoices[i]->isChecked()) {
            return static_cast<OperatorTarget>(i);
        }
    }
    return OperatorTarget::All;
}

void OperatorEditor::selectNode(int index) {
    if (index >= 0 && index < kEditorNodeCount) {
        m_operatorTree->setCurrentItem(m_treeItems[static_cast<std::size_t>(index)]);
    } else {
        m_operatorTree->setCurrentItem(nullptr);
        showNode(-1);
    }
}

void OperatorEditor::selectTarget(OperatorTarget target) {
    m_targetChoices[static_cast<int>(target) & 3]->setChecked(true);
    targetChanged();
}

void OperatorEditor::showNode(int index) {
    m_node = index;
    if (index < 0) {
        m_description->setText(toQString(m_session.messages.text(Message::ChooseOperator)));
        m_moreLink->hide();
    } else {
        m_description->setText(
            toQString(EditorDescription(index, m_language.tip(editorNode(index).tip))));
        m_moreLink->setVisible(editorNode(index).helpTopic != 0);
    }
    layOut(!m_filling);
}

void OperatorEditor::targetChanged() {
    if (m_filling || m_node < 0) {
        return;
    }
    const EditorLayout layout = editorLayout(m_node);
    if (layout.firstOnlyWithVar && currentTarget() != OperatorTarget::Var) {
        m_firstEdit->clear();
    }
    layOut(false);
}

void OperatorEditor::layOut(bool withDefaults) {
    if (m_node < 0) {
        EditorLayout none;
        none.okEnabled = false;
        placeFields(none, currentTarget());
        for (int i = 0; i < 4; ++i) {
            m_targetChoices[i]->setEnabled(false);
            m_targetLabels[i]->setEnabled(false);
        }
        m_okButton->setEnabled(false);
        return;
    }
    const EditorLayout layout = editorLayout(m_node);
    if (withDefaults && layout.defaultTarget) {
        m_targetChoices[static_cast<int>(*layout.defaultTarget)]->setChecked(true);
    }
    for (int i = 0; i < 4; ++i) {
        const bool on = (layout.enabledTargets & targetBit(static_cast<OperatorTarget>(i))) != 0;
        m_targetChoices[i]->setEnabled(on);
        m_targetLabels[i]->setEnabled(on);
    }
    m_targetFrame->setEnabled(layout.targetFrameEnabled);
    if (withDefaults) {
        fill(editorDefaults(m_node, m_session.messages));
    }
    placeFields(layout, currentTarget());
    m_okButton->setEnabled(layout.okEnabled);
}

void OperatorEditor::placeFields(const EditorLayout& layout, OperatorTarget target) {
    const auto message = [this](Message m) { return toQString(m_session.messages.text(m)); };
    QWidget* all[] = {m_firstLabel, m_firstEdit,  m_secondLabel, m_secondEdit, m_thirdLabel,
                      m_thirdEdit,  m_widthLabel, m_widthEdit,   m_flagRow};
    for (QWidget* w : all) {
        m_parameterGrid->removeWidget(w);
        w->hide();
    }
    m_flagRow->layout()->removeWidget(m_thirdLabel);
    int row = 0;
    const auto addRow = [&](QLabel* label, QWidget* field) {
        m_parameterGrid->addWidget(label, row, 0);
        m_parameterGrid->addWidget(field, row, 1);
        label->show();
        field->show();
        ++row;
    };
    if (layout.firstVisible(target)) {
        m_firstLabel->setText(message(layout.firstLabel));
        addRow(m_firstLabel, m_firstEdit);
    }
    if (layout.secondLabel != Message::None) {
        m_secondLabel->setText(message(layout.secondLabel));
        addRow(m_secondLabel, m_secondEdit);
    }
    if (layout.thirdLabel != Message::None) {
        m_thirdLabel->setText(message(layout.thirdLabel));
        m_thirdLabel->setBuddy(m_thirdEdit);
        addRow(m_thirdLabel, m_thirdEdit);
    }
    if (layout.widthField) {
        addRow(m_widthLabel, m_widthEdit);
    }
    if (layout.flagLabel != Message::None) {
        m_thirdLabel->setText(message(layout.flagLabel));
        m_thirdLabel->setBuddy(m_flagCheck);
        static_cast<QHBoxLayout*>(m_flagRow->layout())->insertWidget(1, m_thirdLabel);
        m_thirdLabel->show();
        m_parameterGrid->addWidget(m_flagRow, row, 0, 1, 2);
        m_flagRow->show();
    }
}

void OperatorEditor::fill(const EditorFields& fields) {
    m_firstEdit->setText(toQString(fields.first));
    m_secondEdit->setText(toQString(fields.second));
    m_thirdEdit->setText(toQString(fields.third));
    m_flagCheck->setChecked(fields.flag);
    m_widthEdit->setCharacters(fields.width);
}

EditorFields OperatorEditor::fields() const {
    EditorFields f;
    f.first = fromQString(m_firstEdit->text());
    f.second = fromQString(m_secondEdit->text());
    f.third = fromQString(m_thirdEdit->text());
    f.flag = m_flagCheck->isChecked();
    f.width = m_widthEdit->characters();
    return f;
}

void OperatorEditor::storeLine() {
    if (m_node < 0 || editorNode(m_node).isGroup()) {
        return;
    }
    const Text line = FormatEditorLine(m_node, currentTarget(), fields());
    const std::optional<std::size_t> selected =
        m_selectedLine ? m_selectedLine() : std::optional<std::size_t>();
    const std::size_t index = PlaceEditorLine(m_session.script.lines, line, m_editIndex, selected);
    m_session.script.modified = true;
    m_editIndex.reset();
    emit lineStored(static_cast<int>(index));
    accept();
}

void OperatorEditor::showHelp() {
    if (m_help == nullptr || m_node < 0 || editorNode(m_node).helpTopic == 0) {
        return;
    }
    const QRect link(m_moreLink->mapToGlobal(QPoint(0, 0)), m_moreLink->size());
    m_help->showHelp(editorNode(m_node).helpTopic, frameGeometry(), link);
}

void OperatorEditor::openNew() {
    m_editIndex.reset();
    if (!isVisible()) {
        setModal(false);
        centreOnScreen(this);
    }
    show();
    raise();
    activateWindow();
}

bool OperatorEditor::openForEdit(std::size_t index) {
    if (index >= m_session.script.lines.size()) {
        return false;
    }
    if (isVisible()) {
        hide();
    }
    m_editIndex = index;
    const std::optional<EditorLoad> load =
        LoadEditorLine(SplitScriptLine(m_session.script.lines[index]));
    m_filling = true;
    if (load) {
        selectNode(load->node);
        m_targetChoices[static_cast<int>(load->target)]->setChecked(true);
        layOut(false);
        fill(load->fields);
    } else {
        selectNode(-1);
    }
    m_filling = false;
    centreOnScreen(this);
    const bool stored = exec() == QDialog::Accepted;
    m_editIndex.reset();
    return stored;
}

void OperatorEditor::closeEvent(QCloseEvent* event) {
    m_editIndex.reset();
    QDialog::closeEvent(event);
}

void OperatorEditor::hideEvent(QHideEvent* event) {
    if (m_help != nullptr) {
        m_help->close();
    }
    QDialog::hideEvent(event);
}

} // namespace vantor
