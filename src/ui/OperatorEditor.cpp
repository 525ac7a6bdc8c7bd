#include "ui/OperatorEditor.h"

#include "ui/ClickLabel.h"
#include "ui/EditorWidgets.h"
#include "ui/OperatorHelpWindow.h"
#include "ui/QtText.h"
#include "ui/WindowLanguage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vantor {

namespace {

constexpr int kDescriptionWidth = 320;
constexpr int kTreeWidth = 230;

} // namespace

OperatorEditor::OperatorEditor(Session& session, const LanguageFile& language, QWidget* parent)
    : QDialog(parent), m_session(session), m_language(language), m_tree(new QTreeWidget(this)),
      m_targets(new QGroupBox(QStringLiteral("Действие"), this)),
      m_params(new QGroupBox(QStringLiteral("Параметры"), this)), m_label6(new QLabel(this)),
      m_label7(new QLabel(this)), m_label8(new ClickLabel(QString(), this)),
      m_label10(new QLabel(QStringLiteral("Формат:"), this)), m_e1(new QLineEdit(this)),
      m_e2(new QLineEdit(this)), m_e3(new QLineEdit(this)), m_e4(new EditorWidthEdit(this)),
      m_cb1(new QCheckBox(this)), m_flagBox(new QWidget(this)), m_label5(new QLabel(this)),
      m_podr(new ClickLabel(QStringLiteral("Подробнее"), this)),
      m_ok(new QPushButton(QStringLiteral("&Ok"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Операторы"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The tree: seven groups, each followed by its operators, all open.
    m_tree->setObjectName(QStringLiteral("tv1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setFixedWidth(kTreeWidth);
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < kEditorNodeCount; ++i) {
        const EditorNode& node = editorNode(i);
        QTreeWidgetItem* item = nullptr;
        if (node.isGroup() || group == nullptr) {
            item = new QTreeWidgetItem(m_tree);
            group = item;
        } else {
            item = new QTreeWidgetItem(group);
        }
        item->setText(0, toQString(node.text));
        item->setData(0, Qt::UserRole, i);
        m_items.push_back(item);
    }
    m_tree->expandAll();
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        nodeChanged(item ? item->data(0, Qt::UserRole).toInt() : -1);
    });

    // The four targets, each radio button captioned by a label that selects it.
    m_targets->setObjectName(QStringLiteral("SimBevel1"));
    const char* targetLabels[4] = {"Label2", "Label3", "Label4", "Label11"};
    const char* targetTexts[4] = {"На все", "На имя файла", "На расширение", "На переменную"};
    auto* targetGrid = new QGridLayout(m_targets);
    for (int i = 0; i < 4; ++i) {
        m_rb[i] = new QRadioButton(m_targets);
        m_rb[i]->setObjectName(QStringLiteral("rb%1").arg(i + 1));
        m_rbLabels[i] = new ClickLabel(QString::fromUtf8(targetTexts[i]), m_targets);
        m_rbLabels[i]->setObjectName(QString::fromLatin1(targetLabels[i]));
        connect(m_rbLabels[i], &ClickLabel::clicked, this, [this, i] {
            if (m_rb[i]->isEnabled()) {
                m_rb[i]->setChecked(true);
                targetClicked();
            }
        });
        connect(m_rb[i], &QRadioButton::clicked, this, [this] { targetClicked(); });
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(m_rb[i]);
        pair->addWidget(m_rbLabels[i]);
        pair->addStretch(1);
        targetGrid->addLayout(pair, i / 2, i % 2);
    }
    m_rb[0]->setChecked(true);

    // The parameters; the grid is filled anew for every node.
    m_params->setObjectName(QStringLiteral("SimBevel2"));
    m_grid = new QGridLayout(m_params);
    m_grid->setColumnStretch(1, 1);
    m_label6->setObjectName(QStringLiteral("Label6"));
    m_label7->setObjectName(QStringLiteral("Label7"));
    m_label8->setObjectName(QStringLiteral("Label8"));
    m_label10->setObjectName(QStringLiteral("Label10"));
    m_e1->setObjectName(QStringLiteral("e1"));
    m_e2->setObjectName(QStringLiteral("e2"));
    m_e3->setObjectName(QStringLiteral("e3"));
    m_e4->setObjectName(QStringLiteral("e4"));
    m_cb1->setObjectName(QStringLiteral("cb1"));
    for (QLineEdit* edit : {m_e1, m_e2, m_e3}) {
        makeParameterEdit(edit);
    }
    m_e4->setMaximumWidth(m_e4->fontMetrics().horizontalAdvance(QLatin1Char('#')) * 10 + 16);
    auto* flagRow = new QHBoxLayout(m_flagBox);
    flagRow->setContentsMargins(0, 0, 0, 0);
    flagRow->setSpacing(4);
    flagRow->addWidget(m_cb1);
    flagRow->addStretch(1);
    connect(m_label8, &ClickLabel::clicked, this, [this] {
        if (m_cb1->isVisible()) {
            m_cb1->toggle();
        }
    });
    const int rowHeight = m_e1->sizeHint().height();
    for (int r = 0; r < 4; ++r) {
        m_grid->setRowMinimumHeight(r, rowHeight);
    }
    m_grid->setRowStretch(4, 1);

    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setWordWrap(true);
    m_label5->setTextFormat(Qt::PlainText);
    m_label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label5->setFixedWidth(kDescriptionWidth);
    m_podr->setObjectName(QStringLiteral("Podr"));
    m_podr->setLinkStyle();
    connect(m_podr, &ClickLabel::clicked, this, &OperatorEditor::showHelp);

    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("Button2"));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &OperatorEditor::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_editIndex.reset();
        reject();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_podr);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* right = new QVBoxLayout;
    right->addWidget(m_targets);
    right->addWidget(m_params);
    right->addWidget(m_label5);
    right->addStretch(1);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(right);

    ApplyLanguage(this, language, session.messages);

    // The description label is as tall as the longest description needs, so none is cut.
    int descriptionHeight = 0;
    for (int i = 0; i < kEditorNodeCount; ++i) {
        m_label5->setText(toQString(EditorDescription(i, m_language.tip(i + 1))));
        descriptionHeight =
            std::max(descriptionHeight, m_label5->heightForWidth(kDescriptionWidth));
    }
    m_label5->setFixedHeight(descriptionHeight);

    nodeChanged(-1);
    // Lay out once with the fullest node, so the fixed size has room for every layout.
    placeFields(editorLayout(editorNodeOf(OperatorKind::Counter123)), OperatorTarget::Name);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(620, 470)));
    nodeChanged(-1);
}

