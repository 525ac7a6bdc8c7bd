#include "WindowFixture.h"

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

WindowFixture::WindowFixture(const std::string& settings) {
    if (!settings.empty()) {
        data.write("Vantor.ini", settings);
    }
}

WindowFixture::~WindowFixture() {
    form.reset();
}

void WindowFixture::open(std::vector<Text> arguments, const std::optional<Text>& languagePath) {
    language = std::make_unique<LanguageFile>(languagePath.value_or(Text()), fs);
    form = std::make_unique<MainWindow>(fs, DataFolder(data.path(), data.path(), data.path()),
                                        std::move(arguments), *language);
    conflict = new NameConflictDialog(*language, form->session().messages, form.get());
    form->setConflictDialog(conflict);
    form->show();
    QCoreApplication::processEvents();
}

void WindowFixture::close() {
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
