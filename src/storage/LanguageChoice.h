#pragma once
// Which language file the windows read. The user's Vantor.lng in the data folder always wins;
// without one, the shipped file of the locale's language when there is one (English); else none,
// and the built-in Russian texts stay.

#include "platform/DataFolder.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <optional>
#include <vector>

namespace vantor {

// The locale that names the language of messages: LC_ALL, else LC_MESSAGES, else LANG (the first
// that is set and not empty); empty when none is.
Text messagesLocale();

// The shipped language file for a locale name such as "en_GB.UTF-8" ("English.lng"); empty for
// a language without a shipped file, for Russian and for "C" / "POSIX".
Text shippedLanguageName(TextView locale);

// The file to read: `dataFolder` + "Vantor.lng" when it is a file; else the first of
// `shippedFolders` (each ending in "/") that holds the locale's shipped file; else nullopt.
std::optional<Text> chooseLanguageFile(const Text& dataFolder,
                                       const std::vector<Text>& shippedFolders, TextView locale,
                                       FileSystem& fs);

// The language file of this program, for the windows and the automatic mode alike: the data
// folder's Vantor.lng, else the shipped file of the messages locale, looked for in the data
// folder's, the executable's and the installed "lang/" folders.
std::optional<Text> LanguageFileFor(const DataFolder& folders, FileSystem& fs);

} // namespace vantor
