#include "WindowHarness.h"

#include <QElapsedTimer>
#include <QTest>

namespace vantor::test {

const char* const kTwoScripts = "[Script1]\r\n"
                                "Name=Upper\r\n"
                                "line1=RegUp      [Name]: \r\n"
                                "\r\n"
                                "[Script2]\r\n"
                                "Name=Same\r\n"
                                "line1=RegExp     [Name]: ^.*$|x\r\n";

std::string settingsWith(const std::string& scripts, const std::string& main) {
    return "[Main]\r\nScriptVer=2.0\r\n" + main + "\r\n" + scripts;
}

WindowHarness::WindowHarness(const std::string& settings) {
    if (!settings.empty()) {
        data.write("Vantor.ini", settings);
    }
}

WindowHarness::~WindowHarness() {
    form.reset();
}

void WindowHarness::open(std::vector<Text> arguments, std::optional<Text> languagePath) {
    language = std::make_unique<LanguageFile>(languagePath.value_or(Text()));
    form = std::make_unique<MainWindow>(fs, DataFolder(data.path(), data.path(), data.path()),
                                        std::move(arguments), *language);
    conflict = new NameConflictDialog(*language, form->session().messages, form.get());
    form->setConflictDialog(conflict);
    form->show();
    QCoreApplication::processEvents();
}

void WindowHarness::close() {
    form->close();
    form.reset();
    conflict = nullptr;
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

} // namespace vantor::test
