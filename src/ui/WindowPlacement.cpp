#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vantor {

QRect centreOnScreen(QWidget* window) {
    QRect frame = window->frameGeometry();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        frame.moveCenter(screen->availableGeometry().center());
    }
    window->move(frame.topLeft());
    return frame;
}

} // namespace vantor