OperatorTarget OperatorEditor::currentTarget() const {
    for (int i = 0; i < 4; ++i) {
        if (m_rb[i]->isChecked()) {
            return static_cast<OperatorTarget>(i);
        }
    }
    return OperatorTarget::All;
}

void OperatorEditor::selectNode(int index) {
    if (index >= 0 && index < kEditorNodeCount) {
        m_tree->setCurrentItem(m_items[static_cast<std::size_t>(index)]);
    } else {
        m_tree->setCurrentItem(nullptr);
        nodeChanged(-1);
    }
}

void OperatorEditor::selectTarget(OperatorTarget target) {
    m_rb[static_cast<int>(target) & 3]->setChecked(true);
    targetClicked();
}

void OperatorEditor::nodeChanged(int index) {
    m_node = index;
    if (index < 0) {
        m_label5->setText(toQString(m_session.messages.text(Message::ChooseOperator)));
        m_podr->hide();
    } else {
        m_label5->setText(toQString(EditorDescription(index, m_language.tip(index + 1))));
        m_podr->setVisible(editorNode(index).helpTopic != 0);
    }
    layOut(!m_filling);
}

void OperatorEditor::targetClicked() {
    if (m_filling || m_node < 0) {
        return;
    }
    const EditorLayout layout = editorLayout(m_node);
    if (layout.e1OnlyWithVar && currentTarget() != OperatorTarget::Var) {
        m_e1->clear();
    }
    layOut(false);
}

