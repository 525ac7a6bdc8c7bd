#include "ui/DragListBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace vantor {

DragListBox::DragListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void DragListBox::swapItems(int a, int b) {
    if (a == b || a < 0 || b < 0 || a >= count() || b >= count()) {
        return;
    }
    const QString textA = item(a)->text();
    item(a)->setText(item(b)->text());
    item(b)->setText(textA);
}

int DragListBox::rowHeight() const {
    if (count() == 0) {
        return 1;
    }
    return std::max(1, visualItemRect(item(0)).height());
}

int DragListBox::topRow() const {
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void DragListBox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    m_dragRow = -1;
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            m_dragRow = index.row();
        }
    }
}

void DragListBox::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || m_dragRow < 0) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    if (count() < 2) {
        return;
    }
    const int y = static_cast<int>(event->position().y());
    if (y < 0) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() -
                                      verticalScrollBar()->singleStep());
    }
    // Integer division towards zero: just above the list still counts as the first visible row.
    const int target = std::clamp(y / rowHeight() + topRow(), 0, count() - 1);
    if (target != m_dragRow) {
        swapItems(m_dragRow, target);
        m_dragRow = target;
        setCurrentRow(target);
        emit itemsMoved();
    }
}

void DragListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    m_dragRow = -1;
    emit mouseReleased();
}

void DragListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deleteRequested();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

bool DragListBox::viewportEvent(QEvent* event) {
    if (m_hintFollowsItem && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            QToolTip::showText(help->globalPos(), item(index.row())->text(), viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QListWidget::viewportEvent(event);
}

} // namespace vantor
