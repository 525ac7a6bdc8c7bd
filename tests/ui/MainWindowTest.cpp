#include "DialogTestSupport.h"
#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include "fixtures/ScriptedPrompter.h"
#include "ui/DragListBox.h"
#include "ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include "batch/RunJournal.h"
#include "storage/SampleScripts.h"
#include "ui/FolderEdit.h"

namespace vantor {
namespace {

using test::ModalAnswerer;
using test::settingsWith;
using test::utf8;
using test::WindowFixture;

std::string s(const QString& text) {
    return text.toStdString();
}

// Which of the named buttons are enabled, as a string of 0 and 1.
std::string enabled(const WindowFixture& h, std::initializer_list<const char*> names) {
    std::string out;
    for (const char* name : names) {
        out += h.widget(name)->isEnabled() ? '1' : '0';
    }
    return out;
}

void fill(QListWidget* list, int count) {
    list->clear();
    for (int i = 0; i < count; ++i) {
        list->addItem(QStringLiteral("item %1").arg(i));
    }
}

std::vector<std::string> items(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) {
        out.push_back(list->item(i)->text().toStdString());
    }
    return out;
}

TEST(MainWindowEnabling, FolderButtonsFollowTheSourceAndTheSelection) {
    WindowFixture h;
    h.open();
    auto* lb1 = h.find<DragListBox>("lb1");
    struct Case {
        bool list;
        int count;
        int selected;
        const char* expected; // SpeedButton7, 8, 9, 10, 11
    };
    const Case cases[] = {
        {false, 3, 1, "00000"}, {false, 0, -1, "00000"}, {true, 0, -1, "10000"},
        {true, 3, -1, "10001"}, {true, 3, 0, "11011"},   {true, 3, 1, "11111"},
        {true, 3, 2, "11101"},  {true, 1, 0, "11001"},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(h.widget(c.list ? "rb2" : "rb1"), Qt::LeftButton);
        EXPECT_EQ(lb1->isEnabled(), c.list);
        EXPECT_EQ(h.widget("dir1")->isEnabled(), !c.list);
        fill(lb1, c.count);
        lb1->setCurrentRow(c.selected);
        h.form->refreshButtons();
        EXPECT_EQ(enabled(h, {"SpeedButton7", "SpeedButton8", "SpeedButton9", "SpeedButton10",
                              "SpeedButton11"}),
                  c.expected)
            << c.list << " " << c.count << " " << c.selected;
    }
}

TEST(MainWindowEnabling, OperatorButtonsFollowTheLinesAndTheSelection) {
    WindowFixture h;
    h.open();
    auto* lb2 = h.find<DragListBox>("lb2");
    struct Case {
        int count;
        int selected;
        const char* expected; // SpeedButton2, 3, 4, 12, 15
    };
    const Case cases[] = {
        {0, -1, "00000"}, {1, 0, "10011"}, {3, -1, "00011"},
        {3, 0, "10111"},  {3, 1, "11111"}, {3, 2, "11011"},
    };
    for (const Case& c : cases) {
        fill(lb2, c.count);
        lb2->setCurrentRow(c.selected);
        h.form->refreshButtons();
        EXPECT_EQ(enabled(h, {"SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton12",
                              "SpeedButton15"}),
                  c.expected)
            << c.count << " " << c.selected;
    }
    // A script is selected: add operator, delete and rename script are enabled; nothing is
    // modified yet, so Save is not.
    EXPECT_EQ(enabled(h, {"SpeedButton1", "SpeedButton13", "SpeedButton14", "SpeedButton6"}),
              "1110");
}

TEST(MainWindowEnabling, WithoutScriptsTheScriptButtonsAreDisabled) {
    WindowFixture h(settingsWith(""));
    h.open();
    EXPECT_EQ(h.find<QComboBox>("cbox1")->count(), 0);
    EXPECT_EQ(enabled(h, {"SpeedButton1", "SpeedButton13", "SpeedButton14", "SpeedButton6",
                          "SpeedButton5", "Button3", "Button1"}),
              "0000100");
}

TEST(MainWindowLabels, EachLabelActsOnItsBox) {
    WindowFixture h;
    h.open();
    struct Case {
        const char* label;
        const char* box;
        bool toggles; // a check box toggles; a radio button is checked
    };
    const Case cases[] = {
        {"Label3", "rb2", false},   {"Label2", "rb1", false},   {"Label4", "cb1", true},
        {"Label12", "frb2", false}, {"Label11", "frb1", false}, {"Label13", "cb3", true},
    };
    for (const Case& c : cases) {
        auto* box = h.find<QAbstractButton>(c.box);
        for (int click = 0; click < 2; ++click) {
            const bool before = box->isChecked();
            QTest::mouseClick(h.widget(c.label), Qt::LeftButton);
            EXPECT_EQ(box->isChecked(), c.toggles ? !before : true) << c.label << " " << click;
        }
    }
    // The effects of the boxes come along: "Куда переименовываем" enables the target folder.
    EXPECT_FALSE(h.widget("dir2")->isEnabled());
    QTest::mouseClick(h.widget("Label4"), Qt::LeftButton);
    EXPECT_TRUE(h.widget("dir2")->isEnabled());
    QTest::mouseClick(h.widget("Label3"), Qt::LeftButton);
    EXPECT_TRUE(h.widget("lb1")->isEnabled());
    EXPECT_FALSE(h.widget("dir1")->isEnabled());
}

TEST(MainWindowLabels, FolderRenameLabelSwitchesTheModeWithAllItsEffects) {
    WindowFixture h;
    h.open();
    QTest::mouseClick(h.widget("Label4"), Qt::LeftButton); // a target folder
    auto* sortb = h.find<QComboBox>("sortb");
    sortb->setCurrentIndex(6);
    emit sortb->activated(6);
    ASSERT_TRUE(h.widget("Button1")->isEnabled());

    const std::initializer_list<const char*> switched = {
        "rb1", "Label2", "Label4", "cb1", "dir2", "Label6", "mask", "Label7", "sortb", "Button1"};
    QTest::mouseClick(h.widget("Label5"), Qt::LeftButton);
    EXPECT_TRUE(h.find<QCheckBox>("cb2")->isChecked());
    EXPECT_TRUE(h.find<QRadioButton>("rb2")->isChecked());
    EXPECT_TRUE(h.widget("lb1")->isEnabled());
    EXPECT_EQ(enabled(h, switched), "0000000000");
    EXPECT_EQ(enabled(h, {"SpeedButton7"}), "1");

    QTest::mouseClick(h.widget("Label5"), Qt::LeftButton);
    EXPECT_FALSE(h.find<QCheckBox>("cb2")->isChecked());
    EXPECT_TRUE(h.find<QRadioButton>("rb2")->isChecked()); // unchecking checks rb2 too
    EXPECT_EQ(enabled(h, switched), "1111111111");

    // Back on: the target folder and the options button stay off when their own rule says so.
    QTest::mouseClick(h.widget("Label4"), Qt::LeftButton);
    sortb->setCurrentIndex(2);
    emit sortb->activated(2);
    EXPECT_EQ(enabled(h, {"dir2", "Button1"}), "00");
}

TEST(MainWindowLists, DeleteKeyButtonsAndMovesEditTheListsAndMarkTheScriptModified) {
    WindowFixture h(settingsWith("[Script1]\r\nName=Three\r\nline1=RegUp      [Name]: \r\n"
                                 "line2=RegDown    [Ext ]: \r\nline3=Translite  [All ]: \r\n"));
    h.open();
    auto* lb2 = h.find<DragListBox>("lb2");
    ASSERT_EQ(lb2->count(), 3);
    EXPECT_FALSE(h.widget("SpeedButton6")->isEnabled());

    lb2->setCurrentRow(1);
    QTest::mouseClick(h.widget("SpeedButton3"), Qt::LeftButton); // up
    EXPECT_EQ(items(lb2), (std::vector<std::string>{
                              "RegDown    [Ext ]:", "RegUp      [Name]:", "Translite  [All ]:"}));
    EXPECT_EQ(lb2->currentRow(), 0);
    EXPECT_TRUE(h.widget("SpeedButton6")->isEnabled());
    EXPECT_TRUE(h.form->session().script.modified);
    EXPECT_EQ(utf8(h.form->session().script.lines[0]), "RegDown    [Ext ]:");

    QTest::mouseClick(h.widget("SpeedButton4"), Qt::LeftButton); // down again
    QTest::mouseClick(h.widget("SpeedButton4"), Qt::LeftButton);
    EXPECT_EQ(items(lb2), (std::vector<std::string>{
                              "RegUp      [Name]:", "Translite  [All ]:", "RegDown    [Ext ]:"}));
    EXPECT_EQ(lb2->currentRow(), 2);

    QTest::keyClick(lb2, Qt::Key_Delete);
    EXPECT_EQ(items(lb2), (std::vector<std::string>{"RegUp      [Name]:", "Translite  [All ]:"}));
    EXPECT_EQ(h.form->session().script.lines.size(), 2u);

    // The folder list: Delete removes the selected folder.
    auto* lb1 = h.find<DragListBox>("lb1");
    QTest::mouseClick(h.widget("rb2"), Qt::LeftButton);
    fill(lb1, 3);
    lb1->setCurrentRow(1);
    QTest::keyClick(lb1, Qt::Key_Delete);
    EXPECT_EQ(items(lb1), (std::vector<std::string>{"item 0", "item 2"}));
    QTest::mouseClick(h.widget("SpeedButton9"), Qt::LeftButton); // up
    EXPECT_EQ(items(lb1), (std::vector<std::string>{"item 2", "item 0"}));
}

TEST(MainWindowLists, ClearingAsksFirst) {
    WindowFixture h;
    h.open();
    auto* lb2 = h.find<DragListBox>("lb2");
    auto* lb1 = h.find<DragListBox>("lb1");
    QTest::mouseClick(h.widget("rb2"), Qt::LeftButton);
    fill(lb1, 2);
    h.form->refreshButtons();
    ModalAnswerer answers;
    answers.then(ModalAnswerer::press(QStringLiteral("Cancel")));
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));

    QTest::mouseClick(h.widget("SpeedButton12"), Qt::LeftButton);
    EXPECT_EQ(lb2->count(), 1);
    EXPECT_FALSE(h.form->session().script.modified);
    QTest::mouseClick(h.widget("SpeedButton12"), Qt::LeftButton);
    EXPECT_EQ(lb2->count(), 0);
    EXPECT_TRUE(h.widget("SpeedButton6")->isEnabled());
    EXPECT_EQ(enabled(h, {"SpeedButton12", "SpeedButton15"}), "00");
    QTest::mouseClick(h.widget("SpeedButton11"), Qt::LeftButton);
    EXPECT_EQ(lb1->count(), 0);

    ASSERT_EQ(answers.seen().size(), 3u);
    EXPECT_EQ(s(answers.seen()[0].text), "Очистить список фильтров?");
    EXPECT_EQ(answers.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(s(answers.seen()[2].text), "Очистить список папок?");
    EXPECT_EQ(answers.unexpected(), 0);
}

