#pragma once
// The script library in the settings file: one section per script, [Script1], [Script2], ...,
// each with key Name and keys line1, line2, ... (read up to the first missing number), and
// [Main] ScriptVer, the format version of the stored lines ("2.0").
//
// The store works on a ScriptSession (the selector's items, the selected index, the lines shown
// and their modified flag) and asks every question through the Prompter. Item i of the selector
// is section "Script" + (i + 1); every command computes the section that way.
//
// Errors: a settings file or script file that cannot be read or written makes the command throw
// IniFileError (see TIniFile32) after what was already written; the caller shows it. The session
// is left consistent: a Save that failed leaves the script marked modified.

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "storage/MessageTable.h"
#include "storage/ScriptSession.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace vantor {

class TIniFile32;

class ScriptStore {
public:
    using TickSource = std::function<std::uint32_t()>;

    // `settingsPath` is the settings file (Vantor.ini in the data folder).
    ScriptStore(Text settingsPath, ScriptSession& session, const MessageTable& messages,
                Prompter& prompter, FileSystem& fs, TickSource ticks = tickCountMs);

    const Text& settingsPath() const { return m_settingsPath; }

    // "Script" + number.
    static Text sectionName(int number);

    // Why the settings file cannot be used, with its path: it cannot be read (message 63 with the
    // system's reason), it holds a zero byte, so it is no text file (64), or it has lines but no
    // section (65); nullopt when it can be used. A missing file can: it is made when first
    // written.
    std::optional<Text> settingsProblem() const;

    // Fills the selector with the stored scripts in the order of their numbers, selects the
    // first and loads it. Only sections named "Script" + a number are scripts; other sections
    // ([Main], [Month], ...) are not listed.
    void loadScriptList();

    // Loads the lines of the selected script; the script is then unmodified.
    void loadSelected();

    // The user picks item `index` of the selector: it is selected and loaded.
    void selectScript(int index);

    // Leaving the selector (it receives the focus) or closing the main window: when the script
    // is modified, asks message 8 and saves on Yes.
    void offerToSave();

    // The New button: Import while Shift is held, else New.
    void newCommand();
    // The Save button: Export while Shift is held, else Save.
    void saveCommand();

    // Asks for a name (messages 5, 6); an empty or cancelled answer does nothing. Appends the
    // script, writes its Name at once, selects and loads it. True when a script was made.
    bool newScript();

    // Writes the selected script: its section is erased and written again at the end of the
    // file. Without a selected script nothing is written and the lines stay modified.
    void saveScript();

    // Asks for a new name (messages 19, 20; the current name given); on OK the name (as typed,
    // also empty) replaces the item and is written at once.
    void renameScript();

    // Asks message 21; on OK erases the section, renumbers the following script headers down by
    // one, reloads the list and selects the script before the deleted one (or the first).
    void deleteScript();

    // Asks for a file, writes [Main] ScriptVer=2.0 there and the script shown (as shown, saved
    // or not) into its first free section "Script" + K, then shows message 54.
    void exportScript();

    // Asks for a script file and appends every section "Script" + K (K = 1, 2, ... while it
    // exists) of it to the store; a section without Name is named "NewScript " + four digits of
    // the millisecond clock. Shows message 53 with the count; a file without [Main]
    // ScriptVer=2.0 gives message 52 instead. The settings file itself is refused silently. The
    // chosen file is only read. Returns the number of scripts imported.
    int importScripts();

    // At start-up: when [Main] ScriptVer is "1.0" (also when it is missing), converts every
    // stored line from the old format (a final "|" dropped, "\" turned into "|", "/n" into
    // "\n"), sets ScriptVer to 2.0 and shows message 50. Any other version is left alone. The
    // file is written once, so it is either wholly converted or not at all. True when converted.
    bool convertOldScripts();

private:
    Text selectedSection() const;
    void writeScript(TIniFile32& ini, const Text& section, const Text& name) const;
    void renumberAfterDelete(int deleted);
    bool isSettingsFile(const Text& path);

    Text m_settingsPath;
    ScriptSession& m_session;
    const MessageTable& m_messages;
    Prompter& m_prompter;
    FileSystem& m_fs;
    TickSource m_ticks;
};

} // namespace vantor
