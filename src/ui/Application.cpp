#include "ui/Application.h"

#include "batch/MainSettings.h"
#include "platform/DataFolder.h"
#include "storage/LanguageChoice.h"
#include "storage/LanguageFile.h"
#include "ui/Display.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"
#include "ui/TForm4.h"
#include "ui/TForm5.h"
#include "ui/TForm6.h"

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
    TForm1 form1(folders, line.positional, language);
    auto* form2 = new TForm2(form1.session(), language, &form1);
    auto* form3 = new Form3(language, form1.session().messages, folders, &form1);
    form2->setHelpWindow(form3);
    form1.setEditor(form2);
    form1.setSortOptions(new TForm4(language, form1.session().messages, fs, &form1));
    const Text settingsPath = folders.dataFile(U"Vantor.ini");
    form1.setDebugger(new TForm5(
        form1.session(), form1.prompter(), fs, folders.data(),
        SortContext{fs, [settingsPath] { return ReadMonthNames(settingsPath); }},
        [&form1] { return form1.runSettings(); }, language, &form1));
    auto* form6 = new TForm6(language, form1.session().messages, &form1);
    form1.setConflictDialog(form6);

    form1.show();
    return QApplication::exec();
}

} // namespace vantor
