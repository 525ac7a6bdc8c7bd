// The script debugger: preparing the names, stepping the script, and the window.

#include "DialogTestSupport.h"
#include "ModalAnswerer.h"

#include "collect/Sorting.h"
#include "fixtures/MediaFixtures.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"
#include "models/DebuggerSession.h"
#include "ui/QtText.h"
#include "ui/ScriptDebugger.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::utf8;

std::vector<std::string> utf8All(const std::vector<Text>& texts) {
    std::vector<std::string> out;
    for (const Text& t : texts) {
        out.push_back(utf8(t));
    }
    return out;
}

struct Debugger : ::testing::Test {
    Debugger() {
        folder.write("a.txt");
        folder.write("b.txt");
        folder.write("c.txt");
        settings.dir1 = folder.path();
    }
    DebuggerSession::Prepared prepare() { return debugger.prepare(settings); }

    test::TempFolder folder;
    test::ScriptedPrompter prompter;
    Session session;
    RunSettings settings;
    DebuggerSession debugger{session, prompter, PosixFileSystem::instance(), folder.path(),
                             SortContext{PosixFileSystem::instance(), {}}};
};

TEST_F(Debugger, NextFourTimesOverAThreeLineScript) {
    session.script.lines = {U"Add        [Name]: %name%A", U"Add        [Name]: %name%B",
                            U"Add        [Name]: %name%C"};
    ASSERT_TRUE(prepare().filled);
    EXPECT_EQ(utf8(debugger.commandText()), "1. Add        [Name]: %name%A");
    struct Step {
        std::size_t row;
        std::size_t command;
        const char* result;
    };
    const Step steps[] = {
        {0, 1, "aAB.txt"}, {0, 2, "aABC.txt"}, {1, 0, "bA.txt"}, {1, 1, "bAB.txt"}};
    for (const Step& s : steps) {
        debugger.next();
        EXPECT_EQ(debugger.selectedRow(), s.row);
        EXPECT_EQ(debugger.currentCommand(), s.command);
        EXPECT_EQ(utf8(debugger.resultNames()[s.row]), s.result);
    }
    EXPECT_EQ(utf8(debugger.commandText()), "2. Add        [Name]: %name%B");
    EXPECT_EQ(debugger.commandLine(), 1u);
    EXPECT_EQ(utf8All(debugger.resultNames()),
              (std::vector<std::string>{"aABC.txt", "bAB.txt", "c.txt"}));
    EXPECT_TRUE(prompter.records.empty());
}

TEST_F(Debugger, PreviousWrapsBackAndTheButtonsFollow) {
    session.script.lines = {U"Add        [Name]: %name%A", U"Add        [Name]: %name%B"};
    prepare();
    DebuggerButtons b = debugger.buttons();
    EXPECT_FALSE(b.first);
    EXPECT_FALSE(b.previous);
    EXPECT_TRUE(b.next);
    EXPECT_TRUE(b.last);
    debugger.selectRow(2);
    debugger.last();
    b = debugger.buttons();
    EXPECT_FALSE(b.next); // the last row at the last command
    EXPECT_FALSE(b.last);
    EXPECT_TRUE(b.first);
    debugger.first();
    debugger.previous(); // before the first command: the last one, on the row before
    EXPECT_EQ(debugger.selectedRow(), 1u);
    EXPECT_EQ(debugger.currentCommand(), 1u);
    EXPECT_EQ(utf8(debugger.resultNames()[1]), "bAB.txt");
    debugger.selectRow(0);
    debugger.first();
    debugger.previous(); // the first row stays
    EXPECT_EQ(debugger.selectedRow(), 0u);
    EXPECT_EQ(debugger.currentCommand(), 1u);
}

TEST_F(Debugger, ACounterAdvancesAtEveryStep) {
    session.script.lines = {U"Counter123 [Name]: 1|%fcount%|2|%name%_%count%",
                            U"Add        [Ext ]: txt"};
    prepare();
    debugger.next(); // the whole script on row 0
    EXPECT_EQ(utf8(debugger.resultNames()[0]), "a_01.txt");
    debugger.next(); // wraps to row 1, command 0
    EXPECT_EQ(utf8(debugger.resultNames()[1]), "b_02.txt");
    debugger.previous(); // back to row 0, last command
    EXPECT_EQ(utf8(debugger.resultNames()[0]), "a_03.txt");
    debugger.whole();
    EXPECT_EQ(utf8(debugger.resultNames()[0]), "a_04.txt");
    EXPECT_EQ(debugger.selectedRow(), 1u); // whole moves to the next row

    prepare(); // counters start again
    debugger.whole();
    EXPECT_EQ(utf8(debugger.resultNames()[0]), "a_01.txt");
}

