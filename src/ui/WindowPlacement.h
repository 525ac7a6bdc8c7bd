#pragma once
// Where a window opens.

#include <QRect>

class QWidget;

namespace vantor {

// Moves the window so that its frame is centred on the primary screen's available area and
// returns the frame there (where it is already, when there is no screen).
QRect centreOnScreen(QWidget* window);

} // namespace vantor
