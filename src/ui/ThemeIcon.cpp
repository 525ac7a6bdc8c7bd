#include "ui/ThemeIcon.h"

namespace vantor {

QIcon themeIcon(std::initializer_list<const char*> names, const QIcon& fallback) {
    for (const char* name : names) {
        const QString themeName = QString::fromLatin1(name);
        if (QIcon::hasThemeIcon(themeName)) {
            return QIcon::fromTheme(themeName);
        }
    }
    return fallback;
}

} // namespace vantor