TEST_F(Debugger, EqualResultsAreReported) {
    session.script.lines = {U"Add        [Name]: Same"};
    prepare();
    debugger.whole();
    EXPECT_TRUE(prompter.records.empty());
    debugger.whole(); // row 1 gets the name row 0 already has (case ignored)
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(utf8(prompter.messages()[0]),
              "Не могу переименовать файл \"b.txt\" в файл \"Same.txt\".\nВ папке \"\" файл "
              "\"Same.txt\" уже существует!");
    EXPECT_EQ(prompter.records[0].messageKind, MessageKind::Warning);
    EXPECT_EQ(utf8(debugger.resultNames()[1]), "Same.txt");
}

TEST_F(Debugger, PlaceholderNamesWhenNothingMatches) {
    settings.masks = U"*.png, *.gif";
    ASSERT_TRUE(prepare().filled);
    std::vector<std::string> expected;
    for (int n = 1; n <= 15; ++n) {
        expected.push_back("file" + std::to_string(n) + ".jpg");
    }
    EXPECT_EQ(utf8All(debugger.sourceNames()), expected);

    test::TempFolder empty;
    settings.masks = U"*.*";
    settings.dir1 = empty.path();
    prepare();
    EXPECT_EQ(debugger.sourceNames().size(), 15u);
}

TEST_F(Debugger, MasksAndFolders) {
    folder.write("README");
    settings.masks = U"*.";
    settings.dir1 = folder.path().substr(0, folder.path().size() - 1); // no final "/"
    settings.dir2.clear();
    const test::ScopedEnvironment home{{"HOME", "/home/reader"}};
    const DebuggerSession::Prepared prepared = prepare();
    EXPECT_EQ(utf8(prepared.dir1), utf8(folder.path()));
    EXPECT_EQ(utf8(prepared.dir2), "/home/reader/");
    EXPECT_EQ(utf8All(debugger.sourceNames()), std::vector<std::string>{"README."});

    settings.masks = U" , ";
    EXPECT_FALSE(prepare().filled);
    EXPECT_TRUE(debugger.resultNames().empty());
    EXPECT_EQ(utf8(prompter.messages().back()),
              "Нет ни одной маски файлов. Установлена '*.*'\nОперация прервана");
    EXPECT_TRUE(debugger.prepare(settings).masksReset);

    settings.masks = U"[abc";
    EXPECT_FALSE(prepare().filled);
    EXPECT_EQ(utf8(prompter.messages().back()), "'[abc' is an invalid mask at (1)");
    EXPECT_FALSE(debugger.buttons().next);
}

TEST_F(Debugger, SortedAsARunSortsThem) {
    folder.write("big.txt", std::string(20, 'x'));
    folder.write("mid.txt", std::string(10, 'x'));
    settings.masks = U"big*,mid*";
    session.sort.mode = 5; // by size
    prepare();
    EXPECT_EQ(utf8All(debugger.sourceNames()), (std::vector<std::string>{"mid.txt", "big.txt"}));
}

// A picture whose Exif data cannot be read sorts where those without Exif go and is named with
// the reader's values empty; no box opens, and its result carries the run's warnings.
TEST_F(Debugger, AnUnreadablePictureIsSortedAndNamedAsTheRunDoesWithItsWarnings) {
    folder.write("b.jpg", test::mediaFixture("photo.jpg"));
    folder.write("a.jpg", "");
    settings.masks = U"*.jpg";
    SelectSortMode(session.sort, static_cast<int>(SortMode::Exif));
    session.script.lines = {U"JpegExif   [Name]: [%datetimeorig%] %name%"};
    prepare();
    EXPECT_EQ(utf8All(debugger.sourceNames()), (std::vector<std::string>{"b.jpg", "a.jpg"}));
    const Text reason = U"Exif: read beyond the end of '" + folder.path() + U"a.jpg'";
    const Text sorted = session.messages.format(Message::SortExifUnreadable, {reason});
    EXPECT_EQ(debugger.resultWarning(0), U"");
    EXPECT_EQ(debugger.resultWarning(1), sorted);
    debugger.whole();
    debugger.whole();
    EXPECT_EQ(utf8All(debugger.resultNames()),
              (std::vector<std::string>{"[2004 05 01 10 20 30] b.jpg", "[] a.jpg"}));
    EXPECT_EQ(debugger.resultWarning(0), U"");
    EXPECT_EQ(debugger.resultWarning(1),
              sorted + U"; " +
                  session.messages.format(Message::ReaderFailed, {U"JpegExif", reason}));
    EXPECT_TRUE(prompter.messages().empty()) << utf8(prompter.messages().front());
}

