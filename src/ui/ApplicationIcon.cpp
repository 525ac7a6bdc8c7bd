#include "ui/ApplicationIcon.h"

#include <QString>

namespace vantor {

QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1x%1/vantor.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace vantor