void OperatorEditor::layOut(bool withDefaults) {
    if (m_node < 0) {
        EditorLayout none;
        none.okEnabled = false;
        placeFields(none, currentTarget());
        for (int i = 0; i < 4; ++i) {
            m_rb[i]->setEnabled(false);
            m_rbLabels[i]->setEnabled(false);
        }
        m_ok->setEnabled(false);
        return;
    }
    const EditorLayout layout = editorLayout(m_node);
    if (withDefaults && layout.defaultTarget) {
        m_rb[static_cast<int>(*layout.defaultTarget)]->setChecked(true);
    }
    for (int i = 0; i < 4; ++i) {
        const bool on = (layout.enabledTargets & targetBit(static_cast<OperatorTarget>(i))) != 0;
        m_rb[i]->setEnabled(on);
        m_rbLabels[i]->setEnabled(on);
    }
    m_targets->setEnabled(layout.targetFrameEnabled);
    if (withDefaults) {
        fill(editorDefaults(m_node, m_session.messages));
    }
    placeFields(layout, currentTarget());
    m_ok->setEnabled(layout.okEnabled);
}

void OperatorEditor::placeFields(const EditorLayout& layout, OperatorTarget target) {
    const auto message = [this](Message m) { return toQString(m_session.messages.text(m)); };
    QWidget* all[] = {m_label6, m_e1, m_label7, m_e2, m_label8, m_e3, m_label10, m_e4, m_flagBox};
    for (QWidget* w : all) {
        m_grid->removeWidget(w);
        w->hide();
    }
    m_flagBox->layout()->removeWidget(m_label8);
    int row = 0;
    const auto addRow = [&](QLabel* label, QWidget* field) {
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(field, row, 1);
        label->show();
        field->show();
        ++row;
    };
    if (layout.e1Visible(target)) {
        m_label6->setText(message(layout.e1Label));
        addRow(m_label6, m_e1);
    }
    if (layout.e2Label != Message::None) {
        m_label7->setText(message(layout.e2Label));
        addRow(m_label7, m_e2);
    }
    if (layout.e3Label != Message::None) {
        m_label8->setText(message(layout.e3Label));
        addRow(m_label8, m_e3);
    }
    if (layout.widthField) {
        addRow(m_label10, m_e4);
    }
    if (layout.cb1Label != Message::None) {
        m_label8->setText(message(layout.cb1Label));
        static_cast<QHBoxLayout*>(m_flagBox->layout())->insertWidget(1, m_label8);
        m_label8->show();
        m_grid->addWidget(m_flagBox, row, 0, 1, 2);
        m_flagBox->show();
    }
}

void OperatorEditor::fill(const EditorFields& fields) {
    m_e1->setText(toQString(fields.e1));
    m_e2->setText(toQString(fields.e2));
    m_e3->setText(toQString(fields.e3));
    m_cb1->setChecked(fields.cb1);
    m_e4->setCharacters(fields.width);
}

EditorFields OperatorEditor::fields() const {
    EditorFields f;
    f.e1 = fromQString(m_e1->text());
    f.e2 = fromQString(m_e2->text());
    f.e3 = fromQString(m_e3->text());
    f.cb1 = m_cb1->isChecked();
    f.width = m_e4->characters();
    return f;
}

void OperatorEditor::okClicked() {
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
    const QRect link(m_podr->mapToGlobal(QPoint(0, 0)), m_podr->size());
    m_help->showHelp(editorNode(m_node).helpTopic, frameGeometry(), link);
}

void OperatorEditor::centre() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void OperatorEditor::openNew() {
    m_editIndex.reset();
    if (!isVisible()) {
        setModal(false);
        centre();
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
        m_rb[static_cast<int>(load->target)]->setChecked(true);
        layOut(false);
        fill(load->fields);
    } else {
        selectNode(-1);
    }
    m_filling = false;
    centre();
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