void drag(DragListBox* list, int fromRow, std::initializer_list<int> overRows) {
    QWidget* viewport = list->viewport();
    const auto centre = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, centre(fromRow));
    for (int row : overRows) {
        QMouseEvent move(QEvent::MouseMove, QPointF(centre(row)),
                         QPointF(viewport->mapToGlobal(centre(row))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    const int last = overRows.size() ? *(overRows.end() - 1) : fromRow;
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, centre(last));
}

TEST(MainWindowLists, DraggingMovesTheItemAlongWithThePointer) {
    WindowFixture h(settingsWith("[Script1]\r\nName=Three\r\nline1=a\r\nline2=b\r\nline3=c\r\n"));
    h.open();
    auto* lb2 = h.find<DragListBox>("lb2");
    drag(lb2, 0, {1, 2});
    EXPECT_EQ(items(lb2), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(lb2->currentRow(), 2);
    EXPECT_TRUE(h.widget("SpeedButton6")->isEnabled());
    EXPECT_EQ(utf8(h.form->session().script.lines[2]), "a");
    // The up button follows the new selection.
    EXPECT_EQ(enabled(h, {"SpeedButton3", "SpeedButton4"}), "10");

    // The folder list reorders the same way; a one-item list stays as it is.
    auto* lb1 = h.find<DragListBox>("lb1");
    QTest::mouseClick(h.widget("rb2"), Qt::LeftButton);
    fill(lb1, 3);
    drag(lb1, 2, {1});
    EXPECT_EQ(items(lb1), (std::vector<std::string>{"item 0", "item 2", "item 1"}));
    fill(lb1, 1);
    drag(lb1, 0, {0});
    EXPECT_EQ(items(lb1), (std::vector<std::string>{"item 0"}));
}

TEST(MainWindowKeys, CtrlShiftEnablesSaveForExportUntilAKeyIsReleased) {
    WindowFixture h;
    h.open();
    QWidget* lb2 = h.widget("lb2");
    const auto state = [&] {
        return enabled(h, {"SpeedButton6", "SpeedButton13", "SpeedButton14"});
    };
    ASSERT_EQ(state(), "011");
    QTest::keyPress(lb2, Qt::Key_Control);
    EXPECT_EQ(state(), "011");
    QTest::keyPress(lb2, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_EQ(state(), "100");
    QTest::keyRelease(lb2, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state(), "011");
    // With Alt as well it is not the export state.
    QTest::keyPress(lb2, Qt::Key_Shift, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(state(), "011");
}

TEST(MainWindowSettings, WrittenInOrderOnCloseAndAppliedOnTheNextStart) {
    WindowFixture h;
    h.open();
    auto* dir1 = h.find<FolderEdit>("dir1");
    auto* dir2 = h.find<FolderEdit>("dir2");
    dir1->setText(QStringLiteral("/srv/photos/"));
    QTest::mouseClick(h.widget("Label3"), Qt::LeftButton); // folder list
    QTest::mouseClick(h.widget("Label4"), Qt::LeftButton); // into a target folder
    dir2->setText(QStringLiteral("/srv/out/"));
    QTest::mouseClick(h.widget("Label12"), Qt::LeftButton); // copy
    h.find<QLineEdit>("mask")->setText(QStringLiteral("*.jpg, *.png"));
    auto* sortb = h.find<QComboBox>("sortb");
    sortb->setCurrentIndex(8);
    emit sortb->activated(8);
    h.form->session().sort.SortNumst = 5;
    auto* cbox1 = h.find<QComboBox>("cbox1");
    cbox1->setCurrentIndex(1);
    emit cbox1->activated(1);
    QTest::mouseClick(h.widget("Label13"), Qt::LeftButton); // say "Done"
    h.close();

    const std::string file = h.settingsFile();
    const std::string main = file.substr(0, file.find("[Script1]"));
    // The window's place follows (see MainWindowSettings.TheWindowAndTheFolderListAreRestored).
    const std::string keys =
        "[Main]\r\nScriptVer=2.0\r\nDir1=/srv/photos/\r\nDirMode=0\r\nDirTo=1\r\n"
        "RenDirs=0\r\nFileRename=0\r\nDir2=/srv/out/\r\nMasks=*.jpg, *.png\r\n"
        "SortMode=8\r\nSortNumst=5\r\nLastTemplate=1\r\nShowDoneMessage=1\r\n";
    EXPECT_EQ(main.substr(0, keys.size()), keys);
    EXPECT_EQ(main.substr(keys.size()).rfind("WindowLeft=", 0), 0u) << main;

    h.open();
    EXPECT_EQ(s(h.find<FolderEdit>("dir1")->text()), "/srv/photos/");
    EXPECT_TRUE(h.find<QRadioButton>("rb2")->isChecked());
    EXPECT_TRUE(h.widget("lb1")->isEnabled());
    EXPECT_FALSE(h.widget("dir1")->isEnabled());
    EXPECT_TRUE(h.find<QCheckBox>("cb1")->isChecked());
    EXPECT_TRUE(h.widget("dir2")->isEnabled());
    EXPECT_EQ(s(h.find<FolderEdit>("dir2")->text()), "/srv/out/");
    EXPECT_TRUE(h.find<QRadioButton>("frb2")->isChecked());
    EXPECT_EQ(s(h.find<QLineEdit>("mask")->text()), "*.jpg, *.png");
    EXPECT_EQ(h.find<QComboBox>("sortb")->currentIndex(), 8);
    EXPECT_TRUE(h.widget("Button1")->isEnabled());
    EXPECT_EQ(h.form->session().sort.SortNumst, 5); // the Exif field survives a start
    EXPECT_EQ(h.form->session().sort.mode, 8);
    EXPECT_EQ(h.find<QComboBox>("cbox1")->currentIndex(), 1);
    EXPECT_EQ(items(h.find<DragListBox>("lb2")),
              (std::vector<std::string>{"RegExp     [Name]: ^.*$|x"}));
    EXPECT_TRUE(h.find<QCheckBox>("cb3")->isChecked());
    EXPECT_FALSE(h.find<QCheckBox>("cb2")->isChecked());
}

TEST(MainWindowSettings, OutOfRangeAndModeValuesAreCorrectedAtStart) {
    struct Case {
        const char* main;
        int sortMode;
        int sortNumst;
        int script;
    };
    const Case cases[] = {
        {"SortMode=12\r\nSortNumst=3\r\nLastTemplate=7\r\n", 1, 3, 0},
        {"SortMode=6\r\nSortNumst=3\r\nLastTemplate=-1\r\n", 6, -1, 0},
        {"SortMode=8\r\nSortNumst=12\r\nLastTemplate=1\r\n", 8, 0, 1},
    };
    for (const Case& c : cases) {
        WindowFixture h(settingsWith(test::kTwoScripts, c.main));
        h.open();
        EXPECT_EQ(h.find<QComboBox>("sortb")->currentIndex(), c.sortMode) << c.main;
        EXPECT_EQ(h.form->session().sort.SortNumst, c.sortNumst) << c.main;
        EXPECT_EQ(h.find<QComboBox>("cbox1")->currentIndex(), c.script) << c.main;
    }
}

TEST(MainWindowSettings, RenDirsAtStartActsLikeAClickOnTheBox) {
    WindowFixture h(settingsWith(test::kTwoScripts, "RenDirs=1\r\nDirMode=0\r\nDirTo=1\r\n"));
    h.open();
    EXPECT_TRUE(h.find<QCheckBox>("cb2")->isChecked());
    EXPECT_TRUE(h.find<QRadioButton>("rb2")->isChecked());
    EXPECT_EQ(enabled(h, {"rb1", "cb1", "dir2", "mask", "sortb", "lb1"}), "000001");
}

TEST(MainWindowAbout, NamesTheProgramItsMakerAndItsLicence) {
    WindowFixture h;
    h.open();
    ModalAnswerer answers;
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    QTest::mouseClick(h.widget("Label14"), Qt::LeftButton);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(s(answers.seen()[0].text),
              "Программа для переименовывания большого количества файлов по скрипту.\n\n"
              "© Vantor\nGNU General Public License v3.0 or later (GPL-3.0-or-later)");
    EXPECT_EQ(answers.seen()[0].icon, QMessageBox::Information);
}

TEST(MainWindowClose, AModifiedScriptIsOfferedForSaving) {
    struct Case {
        const char* answer;
        const char* expectedLine1;
    };
    for (const Case& c : {Case{"Yes", "line1=RegExp     [Name]: ^.*$|x"},
                          Case{"No", "line1=RegUp      [Name]: "}}) {
        WindowFixture h;
        h.open();
        auto* lb2 = h.find<DragListBox>("lb2");
        lb2->addItem(QStringLiteral("RegExp     [Name]: ^.*$|x"));
        lb2->setCurrentRow(0);
        QTest::keyClick(lb2, Qt::Key_Delete); // the first line goes
        ModalAnswerer answers;
        answers.then(ModalAnswerer::press(QString::fromLatin1(c.answer)));
        h.close();
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(s(answers.seen()[0].text), "Шаблон был изменен. Сохранить изменения?");
        const std::string file = h.settingsFile();
        const std::string script = file.substr(file.find("Name=Upper"));
        EXPECT_EQ(script.substr(script.find("line1"), std::strlen(c.expectedLine1)),
                  c.expectedLine1)
            << c.answer;
        EXPECT_NE(file.find("LastTemplate=0"), std::string::npos);
    }
}

TEST(MainWindowStart, UsageOnSlashQuestionMarkAndAFolderArgumentAfterTheStoredOne) {
    {
        ModalAnswerer answers;
        answers.then(ModalAnswerer::press(QStringLiteral("OK")));
        WindowFixture h;
        h.open({U"/?"});
        ASSERT_EQ(answers.seen().size(), 1u);
        EXPECT_EQ(answers.seen()[0].icon, QMessageBox::Information);
        EXPECT_EQ(s(answers.seen()[0].text).rfind("Формат запуска в автоматическом режиме", 0), 0u);
        EXPECT_TRUE(h.form->isVisible());
    }
    {
        WindowFixture h(settingsWith(test::kTwoScripts, "Dir1=/stored/\r\n"));
        h.open({U"/from/the/command/line"});
        EXPECT_EQ(s(h.find<FolderEdit>("dir1")->text()), "/from/the/command/line");
    }
}

// A settings file that cannot be used is named once, with the reason, and left as it is: no
// conversion, no second box for each later read, nothing written on closing.
TEST(MainWindowStart, ASettingsFileThatCannotBeUsedIsNamedOnceAndLeftAsItIs) {
    const std::string garbage("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    struct Case {
        const char* what;
        std::string settings; // written as Vantor.ini; empty: a folder in its place
        std::string message;  // after the path in double quotes
    };
    // The system's text of the error, in the locale the window runs in.
    const std::string isAFolder = std::strerror(EISDIR);
    for (const Case& c :
         {Case{"folder", "", "Не могу прочитать файл настроек \"%\": " + isAFolder},
          Case{"binary", garbage,
               "Файл настроек \"%\" не текстовый: в нём нулевой байт (смещение 8)"}}) {
        WindowFixture h(c.settings);
        if (c.settings.empty()) {
            h.data.write("Vantor.ini/inside", "x");
        }
        std::string expected = c.message;
        expected.replace(expected.find('%'), 1, h.data.bytes() + "Vantor.ini");
        ModalAnswerer answers;
        answers.then(ModalAnswerer::press(QStringLiteral("OK")));
        h.open();
        ASSERT_EQ(answers.seen().size(), 1u) << c.what;
        EXPECT_EQ(answers.seen()[0].icon, QMessageBox::Critical) << c.what;
        EXPECT_EQ(s(answers.seen()[0].text), expected) << c.what;
        EXPECT_EQ(h.find<QComboBox>("cbox1")->count(), 0) << c.what;
        h.close();
        EXPECT_EQ(answers.seen().size(), 1u) << c.what;
        EXPECT_EQ(answers.unexpected(), 0) << c.what;
        if (c.settings.empty()) {
            EXPECT_EQ(h.data.names("Vantor.ini"), std::vector<std::string>{"inside"});
        } else {
            EXPECT_EQ(h.settingsFile(), garbage);
        }
    }
}

TEST(MainWindowStart, FirstStartWithoutSettingsConvertsAndSaysSo) {
    ModalAnswerer answers;
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    WindowFixture h("");
    h.open();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(s(answers.seen()[0].text), "Конвертация скриптов до версии 2.0 прошла успешно");
    EXPECT_NE(h.settingsFile().find("ScriptVer=2.0"), std::string::npos);
}

TEST(MainWindowStart, FirstStartWithTheShippedSampleListsItsScriptsAndSaysNothing) {
    ModalAnswerer answers;
    WindowFixture h("");
    const DataFolder folders(h.data.path(), h.data.path(),
                             fromUtf8Lossless(VANTOR_SOURCE_DIR "/data/"));
    ASSERT_TRUE(InstallSampleScripts(folders, h.fs));
    h.open();
    EXPECT_TRUE(answers.seen().empty());
    const auto* selector = h.find<QComboBox>("cbox1");
    ASSERT_EQ(selector->count(), 6);
    EXPECT_EQ(s(selector->itemText(0)), "Lower-case names");
    EXPECT_EQ(s(selector->itemText(1)), "Photos by date taken (Exif)");
    EXPECT_EQ(h.find<DragListBox>("lb2")->count(), 1);
    // A second start finds the user's file and installs nothing over it.
    h.close();
    EXPECT_FALSE(InstallSampleScripts(folders, h.fs));
}

} // namespace
} // namespace vantor

namespace vantor {
namespace {

TEST(MainWindowStart, AnInterruptedRunIsFinishedAndReportedFirst) {
    test::WindowFixture h;
    test::TempFolder files;
    // A run that died after giving a.txt its temporary name.
    files.write("_tmp_out_a.txt", "A");
    PosixFileSystem fs;
    const Text logPath = h.data.path() + U"vantor.log";
    {
        RunJournal journal(fs, RunJournal::pathFor(logPath));
        ASSERT_TRUE(journal.begin(RunJournal::Mode::Move, logPath));
        const auto info = fs.stat(files.path() + U"_tmp_out_a.txt");
        ASSERT_TRUE(info.has_value());
        ASSERT_TRUE(journal.folder(files.path(), files.path(),
                                   {{info->inode, U"a.txt", U"_tmp_out_a.txt", U"a.txt"}}));
    }
    test::ModalAnswerer answers;
    answers.then(test::ModalAnswerer::press(QStringLiteral("OK")));
    h.open();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(s(answers.seen()[0].text).rfind("Прерванный запуск завершён.", 0), 0u)
        << s(answers.seen()[0].text);
    EXPECT_EQ(files.names(), (std::vector<std::string>{"a.txt"}));
    EXPECT_FALSE(fs.exists(RunJournal::pathFor(logPath)));
}

} // namespace
} // namespace vantor

namespace vantor {
namespace {

using test::settingsWith;
using test::WindowFixture;

// The window, its lists, the folder list: what a restart gives back.
TEST(MainWindowSettings, TheWindowAndTheFolderListAreRestoredAtTheNextStart) {
    WindowFixture h;
    h.open();
    QTest::mouseClick(h.widget("Label3"), Qt::LeftButton); // the folder list is the source
    auto* lb1 = h.find<DragListBox>("lb1");
    lb1->addItem(QStringLiteral("/srv/a/"));
    lb1->addItem(QStringLiteral("/srv/b c/"));
    h.form->refreshButtons();
    h.form->setGeometry(20, 30, 760, 520);
    auto* splitter = h.find<QSplitter>("previewSplitter");
    QCoreApplication::processEvents();
    const QList<int> sizes = splitter->sizes();
    ASSERT_EQ(sizes.size(), 2);
    splitter->setSizes({sizes[0] + sizes[1] - 180, 180});
    const int previewHeight = splitter->sizes()[1];
    h.close();

    std::string file = h.settingsFile();
    EXPECT_NE(file.find("ShowDoneMessage=0\r\nWindowLeft=20\r\nWindowTop=30\r\nWindowWidth=760\r\n"
                        "WindowHeight=520\r\nWindowMaximized=0\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("[FolderList]\r\nFolder1=/srv/a/\r\nFolder2=/srv/b c/\r\n"),
              std::string::npos)
        << file;

    EXPECT_NE(
        file.find("WindowMaximized=0\r\nPreviewHeight=" + std::to_string(previewHeight) + "\r\n"),
        std::string::npos)
        << file;

    h.open();
    EXPECT_EQ(h.form->geometry(), QRect(20, 30, 760, 520));
    EXPECT_EQ(h.find<QSplitter>("previewSplitter")->sizes().value(1), previewHeight);
    lb1 = h.find<DragListBox>("lb1");
    EXPECT_EQ(items(lb1), (std::vector<std::string>{"/srv/a/", "/srv/b c/"}));
    EXPECT_TRUE(h.find<QRadioButton>("rb2")->isChecked());
    EXPECT_EQ(enabled(h, {"SpeedButton7", "SpeedButton11"}), "11");

    // A shorter list leaves nothing of the longer one behind; a maximised window is maximised
    // again, over its place as it was before.
    lb1->setCurrentRow(0);
    QTest::keyClick(lb1, Qt::Key_Delete);
    h.form->showMaximized();
    QCoreApplication::processEvents();
    h.close();
    file = h.settingsFile();
    EXPECT_NE(file.find("[FolderList]\r\nFolder1=/srv/b c/\r\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("Folder2="), std::string::npos) << file;
    EXPECT_NE(file.find("WindowMaximized=1\r\n"), std::string::npos) << file;
    h.open();
    EXPECT_EQ(items(h.find<DragListBox>("lb1")), (std::vector<std::string>{"/srv/b c/"}));
    EXPECT_TRUE(h.form->isMaximized());
}

// A settings file from before the window could be resized (no place in it): the default size,
// centred, where a line longer than those of the shipped scripts but one is shown whole, even on
// the test platform's screen, 800 pixels wide; the lists grow with the window.
TEST(MainWindowLayout, ResizableWithGrowingListsAndWholeLinesAtTheDefaultSize) {
    const std::string line = "MP3tag     [Name]: %track% %artist% - %title%\\n%name%";
    ASSERT_EQ(line.size(), 53u);
    WindowFixture h(settingsWith("[Script1]\r\nName=Long\r\nline1=" + line + "\r\n"));
    h.open();
    QCoreApplication::processEvents();
    EXPECT_GE(h.form->width(), 622);
    EXPECT_GE(h.form->height(), 297);
    EXPECT_LT(h.form->minimumWidth(), h.form->maximumWidth());
    EXPECT_TRUE(h.form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(h.form->frameGeometry().center().x(), screen.center().x(), 2);
    auto* lb2 = h.find<DragListBox>("lb2");
    ASSERT_EQ(items(lb2), std::vector<std::string>{line});
    lb2->doItemsLayout();
    EXPECT_EQ(lb2->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(lb2->horizontalScrollBar()->isVisible());
    test::expectTidy(h.form.get());

    auto* lb1 = h.find<DragListBox>("lb1");
    const QSize folders = lb1->size();
    const QSize lines = lb2->size();
    h.form->resize(h.form->size() + QSize(400, 150));
    QCoreApplication::processEvents();
    EXPECT_GT(lb1->width(), folders.width());
    EXPECT_GT(lb1->height(), folders.height());
    EXPECT_GT(lb2->width(), lines.width());
    EXPECT_GT(lb2->height(), lines.height());
    test::expectTidy(h.form.get());
}

} // namespace
} // namespace vantor

namespace vantor {
namespace {

using test::WindowFixture;

// A drag from a file manager over `target`, then its drop: whether the window took it.
bool dragAndDrop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    mime.setText(QStringLiteral("the text a file manager adds"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QUrl fileUrl(const Text& path) {
    // Percent-encoded bytes, as a file manager sends a name that is not UTF-8.
    return QUrl::fromEncoded(
        QByteArray("file://") +
        QByteArray::fromStdString(toUtf8Lossless(path)).toPercentEncoding("/"));
}

// Folders and files dropped on the window, on a list or on an edit: a folder, or a file's folder,
// joins the folder list once; with a single folder the drop sets it; a drag of anything else is
// not the window's (an edit takes text as before).
TEST(MainWindowDrop, AFolderOrAFileAddsItsFolderOrSetsTheSingleOne) {
    test::TempFolder files;
    files.write("one/a.txt");
    files.write("two/b.txt");
    files.write("raw \xff/c.txt");
    const Text one = files.path() + U"one/";
    const Text two = files.path() + U"two/";
    const Text raw = files.path() + U"raw \xDCFF/";
    WindowFixture h;
    h.open();

    // A single folder: the folder dropped, or the first one of several.
    ASSERT_TRUE(dragAndDrop(h.form.get(), {fileUrl(two + U"b.txt"), fileUrl(one)}));
    EXPECT_EQ(fromQString(h.find<FolderEdit>("dir1")->text()), two);
    EXPECT_EQ(h.find<DragListBox>("lb1")->count(), 0);

    // The folder list: each folder once, in the order dropped, the last one selected; a drop on
    // the masks puts no text there.
    QTest::mouseClick(h.widget("Label3"), Qt::LeftButton);
    auto* masks = h.find<QLineEdit>("mask");
    ASSERT_TRUE(
        dragAndDrop(masks, {fileUrl(one), fileUrl(two + U"b.txt"), fileUrl(one + U"a.txt")}));
    EXPECT_EQ(s(masks->text()), "*.*");
    ASSERT_TRUE(dragAndDrop(h.widget("lb1"), {fileUrl(two), fileUrl(raw),
                                              QUrl(QStringLiteral("https://example.org/"))}));
    EXPECT_EQ(h.form->runSettings().folderList, (std::vector<Text>{one, two, raw}));
    EXPECT_EQ(h.find<DragListBox>("lb1")->currentRow(), 2);
    EXPECT_EQ(enabled(h, {"SpeedButton8", "SpeedButton11"}), "11");

    // Neither a web address nor a path that is not there.
    EXPECT_FALSE(dragAndDrop(h.form.get(), {QUrl(QStringLiteral("https://example.org/"))}));
    ASSERT_TRUE(dragAndDrop(h.form.get(), {fileUrl(files.path() + U"gone/")}));
    EXPECT_EQ(h.find<DragListBox>("lb1")->count(), 3);
}

} // namespace
} // namespace vantor
