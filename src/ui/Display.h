#pragma once
// Whether the windows can be opened at all, checked before any Qt object exists: Qt ends the
// process when its platform cannot connect to a display.

#include <string>

namespace vantor {

// Empty when there is a display to open the window on; else why not (one line, for standard
// error). A platform named by QT_QPA_PLATFORM that needs no display (offscreen, minimal, vnc, a
// frame buffer) always counts; X11 needs a reachable $DISPLAY, Wayland a reachable socket.
std::string displayProblem();

} // namespace vantor
