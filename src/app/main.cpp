// The program entry: with two or more arguments, or any "--" option, the automatic mode runs
// without creating any GUI object; otherwise the window starts ("/?" first shows the usage of
// the automatic mode, one other argument is the folder to open).

#include "cli/AutoMode.h"
#include "cli/AutoPrompter.h"
#include "storage/MessageTable.h"

#ifdef VANTOR_WITH_UI
#include "ui/Application.h"
#endif

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The user's locale: the decimal separator of real numbers in names, the texts of errors.
    std::setlocale(LC_ALL, "");
    std::vector<vantor::Text> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(vantor::fromUtf8Lossless(argv[i]));
    }
    const vantor::CommandLine line = vantor::ParseCommandLine(arguments);
    if (vantor::IsAutomatic(line)) {
        return vantor::RunAutomatic(line, vantor::PosixFileSystem::instance());
    }
#ifdef VANTOR_WITH_UI
    return vantor::RunApplication(argc, argv, line, vantor::PosixFileSystem::instance());
#else
    // Built without the windows: the usage text of the automatic mode.
    vantor::MessageTable messages;
    vantor::AutoPrompter().print(messages.text(vantor::Message::AutomaticModeUsage));
    return 1;
#endif
}
