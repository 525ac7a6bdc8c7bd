#include "ui/Application.h"

#include "models/MainSettings.h"
#include "platform/DataFolder.h"
#include "storage/LanguageChoice.h"
#include "storage/LanguageFile.h"
#include "storage/SampleScripts.h"
#include "ui/ApplicationIcon.h"
#include "ui/Display.h"
#include "ui/MainWindow.h"
#include "ui/NameConflictDialog.h"
#include "ui/OperatorEditor.h"
#include "ui/OperatorHelpWindow.h"
#include "ui/ScriptDebugger.h"
#include "ui/SortOptionsDialog.h"

#include <QApplication>

#include <cstdio>

namespace vantor {

int RunApplication(int& argc, char** argv, const CommandLine& line, FileSystem& fs) {
    if (const std::string problem = displayProblem(); !problem.empty()) {
        std::fprintf(stderr,
                     "vantor: %s.\n"
                     "The window needs a display; runs without it: vantor --help\n",
                     problem.c_str());
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantor"));
    // The icon of every window; a desktop matches the windows to vantor.desktop by its name.
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("vantor"));

    const DataFolder folders = DataFolder::fromEnvironment(executableFolder(), fs);
    folders.ensureFolders(fs);
    InstallSampleScripts(folders, fs);
    const auto languagePath = LanguageFileFor(folders, fs);
    const LanguageFile language(languagePath.value_or(Text()), fs);

    // The windows in their order: the main window first; the operator editor, the help
    // window, the sort options and the debugger follow it when they exist; the name-conflict
    // dialog last.
    MainWindow mainWindow(fs, folders, line.positional, language);
    Session& session = mainWindow.session();
    auto* editor = new OperatorEditor(session, language, &mainWindow);
    editor->setHelpWindow(
        new OperatorHelpWindow(language, session.messages, folders, fs, &mainWindow));
    mainWindow.setEditor(editor);
    mainWindow.setSortOptions(new SortOptionsDialog(language, session.messages, fs, &mainWindow));
    const Text settingsPath = folders.dataFile(U"Vantor.ini");
    auto* debugger = new ScriptDebugger(
        session, fs, folders.data(),
        SortContext{fs, [settingsPath, &fs] { return ReadMonthNames(settingsPath, fs); }},
        [&mainWindow] { return mainWindow.runSettings(); }, language, &mainWindow);
    debugger->ownPrompter().setTitle(mainWindow.prompter().title());
    mainWindow.setDebugger(debugger);
    mainWindow.setConflictDialog(new NameConflictDialog(language, session.messages, &mainWindow));

    mainWindow.show();
    return QApplication::exec();
}

} // namespace vantor
