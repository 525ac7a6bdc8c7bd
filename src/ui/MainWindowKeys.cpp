// The main window's keys: F5 and Ctrl+F9 start a run from any of its controls, Ctrl+H opens the
// undo history; while exactly Ctrl and Shift are held, the script buttons are in the export
// state. Files dragged over any of its controls are the window's.

#include "ui/MainWindow.h"

#include <QComboBox>
#include <QKeyEvent>

namespace vantor {

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scriptSelector && event->type() == QEvent::FocusIn &&
        m_session.script.modified) {
        // Leaving the script shown for another one: offer to save it first.
        storeCommand([this] { m_store->offerToSave(); });
        return false;
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        // Files dropped on an edit or a list are the window's too, not text for the edit.
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && widget != this && widget->window() == this && takeDrop(event);
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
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
    if (key->key() == Qt::Key_H && mods == Qt::ControlModifier) {
        openHistory();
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

} // namespace vantor
