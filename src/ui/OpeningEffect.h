#pragma once
// The opening effect of the help window, the sort options dialog and the debugger: a dotted
// rectangle that moves over the screen from the control that opened the window to the window.

#include <QRect>

#include <vector>

namespace vantor {

// The rectangles of steps `first`..`last`: each edge advances by one twentieth of its whole way
// (integer division) per step, so step 0 is `from` and step 20 lies within a few pixels of `to`.
std::vector<QRect> OpeningEffectFrames(const QRect& from, const QRect& to, int first, int last);

// Whether the window system lets the program draw over the screen: X11 does; Wayland, the
// offscreen and the other platforms without a real screen do not.
bool OpeningEffectAvailable();

// Draws each frame as a dotted rectangle over everything, shows it for 10 ms, erases it and
// processes pending events. Where drawing over the screen is not possible it does nothing and
// returns false.
bool PlayOpeningEffect(const QRect& from, const QRect& to, int first, int last);

} // namespace vantor
