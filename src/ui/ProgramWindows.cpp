#include "ui/ProgramWindows.h"

#include "models/MainSettings.h"
#include "storage/LanguageChoice.h"
#include "storage/SampleScripts.h"
#include "ui/MainWindow.h"
#include "ui/NameConflictDialog.h"
#include "ui/OperatorEditor.h"
#include "ui/OperatorHelpWindow.h"
#include "ui/QtTranslation.h"
#include "ui/ScriptDebugger.h"
#include "ui/SortOptionsDialog.h"

namespace vantor {

ProgramWindows::ProgramWindows(FileSystem& fs, const DataFolder& folders,
                               std::vector<Text> arguments) {
    folders.ensureFolders(fs);
    InstallSampleScripts(folders, fs);
    m_languagePath = LanguageFileFor(folders, fs);
    m_language = std::make_unique<LanguageFile>(m_languagePath.value_or(Text()), fs);
    // Before the first window: Qt's texts are taken when a control is made.
    m_qtTranslation = InstallQtTranslation(interfaceLanguage(m_languagePath));

    m_main = std::make_unique<MainWindow>(fs, folders, std::move(arguments), *m_language);
    MainWindow& main = *m_main;
    Session& session = main.session();
    m_editor = new OperatorEditor(session, *m_language, &main);
    m_editor->setHelpWindow(
        new OperatorHelpWindow(*m_language, session.messages, folders, fs, &main));
    main.setEditor(m_editor);
    main.setSortOptions(new SortOptionsDialog(*m_language, session.messages, fs, &main));
    const Text settingsPath = folders.dataFile(U"Vantor.ini");
    m_debugger = new ScriptDebugger(
        session, fs, folders.data(),
        SortContext{fs, [settingsPath, &fs] { return ReadMonthNames(settingsPath, fs); }},
        [&main] { return main.runSettings(); }, *m_language, &main);
    m_debugger->ownPrompter().setTitle(main.prompter().title());
    main.setDebugger(m_debugger);
    main.setConflictDialog(new NameConflictDialog(*m_language, session.messages, &main));
}

ProgramWindows::~ProgramWindows() = default;

} // namespace vantor
