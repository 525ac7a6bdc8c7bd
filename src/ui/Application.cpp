#include "ui/Application.h"

#include "models/MainSettings.h"
#include "platform/DataFolder.h"
#include "storage/LanguageChoice.h"
#include "storage/LanguageFile.h"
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

int RunApplication(int& argc, char** argv, const CommandLine& line) {
    if (const std::string problem = displayProblem(); !problem.empty()) {
        std::fprintf(stderr,
                     "vantor: %s.\n"
                     "The window needs a display; runs without it: vantor --help\n",
                     problem.c_str());
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantor"));

    FileSystem& fs = PosixFileSystem::instance();
    const DataFolder folders = DataFolder::fromEnvironment(executableFolder());
    folders.ensureFolders();
    const auto languagePath = LanguageFileFor(folders, fs);
    const LanguageFile language(languagePath.value_or(Text()), fs);

    // The windows in their order: the main window first; the operator editor, the help
    // window, the sort options and the debugger follow it when they exist; the name-conflict
    // dialog last.
    MainWindow form1(folders, line.positional, language);
    auto* form2 = new OperatorEditor(form1.session(), language, &form1);
    auto* form3 = new OperatorHelpWindow(language, form1.session().messages, folders, &form1);
    form2->setHelpWindow(form3);
    form1.setEditor(form2);
    form1.setSortOptions(new SortOptionsDialog(language, form1.session().messages, fs, &form1));
    const Text settingsPath = folders.dataFile(U"Vantor.ini");
    form1.setDebugger(new ScriptDebugger(
        form1.session(), form1.prompter(), fs, folders.data(),
        SortContext{fs, [settingsPath] { return ReadMonthNames(settingsPath); }},
        [&form1] { return form1.runSettings(); }, language, &form1));
    auto* form6 = new NameConflictDialog(language, form1.session().messages, &form1);
    form1.setConflictDialog(form6);

    form1.show();
    return QApplication::exec();
}

} // namespace vantor
