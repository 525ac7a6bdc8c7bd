// The program's windows as the program makes them: a first start over a fresh data folder, and
// the boxes of each window opening over that window.

#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include "fixtures/ScopedEnvironment.h"
#include "fixtures/TempFolder.h"
#include "ui/FolderEdit.h"
#include "ui/MainWindow.h"
#include "ui/OperatorEditor.h"
#include "ui/ProgramWindows.h"
#include "ui/QtText.h"
#include "ui/ScriptDebugger.h"

#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::ModalAnswerer;

std::string s(const QString& text) {
    return text.toStdString();
}

// The folders of a fresh install under `root`, with the repository's shipped files.
DataFolder freshFolders(const test::TempFolder& root) {
    return DataFolder(root.path() + U"config/vantor/", root.path() + U"state/vantor/",
                      fromUtf8Lossless(VANTOR_SOURCE_DIR "/data/"));
}

// No Vantor.ini yet: the shipped sample scripts are put there, the script list holds them with
// the first selected, an operator can be added at once, and nothing is said at the start (no
// conversion message). Qt's texts are Russian with the interface.
TEST(FirstStart, AFreshDataFolderOpensWithTheSampleScriptsReadyToUse) {
    const test::ScopedEnvironment env{{"LANGUAGE", "ru_RU.UTF-8"}};
    test::TempFolder root;
    PosixFileSystem fs;
    ModalAnswerer answers;
    ProgramWindows windows(fs, freshFolders(root), {});
    MainWindow& form = windows.mainWindow();
    form.show();
    QCoreApplication::processEvents();

    EXPECT_TRUE(answers.seen().empty());
    EXPECT_TRUE(fs.isFile(root.path() + U"config/vantor/Vantor.ini"));
    EXPECT_TRUE(windows.qtTranslated());
    auto* scripts = form.findChild<QComboBox*>(QStringLiteral("cbox1"));
    ASSERT_EQ(scripts->count(), 6);
    EXPECT_EQ(scripts->currentIndex(), 0);
    EXPECT_EQ(s(scripts->currentText()), "Lower-case names");
    auto* lines = form.findChild<QListWidget*>(QStringLiteral("lb2"));
    ASSERT_EQ(lines->count(), 1);

    auto* add = form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
    ASSERT_TRUE(add->isEnabled());
    add->click();
    ASSERT_TRUE(test::waitFor([&] { return windows.editor().isVisible(); }));
    lines->setCurrentRow(0);
    windows.editor().selectNode(2); // RegUp
    windows.editor().findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    ASSERT_TRUE(test::waitFor([&] { return lines->count() == 2; }));
    EXPECT_EQ(s(lines->item(1)->text()).rfind("RegUp", 0), 0u);
    windows.editor().close();

    // Closing offers to save the changed script, in a box whose buttons are Qt's, in Russian.
    answers.then(ModalAnswerer::press(QStringLiteral("Нет")));
    form.close();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(s(answers.seen()[0].text), "Шаблон был изменен. Сохранить изменения?");
    EXPECT_EQ(answers.unexpected(), 0);
}

// The boxes of the main window open over it, and those of the debugger over the debugger, which
// stays on top: neither is hidden behind the other.
TEST(ProgramWindowBoxes, EachWindowsBoxesOpenOverIt) {
    const test::ScopedEnvironment env{{"LANGUAGE", "ru_RU.UTF-8"}};
    test::TempFolder root;
    root.write("config/vantor/Vantor.ini",
               test::settingsWith("[Script1]\r\nName=Same\r\nline1=RegExp     [Name]: ^.*$|x\r\n"));
    test::TempFolder files;
    files.write("a.txt");
    files.write("b.txt");
    PosixFileSystem fs;
    ProgramWindows windows(fs, freshFolders(root), {});
    MainWindow& form = windows.mainWindow();
    form.show();
    QCoreApplication::processEvents();
    form.findChild<FolderEdit*>(QStringLiteral("dir1"))->setText(toQString(files.path()));

    ModalAnswerer answers;
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    form.showAbout();
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    form.findChild<QToolButton*>(QStringLiteral("SpeedButton15"))->click();
    ScriptDebugger& debugger = windows.debugger();
    ASSERT_TRUE(test::waitFor([&] { return debugger.isVisible(); }));
    EXPECT_TRUE(debugger.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    debugger.stepButton(3)->click(); // a.txt becomes x.txt
    debugger.stepButton(3)->click(); // so does b.txt: the warning
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(answers.seen()[0].parent, &form);
    EXPECT_EQ(s(answers.seen()[1].text).rfind("Не могу переименовать файл \"b.txt\"", 0), 0u);
    EXPECT_EQ(answers.seen()[1].icon, QMessageBox::Warning);
    EXPECT_EQ(answers.seen()[1].parent, &debugger);
    EXPECT_EQ(answers.unexpected(), 0);
    debugger.close();
}

} // namespace
} // namespace vantor