TEST_F(Debugger, AScriptThatDoesNotCompileChangesNothing) {
    session.script.lines = {U"Add        [Name]: x", U"Foo        [All ]: y"};
    prepare();
    debugger.next();
    EXPECT_EQ(debugger.currentCommand(), 0u);
    EXPECT_EQ(debugger.commandLine(), 1u); // the failing line is the one to select
    EXPECT_EQ(utf8(debugger.resultNames()[0]), "a.txt");
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(utf8(prompter.messages()[0]), "Ошибка в строке 1: Неизвестный оператор");
}

TEST_F(Debugger, FolderModeRunsEachFolderAsItsOwnSource) {
    folder.write("Holiday/x.jpg");
    folder.write("Work/y.jpg");
    settings.renameFolders = true;
    settings.folderList = {folder.path() + U"Work/", folder.path() + U"Holiday"};
    session.script.lines = {U"Add        [Name]: %dir%_%name%"};
    prepare();
    EXPECT_EQ(utf8All(debugger.sourceNames()), (std::vector<std::string>{"Work.", "Holiday."}));
    debugger.whole();
    debugger.whole();
    EXPECT_EQ(utf8All(debugger.resultNames()),
              (std::vector<std::string>{"Work_Work.", "Holiday_Holiday."}));
}

TEST_F(Debugger, NameExistsSeesTheOtherRows) {
    session.script.lines = {U"Add        [Name]: x", U"OnNameExis [Name]: %name%(%cnt%)"};
    prepare();
    debugger.whole();
    debugger.whole();
    debugger.whole();
    EXPECT_EQ(utf8All(debugger.resultNames()),
              (std::vector<std::string>{"x.txt", "x(1).txt", "x(2).txt"}));
    EXPECT_TRUE(prompter.records.empty());
}

struct DebuggerWindow : ::testing::Test {
    DebuggerWindow() {
        folder.write("a.txt");
        folder.write("b.txt");
        settings.dir1 = folder.path();
        session.script.lines = {U"Add        [Name]: %name%1", U"Add        [Name]: %name%2"};
    }
    test::ApplicationReady app;
    test::TempFolder folder;
    test::ScriptedPrompter prompter;
    Session session;
    RunSettings settings;
    LanguageFile language{folder.path() + U"Vantor.lng", PosixFileSystem::instance()};
    ScriptDebugger window{session,
                          prompter,
                          PosixFileSystem::instance(),
                          folder.path(),
                          SortContext{PosixFileSystem::instance(), {}},
                          [this] { return settings; },
                          language};
};

TEST_F(DebuggerWindow, StepsShowInTheListsAndTheMainWindow) {
    std::vector<int> selected;
    QString dir1;
    QObject::connect(&window, &ScriptDebugger::commandLineSelected,
                     [&](int line) { selected.push_back(line); });
    QObject::connect(&window, &ScriptDebugger::foldersNormalised,
                     [&](const QString& d1, const QString&) { dir1 = d1; });
    window.showFor(QRect());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(dir1.toStdString(), utf8(folder.path()));
    ASSERT_EQ(window.sourceList()->count(), 2);
    EXPECT_EQ(window.resultList()->item(0)->text().toStdString(), "a.txt");
    EXPECT_EQ(window.commandLabel()->text().toStdString(), "1. Add        [Name]: %name%1");
    EXPECT_FALSE(window.stepButton(1)->isEnabled());

    test::click(window.stepButton(4));
    EXPECT_EQ(window.resultList()->item(0)->text().toStdString(), "a12.txt");
    EXPECT_EQ(window.commandLabel()->text().toStdString(), "2. Add        [Name]: %name%2");
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_FALSE(window.stepButton(5)->isEnabled());

    // Picking a row in one list picks it in the other, and the hint shows it.
    window.resultList()->setCurrentRow(1);
    EXPECT_EQ(window.sourceList()->currentRow(), 1);
    EXPECT_EQ(window.sourceList()->toolTip().toStdString(), "b.txt");
    test::click(window.stepButton(3));
    EXPECT_EQ(window.resultList()->item(1)->text().toStdString(), "b12.txt");

    // "Сброс" collects the names again.
    test::click(window.findChild<QPushButton*>(QStringLiteral("Button2")));
    EXPECT_EQ(window.resultList()->item(1)->text().toStdString(), "b.txt");
    EXPECT_EQ(window.sourceList()->currentRow(), 0);
    window.close();
}

