#pragma once
// Icons from the desktop's icon theme, by their freedesktop names, with the style's glyph where
// the theme has none.

#include <QIcon>

#include <initializer_list>

namespace vantor {

// The theme's icon for the first of `names` it has; `fallback` when it has none of them.
QIcon themeIcon(std::initializer_list<const char*> names, const QIcon& fallback);

} // namespace vantor
