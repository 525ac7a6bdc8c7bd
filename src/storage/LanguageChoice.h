#pragma once
// Which language file the windows and the automatic mode read. The user's Vantor.lng in the
// data folder always wins; without one, the language of messages is taken from the environment
// the way gettext takes it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): Russian, the built-in
// language, for a Russian locale, and the shipped English file for every other locale, "C" and
// "POSIX" included.

#include "platform/DataFolder.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/Words.h"

#include <optional>
#include <vector>

namespace vantor {

// The locale that names the language of messages: the first entry of LANGUAGE (entries are
// separated by ":"), else LC_ALL, else LC_MESSAGES, else LANG, the first that is set and not
// empty; empty when none is.
Text messagesLocale();

// The language of a locale name: Russian for "ru", "ru_RU.UTF-8", "RU@..."; English for every
// other name, empty, "C", "C.UTF-8" and "POSIX" included.
InterfaceLanguage languageOfLocale(TextView locale);

// The shipped language file for a locale name ("English.lng"); empty for a Russian locale,
// whose texts are built in.
Text shippedLanguageName(TextView locale);

// The file to read: `dataFolder` + "Vantor.lng" when it is a file; else the first of
// `shippedFolders` (each ending in "/") that holds the locale's shipped file; else nullopt.
std::optional<Text> chooseLanguageFile(const Text& dataFolder,
                                       const std::vector<Text>& shippedFolders, TextView locale,
                                       FileSystem& fs);

// The folders where the shipped language files are looked for, in order: the data folder's,
// the executable's and the installed "lang/" folders.
std::vector<Text> shippedLanguageFolders(const DataFolder& folders);

// The language file of this program, for the windows and the automatic mode alike: the data
// folder's Vantor.lng, else the shipped file of the messages locale.
std::optional<Text> LanguageFileFor(const DataFolder& folders, FileSystem& fs);

// The language of the program's own texts (the operator reference, the help contents) when
// `languageFile` is the language file in use: the built-in Russian without one, else English
// (the shipped English file, or a translation of the user's own).
inline InterfaceLanguage interfaceLanguage(const std::optional<Text>& languageFile) {
    return languageFile ? InterfaceLanguage::English : InterfaceLanguage::Russian;
}

} // namespace vantor
