#include "ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace vantor {

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

std::unique_ptr<QTranslator> InstallQtTranslation(InterfaceLanguage language,
                                                  const QString& folder) {
    if (language != InterfaceLanguage::Russian) {
        return nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), folder) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return nullptr;
    }
    return translator;
}

} // namespace vantor
