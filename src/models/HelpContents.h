#pragma once
// The help contents file Vantor.cnt: one INI section per help topic, "Help1" .. "Help19", whose
// keys "line1", "line2", ... hold the lines of help text in order. A value that begins with "["
// is a reference: the text between its first and last character names a section whose lines
// follow from its "line1", and the rest of the section that held the reference is not read.

#include "platform/DataFolder.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/Words.h"

#include <optional>
#include <vector>

namespace vantor {

class TIniFile32;

// The one line shown when a topic has no text (or the file is missing).
inline constexpr char32_t kHelpNotFound[] = U"Подробная стравка не найдена";
inline constexpr char32_t kHelpNotFoundEnglish[] = U"No detailed help found";

// The longest value the help reader takes; longer values are cut there.
inline constexpr std::size_t kHelpValueMax = 2047;

// The lines of section "Help" + topic, following references. Reading stops at the first missing
// "line" + N key. A reference to a section that was already read for this topic (the topic's
// own section included) ends the reading there instead of repeating it, so references that lead
// in a circle end after one round. The result is empty when the section has no line.
std::vector<Text> ReadHelpTopic(const TIniFile32& contents, int topic);

// The lines to show for a topic: ReadHelpTopic of the file at `path`, or the single line
// kHelpNotFound (kHelpNotFoundEnglish in English) when nothing was read (no path, no file, a file
// that cannot be read, no lines).
std::vector<Text> LoadHelpTopic(const std::optional<Text>& path, int topic, FileSystem& fs,
                                InterfaceLanguage language = InterfaceLanguage::Russian);

// The help contents file for the interface language: the data folder's own Vantor.cnt when it
// has one; in English the shipped lang/English.cnt (looked for where the language files are);
// else, and when that is missing, the shipped Russian Vantor.cnt; nullopt when there is none.
std::optional<Text> HelpContentsFor(const DataFolder& folders, InterfaceLanguage language,
                                    FileSystem& fs);

} // namespace vantor