TEST_F(DebuggerWindow, TheArrowStaysInTheMiddle) {
    window.showFor(QRect());
    for (const QSize size : {QSize(500, 300), QSize(900, 500)}) {
        window.resize(size);
        QApplication::processEvents();
        const QLabel* arrow = window.findChild<QLabel*>(QStringLiteral("Label1"));
        EXPECT_NEAR(arrow->geometry().center().x(), window.width() / 2.0, 3);
        EXPECT_NEAR(window.sourceList()->width(), window.resultList()->width(), 1);
        EXPECT_NEAR(arrow->geometry().center().y(), window.sourceList()->geometry().center().y(),
                    2);
    }
    test::expectTidy(&window);
    window.close();
}

// With its own prompter the debugger's warning opens over the debugger, which stays on top of
// the main window: it is never hidden behind it.
TEST(DebuggerWindowBoxes, TheDuplicateNameWarningOpensOverTheDebugger) {
    test::ensureApplication();
    test::TempFolder folder;
    folder.write("a.txt");
    folder.write("b.txt");
    Session session;
    session.script.lines = {U"Add        [Name]: Same"};
    RunSettings settings;
    settings.dir1 = folder.path();
    const LanguageFile language(folder.path() + U"Vantor.lng", PosixFileSystem::instance());
    QWidget mainWindow;
    ScriptDebugger window(
        session, PosixFileSystem::instance(), folder.path(),
        SortContext{PosixFileSystem::instance(), {}}, [&] { return settings; }, language,
        &mainWindow);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    window.showFor(QRect());
    test::ModalAnswerer answers;
    answers.then(test::ModalAnswerer::press(QStringLiteral("OK")));
    test::click(window.stepButton(3)); // a.txt, then b.txt is selected
    test::click(window.stepButton(3)); // b.txt gets the same name
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].className, QLatin1String("QMessageBox"));
    EXPECT_EQ(answers.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(answers.seen()[0].parent, &window);
    EXPECT_EQ(answers.unexpected(), 0);
    window.close();
}

TEST(DebuggerWindowLook, TidyInEveryLanguage) {
    test::ensureApplication();
    test::TempFolder folder;
    for (const char* name : {"IMG_0041.JPG", "IMG_0042.JPG", "holiday.jpg", "notes.txt"}) {
        folder.write(name);
    }
    std::vector<std::pair<QString, Text>> languages = {{QStringLiteral("ru"), U"/none/Vantor.lng"}};
    if (const auto english = test::englishLanguageFile()) {
        languages.emplace_back(QStringLiteral("en"), fromUtf8Lossless(english->string()));
    }
    for (const auto& [suffix, path] : languages) {
        test::ScriptedPrompter prompter;
        Session session;
        session.script.lines = {U"RegDown    [All ]: ",
                                U"Counter123 [Name]: 1|9999|3|photo_%count%"};
        RunSettings settings;
        settings.dir1 = folder.path();
        const LanguageFile language(path, PosixFileSystem::instance());
        ScriptDebugger window(
            session, prompter, PosixFileSystem::instance(), folder.path(),
            SortContext{PosixFileSystem::instance(), {}}, [&] { return settings; }, language);
        window.showFor(QRect());
        window.debugger().next();
        window.debugger().next();
        test::click(window.stepButton(4));
        QApplication::processEvents();
        SCOPED_TRACE(suffix.toStdString());
        test::expectTidy(&window);
        test::screenshot(&window, QStringLiteral("Form5-") + suffix);
        window.close();
    }
}

} // namespace
} // namespace vantor
