#include "ui/HistoryDialog.h"

#include "models/HistoryView.h"
#include "ui/QtText.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantor {

namespace {

enum Column { kNumber, kDate, kFolder, kFiles, kState, kColumns };

QString dateText(std::int64_t started) {
    return QDateTime::fromSecsSinceEpoch(started).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

HistoryDialog::HistoryDialog(const MessageTable& messages, const QString& title, Lister list,
                             Undoer undo, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_prompter(this), m_list(std::move(list)),
      m_undoer(std::move(undo)) {
    m_prompter.setTitle(title);
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(toQString(messages.text(Message::HistoryCaption)));
    m_runs = new QTreeWidget(this);
    m_runs->setObjectName(QStringLiteral("historyRuns"));
    m_runs->setRootIsDecorated(false);
    m_runs->setUniformRowHeights(true);
    m_runs->setAllColumnsShowFocus(true);
    m_runs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_runs->setHeaderLabels(
        toQString(messages.text(Message::HistoryColumns)).split(QLatin1Char('|')));
    m_runs->setAccessibleName(windowTitle());
    QHeaderView* header = m_runs->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kFolder, QHeaderView::Stretch);
    for (const int column : {kNumber, kDate, kFiles, kState}) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    m_note = new QLabel(this);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_undo = buttons->addButton(toQString(messages.text(Message::HistoryUndoButton)),
                                QDialogButtonBox::ActionRole);
    m_undo->setObjectName(QStringLiteral("historyUndo"));
    m_undo->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_undo, &QPushButton::clicked, this, &HistoryDialog::undoSelected);
    connect(m_runs, &QTreeWidget::currentItemChanged, this, &HistoryDialog::refreshButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_runs, 1);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
    resize(720, 360);
    reload();
}

void HistoryDialog::reload() {
    const UndoHistory::Listing listing = m_list();
    const int current = m_runs->currentItem() != nullptr
                            ? m_runs->currentItem()->data(kNumber, Qt::UserRole).toInt()
                            : 0;
    m_runs->clear();
    QTreeWidgetItem* chosen = nullptr;
    for (const HistoryRow& row : HistoryRows(listing, m_messages)) {
        auto* item = new QTreeWidgetItem(m_runs);
        item->setText(kNumber, QString::number(row.number));
        item->setData(kNumber, Qt::UserRole, row.number);
        item->setText(kDate, dateText(row.started));
        item->setText(kFolder, toQString(row.folder));
        item->setToolTip(kFolder, toQString(row.folder));
        item->setText(kFiles, QString::number(row.files));
        item->setText(kState, toQString(row.state));
        item->setData(kState, Qt::UserRole, row.undone);
        for (const int column : {kNumber, kFiles}) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        if (row.undone) {
            for (int column = 0; column < kColumns; ++column) {
                item->setForeground(column, palette().brush(QPalette::Disabled, QPalette::Text));
            }
        }
        if (row.number == current || (current == 0 && chosen == nullptr)) {
            chosen = item;
        }
    }
    if (chosen != nullptr) {
        m_runs->setCurrentItem(chosen);
    }
    Text note;
    for (const auto& [path, defect] : listing.skipped) {
        note += (note.empty() ? U"" : U"\n") + HistoryDefectMessage(m_messages, path, defect);
    }
    if (listing.runs.empty()) {
        note = m_messages.text(Message::HistoryEmpty) + (note.empty() ? U"" : U"\n" + note);
    }
    m_note->setText(toQString(note));
    m_note->setVisible(!note.empty());
    refreshButton();
}

void HistoryDialog::refreshButton() {
    const QTreeWidgetItem* item = m_runs->currentItem();
    m_undo->setEnabled(item != nullptr && !item->data(kState, Qt::UserRole).toBool());
}

void HistoryDialog::undoSelected() {
    const QTreeWidgetItem* item = m_runs->currentItem();
    if (item == nullptr || item->data(kState, Qt::UserRole).toBool()) {
        return;
    }
    const int number = item->data(kNumber, Qt::UserRole).toInt();
    const Text question = m_messages.format(
        Message::HistoryUndoQuestion, {number, fromQString(item->text(kDate)),
                                       static_cast<long long>(item->text(kFiles).toLongLong())});
    if (!m_prompter.ask(MessageKind::Question, question, QuestionButtons::YesNo)) {
        return;
    }
    const std::optional<UndoOutcome> outcome = m_undoer(number, m_prompter);
    if (!outcome) {
        return; // another run or undo is going on
    }
    const bool clean = outcome->status == UndoOutcome::Status::Undone && outcome->left.empty() &&
                       outcome->failures.empty() && outcome->error.empty() &&
                       outcome->skipped.empty();
    m_prompter.message(clean ? MessageKind::Information : MessageKind::Warning,
                       UndoReportText(*outcome, m_messages));
    reload();
}

} // namespace vantor
