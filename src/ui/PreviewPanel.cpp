#include "ui/PreviewPanel.h"

#include "ui/QtText.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace vantor {

namespace {

QStringList parts(const MessageTable& messages, Message message) {
    return toQString(messages.text(message)).split(QLatin1Char('|'));
}

} // namespace

void PreviewTableModel::show(std::shared_ptr<const RunPreview> preview, PreviewFilter filter) {
    beginResetModel();
    m_preview = std::move(preview);
    m_shown = m_preview ? m_preview->filtered(filter) : std::vector<std::uint32_t>();
    endResetModel();
}

void PreviewTableModel::setTexts(const MessageTable& messages) {
    m_columns = parts(messages, Message::PreviewColumns);
    m_markWords = messages.text(Message::PreviewMarks);
    emit headerDataChanged(Qt::Horizontal, 0, 2);
}

const PreviewRow& PreviewTableModel::rowAt(int row) const {
    return m_preview->rows()[m_shown[static_cast<std::size_t>(row)]];
}

int PreviewTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int PreviewTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant PreviewTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const PreviewRow& row = rowAt(index.row());
    const bool problem = (row.marks & kPreviewProblems) != 0;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return toQString(m_preview->oldName(row));
        case 1:
            return toQString(m_preview->newName(row));
        default:
            return toQString(PreviewMarkText(row.marks, m_markWords));
        }
    case Qt::ToolTipRole: {
        QString tip = toQString(m_preview->oldPath(row)) + QStringLiteral("\n→ ") +
                      toQString(m_preview->newPath(row));
        if (row.error != 0) {
            tip += QStringLiteral("\n") + QString::fromLocal8Bit(std::strerror(row.error));
        }
        if (const Text warning = m_preview->warning(row); !warning.empty()) {
            tip += QStringLiteral("\n") + toQString(warning);
        }
        return tip;
    }
    case Qt::BackgroundRole:
        // Translucent, so it reads on a light and on a dark palette.
        if (problem) {
            return QColor(230, 40, 40, 70);
        }
        if (row.changes) {
            return QColor(40, 170, 70, 35);
        }
        return {};
    case Qt::ForegroundRole:
        if (!problem && !row.changes) {
            return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
        }
        return {};
    default:
        return {};
    }
}

QVariant PreviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size()) {
        return {};
    }
    return m_columns[section];
}

PreviewPanel::PreviewPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("previewPanel"));
    // The labels take their texts from the messages, so the language file's walk over the
    // named controls leaves them alone.
    m_counts = new QLabel(this);
    m_counts->setTextFormat(Qt::PlainText);
    // A long message does not widen the window; its hint holds it whole.
    m_counts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_filterLabel = new QLabel(this);
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("previewFilter"));
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_filterLabel->setBuddy(m_filter);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("previewTable"));
    m_model = new PreviewTableModel(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    // Rows of one height: the view needs no row's text to place the others.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Interactive);
    header->setHighlightSections(false);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(m_counts, 1);
    top->addWidget(m_filterLabel);
    top->addWidget(m_filter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);

    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid() && m_model->preview() != nullptr) {
            emit fileActivated(
                toQString(m_model->preview()->listedName(m_model->rowAt(index.row()))));
        }
    });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] {
        showRows();
        emit filterChanged(filter());
    });
}

void PreviewPanel::setTexts(const MessageTable& messages) {
    m_messages = &messages;
    const QSignalBlocker quiet(m_filter);
    const int current = std::max(0, m_filter->currentIndex());
    m_filter->clear();
    m_filter->addItems(parts(messages, Message::PreviewFilters));
    m_filter->setCurrentIndex(current);
    m_filterLabel->setText(toQString(messages.text(Message::PreviewFilterCaption)));
    m_table->setAccessibleName(toQString(messages.text(Message::PreviewCaption)));
    m_model->setTexts(messages);
    m_table->horizontalHeader()->resizeSection(
        2, m_table->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 22);
    if (m_preview) {
        show(m_preview);
    }
}

void PreviewPanel::showMaking() {
    if (m_messages != nullptr) {
        m_counts->setText(toQString(m_messages->text(Message::PreviewComputing)));
        m_counts->setToolTip(QString());
    }
}

void PreviewPanel::show(std::shared_ptr<const RunPreview> preview) {
    m_preview = std::move(preview);
    if (m_messages != nullptr && m_preview) {
        m_counts->setText(toQString(PreviewSummary(*m_preview, *m_messages)));
        m_counts->setToolTip(m_counts->text());
    }
    showRows();
}

void PreviewPanel::showRows() {
    m_model->show(m_preview, filter());
}

QString PreviewPanel::summary() const {
    return m_counts->text();
}

PreviewFilter PreviewPanel::filter() const {
    switch (m_filter->currentIndex()) {
    case 1:
        return PreviewFilter::Changed;
    case 2:
        return PreviewFilter::Problems;
    default:
        return PreviewFilter::All;
    }
}

void PreviewPanel::setFilter(PreviewFilter filter) {
    m_filter->setCurrentIndex(filter == PreviewFilter::Changed    ? 1
                              : filter == PreviewFilter::Problems ? 2
                                                                  : 0);
}

} // namespace vantor
