#pragma once
// The program's icon for its windows: the hicolor PNGs built into the program, so a window has
// its icon wherever the program was installed or started from.

#include <QIcon>

namespace vantor {

// Holds the icon's PNG sizes, 16 to 256 pixels.
QIcon ApplicationIcon();

} // namespace vantor
