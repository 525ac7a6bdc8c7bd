#include "ui/Application.h"

#include "platform/DataFolder.h"
#include "ui/ApplicationIcon.h"
#include "ui/Display.h"
#include "ui/MainWindow.h"
#include "ui/ProgramWindows.h"

#include <QApplication>

#include <cstdio>

namespace vantor {

int RunApplication(int& argc, char** argv, const CommandLine& line, FileSystem& fs) {
    if (const std::string problem = displayProblem(); !problem.empty()) {
        std::fprintf(stderr,
                     "vantor: %s.\n"
                     "vantor: the window needs a display; runs without it: vantor --help\n",
                     problem.c_str());
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantor"));
    // The icon of every window; a desktop matches the windows to vantor.desktop by its name.
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("vantor"));

    ProgramWindows windows(fs, DataFolder::fromEnvironment(executableFolder(), fs),
                           line.positional);
    windows.mainWindow().show();
    return QApplication::exec();
}

} // namespace vantor
