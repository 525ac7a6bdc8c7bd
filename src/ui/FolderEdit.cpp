#include "ui/FolderEdit.h"

#include "ui/ThemeIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace vantor {

FolderEdit::FolderEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_browse(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_browse);
    m_browse->setIcon(
        themeIcon({"folder-open", "document-open"}, style()->standardIcon(QStyle::SP_DirOpenIcon)));
    m_browse->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(m_browse, &QToolButton::clicked, this, &FolderEdit::browseRequested);
}

QString FolderEdit::text() const {
    return m_edit->text();
}

void FolderEdit::setText(const QString& text) {
    m_edit->setText(text);
}

bool FolderEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        emit focusLeft();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantor
