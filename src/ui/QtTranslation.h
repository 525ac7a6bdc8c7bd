#pragma once
// Qt's own texts (the buttons of message boxes, the file and folder dialogs, the context menus of
// edits) in the interface language: Qt's translation of its base module, where the system has it.

#include "platform/Words.h"

#include <QString>
#include <QTranslator>

#include <memory>

namespace vantor {

// The folder where Qt's own translations are installed.
QString QtTranslationsFolder();

// For the Russian interface: Qt's "qtbase_ru" translation from `folder`, installed into the
// application (it is removed again when the translator goes). Null for the English interface,
// whose texts are Qt's own, and when the folder has no such translation: Qt's texts then stay
// English and the program starts all the same.
std::unique_ptr<QTranslator> InstallQtTranslation(InterfaceLanguage language,
                                                  const QString& folder = QtTranslationsFolder());

} // namespace vantor
