#pragma once
// Where the program's own files live.
//
// The data folder holds Vantor.ini and the user's Vantor.lng, Vantor.cnt and translite.txt:
// $VANTOR_HOME when it is set; else the executable's folder when it holds a Vantor.ini (portable
// use); else $XDG_CONFIG_HOME/vantor (default ~/.config/vantor). The undo log goes to the data
// folder with VANTOR_HOME or in portable use, else to $XDG_STATE_HOME/vantor (default
// ~/.local/state/vantor). Every folder path ends in "/".

#include "platform/Paths.h"
#include "platform/Text.h"

#include <optional>

namespace vantor {

class FileSystem;

class DataFolder {
public:
    // Resolves the folders from the environment and the executable's folder (may be empty),
    // looking on `fs` for a Vantor.ini beside the executable and for the share folder
    // (installedShareFolder).
    static DataFolder fromEnvironment(const Text& executableFolder, FileSystem& fs);

    DataFolder(const Text& dataFolder, const Text& stateFolder, const Text& shareFolder);

    const Text& data() const { return m_data; }
    const Text& state() const { return m_state; }
    const Text& share() const { return m_share; }

    // The path of a file in the data folder.
    Text dataFile(TextView name) const { return m_data + Text(name); }
    // The path of a file in the state folder.
    Text stateFile(TextView name) const { return m_state + Text(name); }

    // A read-only shipped file: the data folder's copy when there is one, else the one beside the
    // executable (a program run from its build folder), else the installed one; nullopt when
    // none exists on `fs`.
    std::optional<Text> shippedFile(TextView name, FileSystem& fs) const;

    // Creates the data and state folders on `fs` when they are missing.
    bool ensureFolders(FileSystem& fs) const;

private:
    Text m_data;
    Text m_state;
    Text m_share;
};

// The shipped read-only files of an installed program, ending in "/": "../share/vantor/" beside
// the executable's folder when that folder exists (the program installed or unpacked under any
// prefix), else the share folder of the prefix the build was configured for.
Text installedShareFolder(const Text& executableFolder, FileSystem& fs);

// The folder of the running executable, ending in "/"; empty when it cannot be found.
Text executableFolder();

// The user's home folder, ending in "/".
Text homeFolder();

} // namespace vantor
