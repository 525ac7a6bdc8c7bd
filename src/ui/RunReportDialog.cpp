#include "ui/RunReportDialog.h"

#include "ui/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vantor {

namespace {

QStyle::StandardPixmap glyphFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageKind::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageKind::Error:
        return QStyle::SP_MessageBoxCritical;
    case MessageKind::Question:
        return QStyle::SP_MessageBoxQuestion;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

RunReportDialog::RunReportDialog(const QString& title, const QString& summary,
                                 const std::vector<GatheredMessage>& messages, QWidget* parent)
    : QDialog(parent), m_summary(new QLabel(summary, this)), m_messages(new QListWidget(this)) {
    setObjectName(QStringLiteral("RunReport"));
    setWindowTitle(title);
    setSizeGripEnabled(true);

    m_summary->setObjectName(QStringLiteral("Label1"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setBuddy(m_messages);

    m_messages->setObjectName(QStringLiteral("ListBox1"));
    m_messages->setWordWrap(true);
    m_messages->setAlternatingRowColors(true);
    m_messages->setSelectionMode(QAbstractItemView::SingleSelection);
    m_messages->setAccessibleName(summary);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_messages->setIconSize(QSize(iconSize, iconSize));
    for (const GatheredMessage& message : messages) {
        auto* item =
            new QListWidgetItem(style()->standardIcon(glyphFor(message.kind), nullptr, this),
                                toQString(message.text), m_messages);
        item->setToolTip(item->text());
    }
    m_messages->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_messages, 1);
    layout->addWidget(buttons);
    resize(620, 360);
}

} // namespace vantor
