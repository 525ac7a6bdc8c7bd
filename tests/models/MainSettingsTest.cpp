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
