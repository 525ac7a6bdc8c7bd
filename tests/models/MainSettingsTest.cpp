#include "models/MainSettings.h"
#include "fixtures/MemoryFolder.h"
#include "fixtures/ScopedEnvironment.h"
#include "storage/TIniFile32.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(MainSettings, DefaultsOutOfRangeValuesAndFlags) {
    test::MemoryFolder dir;
    const Text path =
        dir.write("Vantor.ini", "[Main]\r\nSortMode=12\r\nLastTemplate=7\r\nDirTo=yes\r\n"
                                "RenDirs=1\r\nSortNumst=0x1F\r\n");
    TIniFile32 ini(path, dir.fs);
    ini.setWriteBack(false);
    const test::ScopedEnvironment home{{"HOME", "/home/reader"}};
    const MainSettings s = ReadMainSettings(ini, 3);
    EXPECT_EQ(s.sortMode, 1);
    EXPECT_EQ(s.lastTemplate, 0);
    EXPECT_FALSE(s.dirTo); // only "1" is true
    EXPECT_TRUE(s.renDirs);
    EXPECT_TRUE(s.dirMode);
    EXPECT_TRUE(s.fileRename);
    EXPECT_EQ(s.sortNumst, 31);
    EXPECT_EQ(s.masks, U"*.*");
    EXPECT_EQ(s.dir2, U"/home/reader/");
    EXPECT_FALSE(s.showDoneMessage);
}

TEST(MainSettings, WrittenInOrderAndReadBack) {
    test::MemoryFolder dir;
    const Text path =
        dir.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n\r\n[Script1]\r\nName=a\r\n");
    MainSettings s;
    s.dir1 = U"/photos/";
    s.dirTo = true;
    s.dirMode = false;
    s.dir2 = U"/target/";
    s.masks = U" *.jpg, *.png";
    s.sortMode = 6;
    s.sortNumst = -1;
    s.lastTemplate = 0;
    s.showDoneMessage = true;
    {
        TIniFile32 ini(path, dir.fs);
        WriteMainSettings(ini, s);
    }
    EXPECT_EQ(dir.read("Vantor.ini"),
              "[Main]\r\nScriptVer=2.0\r\nDir1=/photos/\r\nDirMode=0\r\nDirTo=1\r\nRenDirs=0\r\n"
              "FileRename=1\r\nDir2=/target/\r\nMasks=\" *.jpg, *.png\"\r\nSortMode=6\r\n"
              "SortNumst=-1\r\nLastTemplate=0\r\nShowDoneMessage=1\r\n\r\n[Script1]\r\nName=a\r\n");
    TIniFile32 again(path, dir.fs);
    again.setWriteBack(false);
    const MainSettings back = ReadMainSettings(again, 1);
    EXPECT_EQ(back.masks, s.masks);
    EXPECT_EQ(back.dir2, s.dir2);
    EXPECT_FALSE(back.dirMode);
    EXPECT_EQ(back.sortMode, 6);
}

// The window's place and the folder list, as an old, a hand-edited or a written file has them.
TEST(MainSettings, TheWindowsPlaceAndTheFolderList) {
    struct Case {
        const char* file;
        std::optional<WindowGeometry> window;
        std::vector<Text> folders;
    };
    const Case cases[] = {
        {"[Main]\r\nDir1=/a/\r\n", std::nullopt, {}},
        {"[Main]\r\nWindowLeft=-8\r\nWindowTop=20\r\nWindowWidth=900\r\nWindowHeight=500\r\n"
         "WindowMaximized=1\r\n",
         WindowGeometry{-8, 20, 900, 500, true},
         {}},
        {"[Main]\r\nWindowWidth=900\r\nWindowHeight=500\r\nPreviewHeight=240\r\n",
         WindowGeometry{0, 0, 900, 500, false, 240},
         {}},
        {"[Main]\r\nWindowWidth=900\r\nWindowHeight=500\r\nPreviewHeight=-3\r\n",
         WindowGeometry{0, 0, 900, 500, false, 0},
         {}},
        {"[Main]\r\nWindowWidth=0\r\nWindowHeight=500\r\n", std::nullopt, {}},
        {"[Main]\r\nWindowWidth=900\r\n", std::nullopt, {}},
        // Read up to the first missing key; an empty value is no folder.
        {"[FolderList]\r\nFolder1=/a/\r\nFolder2=\r\nFolder3=/c d/\r\nFolder5=/e/\r\n",
         std::nullopt,
         {U"/a/", U"/c d/"}},
    };
    for (const Case& c : cases) {
        test::MemoryFolder dir;
        const Text path = dir.write("Vantor.ini", c.file);
        TIniFile32 ini(path, dir.fs);
        ini.setWriteBack(false);
        const MainSettings s = ReadMainSettings(ini, 1);
        EXPECT_EQ(s.window, c.window) << c.file;
        EXPECT_EQ(s.folderList, c.folders) << c.file;
    }

    // Written after the other keys, and a shorter list replaces a longer one whole.
    test::MemoryFolder dir;
    const Text path = dir.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n\r\n[FolderList]\r\n"
                                              "Folder1=/x/\r\nFolder2=/y/\r\nFolder3=/z/\r\n");
    MainSettings s;
    s.dir2 = U"/t/";
    s.window = WindowGeometry{10, 20, 800, 450, false};
    s.folderList = {U"/p q/"};
    {
        TIniFile32 ini(path, dir.fs);
        WriteMainSettings(ini, s);
    }
    EXPECT_EQ(dir.read("Vantor.ini"),
              "[Main]\r\nScriptVer=2.0\r\nDir1=\r\nDirMode=1\r\nDirTo=0\r\nRenDirs=0\r\n"
              "FileRename=1\r\nDir2=/t/\r\nMasks=*.*\r\nSortMode=1\r\nSortNumst=-1\r\n"
              "LastTemplate=0\r\nShowDoneMessage=0\r\nWindowLeft=10\r\nWindowTop=20\r\n"
              "WindowWidth=800\r\nWindowHeight=450\r\nWindowMaximized=0\r\n\r\n"
              "[FolderList]\r\nFolder1=/p q/\r\n");

    // The preview's height follows the window's place once the splitter was moved.
    s.window->previewHeight = 240;
    {
        TIniFile32 ini(path, dir.fs);
        WriteMainSettings(ini, s);
    }
    EXPECT_NE(dir.read("Vantor.ini").find("WindowMaximized=0\r\nPreviewHeight=240\r\n\r\n"),
              std::string::npos)
        << dir.read("Vantor.ini");
}

TEST(MainSettings, MonthNamesFromTheMonthSectionOrTheDefaults) {
    test::MemoryFolder dir;
    const Text path =
        dir.write("Vantor.ini", "[Month]\r\nMonth1=январь\r\nmonth3=mar.март.марта\r\n");
    const MonthNames names = ReadMonthNames(path, dir.fs);
    EXPECT_EQ(names[0], U"январь");
    EXPECT_EQ(names[1], U"feb.фев");
    EXPECT_EQ(names[2], U"mar.март.марта");
    EXPECT_EQ(names[11], U"dec.дек");
    EXPECT_EQ(dir.read("Vantor.ini"), "[Month]\r\nMonth1=январь\r\nmonth3=mar.март.марта\r\n");

    EXPECT_EQ(ReadMonthNames(dir.path() + U"missing.ini", dir.fs), DefaultMonthNames());
    dir.write("folder.ini/inside", "a folder where the file should be");
    EXPECT_EQ(ReadMonthNames(dir.path() + U"folder.ini", dir.fs), DefaultMonthNames());
}

} // namespace
} // namespace vantor
