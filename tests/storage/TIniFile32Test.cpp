#include "storage/TIniFile32.h"

#include "fixtures/ExceptionSupport.h"
#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MemoryFolder.h"
#include "fixtures/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::MemoryFolder;
using Op = test::FaultyFileSystem::Op;
using test::utf8;

// Mixed line ends on purpose: CR LF, a lone LF and a lone CR each end a line.
const std::string kReadFixture = "orphan=before any header\r\n"
                                 "[MAIN] ; settings\n"
                                 "key = value \r"
                                 "a=b=c\r\n"
                                 "q1=\"  abc\"\r\n"
                                 "q2=\"\"quoted\"\"\r\n"
                                 "one=\"\r\n"
                                 "dup=first\r\n"
                                 "DUP=second\r\n"
                                 ";c=commented\r\n"
                                 "noequals\r\n"
                                 "[Script1]\r\n"
                                 "Name=old\r\n"
                                 "[MAIN2]\r\n"
                                 "[Script1]\r\n"
                                 "Name=new\r\n"
                                 "[ Spaced ]\r\n"
                                 "x=1\r\n"
                                 "[Кириллица]\r\n"
                                 "k=v\r\n"
                                 "[Main]x\r\n"
                                 "late=not a key of Main\r\n";

TEST(TIniFile32Read, LookupRules) {
    MemoryFolder folder;
    TIniFile32 ini(folder.write("a.ini", kReadFixture), folder.fs);
    ini.setWriteBack(false);
    struct Case {
        const char32_t* section;
        const char32_t* key;
        const char32_t* expected;
    };
    const Case cases[] = {
        {U"Main", U"key", U"value"},          // blanks around "=" and at the end go
        {U"main", U"KEY", U"value"},          // ASCII case ignored for both names
        {U"Main", U"a", U"b=c"},              // the first "=" splits
        {U"Main", U"q1", U"  abc"},           // quotes keep the blanks
        {U"Main", U"q2", U"\"quoted\""},      // only one pair of quotes goes
        {U"Main", U"one", U"\""},             // a lone quote is a value of its own
        {U"Main", U"dup", U"first"},          // the first of two keys counts
        {U"Main", U";c", U"<default>"},       // a comment is no key line
        {U"Main", U"noequals", U"<default>"}, // a line without "=" is skipped
        {U"Main", U"orphan", U"<default>"},   // lines before the first header are in no section
        {U"Main", U"late", U"<default>"}, // "[Main]x" is no header: this is still [Кириллица]
        {U"Кириллица", U"late", U"not a key of Main"},
        {U"Script1", U"Name", U"new"},     // the last of two headers is the section
        {U"MAIN2", U"Name", U"<default>"}, // an empty section ends at the next header
        {U"Spaced", U"x", U"<default>"},   // blanks inside the brackets count
        {U" Spaced ", U"x", U"1"},
        {U"Кириллица", U"k", U"v"},
        {U"кириллица", U"k", U"<default>"}, // other letters compare exactly
        {U"Missing", U"key", U"<default>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(ini.ReadString(c.section, c.key, U"<default>")), utf8(c.expected))
            << utf8(c.section) << " / " << utf8(c.key);
    }
    EXPECT_TRUE(ini.ValueExists(U"MAIN", U"Q1"));
    EXPECT_FALSE(ini.ValueExists(U"Main", U"noequals"));
    EXPECT_TRUE(ini.SectionExists(U"main2"));
    EXPECT_FALSE(ini.SectionExists(U"Spaced"));

    const std::vector<Text> sections = {U"MAIN",    U"Script1", U"MAIN2",
                                        U"Script1", U"Spaced",  U"Кириллица"};
    EXPECT_EQ(ini.ReadSections(), sections);
    const std::vector<Text> keys = {U"key", U"a", U"q1", U"q2", U"one", U"dup", U"DUP"};
    EXPECT_EQ(ini.ReadSection(U"Main"), keys);
    EXPECT_TRUE(ini.ReadSection(U"Missing").empty());
}

TEST(TIniFile32Read, ReadIntegerDecimalHexAndDefault) {
    MemoryFolder folder;
    TIniFile32 ini(folder.write("a.ini", "[N]\r\nhex=0x1F\r\nHEX=0X1f\r\nbad=12abc\r\nneg=-7\r\n"
                                         "bare=0x\r\nbig=99999999999\r\nblank= 42 \r\nempty=\r\n"),
                   folder.fs);
    ini.setWriteBack(false);
    EXPECT_EQ(ini.ReadInteger(U"N", U"hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger(U"N", U"bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger(U"N", U"neg", 0), -7);
    EXPECT_EQ(ini.ReadInteger(U"N", U"bare", -1), -1);
    EXPECT_EQ(ini.ReadInteger(U"N", U"big", -1), -1);
    EXPECT_EQ(ini.ReadInteger(U"N", U"blank", -1), 42);
    EXPECT_EQ(ini.ReadInteger(U"N", U"empty", 5), 5);
    EXPECT_EQ(ini.ReadInteger(U"N", U"missing", 5), 5);
}

TEST(TIniFile32Read, Windows1251AndUtf8WithMark) {
    MemoryFolder folder;
    // "Привет" in Windows-1251.
    TIniFile32 cp(folder.write("cp.ini", "[Main]\r\nName=\xCF\xF0\xE8\xE2\xE5\xF2\r\n"), folder.fs);
    EXPECT_EQ(utf8(cp.ReadString(U"Main", U"Name", {})), "Привет");
    cp.UpdateFile();
    EXPECT_EQ(folder.read("cp.ini"), "[Main]\r\nName=Привет\r\n");

    // A mark (even a doubled one) is not content: the header on line 1 is found, and no mark
    // is written.
    TIniFile32 bom(folder.write("bom.ini", "\xEF\xBB\xBF\xEF\xBB\xBF[Main]\r\nName=Ёж\r\n"),
                   folder.fs);
    EXPECT_EQ(utf8(bom.ReadString(U"Main", U"Name", {})), "Ёж");
    bom.UpdateFile();
    EXPECT_EQ(folder.read("bom.ini"), "[Main]\r\nName=Ёж\r\n");
}

TEST(TIniFile32Write, QuotingRoundTrips) {
    struct Case {
        const char32_t* value;
        const char* line; // as written to the file
        const char32_t* readBack;
    };
    const Case cases[] = {
        {U"  abc", "k=\"  abc\"", U"  abc"},
        {U" ", "k= ", U""}, // one character is never quoted
        {U"\"abc\"", "k=\"\"abc\"\"", U"\"abc\""},
        {U"abc ", "k=\"abc \"", U"abc "},
        {U"a\"", "k=\"a\"\"", U"a\""},
        {U"\"a", "k=\"\"a\"", U"\"a"},
        {U"\"", "k=\"", U"\""},
        {U"plain text", "k=plain text", U"plain text"},
        {U"", "k=", U""},
        {U"\tx", "k=\"\tx\"", U"\tx"},  // a tab is trimmed on reading like a blank
        {U"a\r\nb", "k=a  b", U"a  b"}, // a line break cannot split the line
    };
    for (const Case& c : cases) {
        MemoryFolder folder;
        const Text path = folder.path() + U"a.ini";
        {
            TIniFile32 ini(path, folder.fs);
            ini.WriteString(U"S", U"k", c.value);
        }
        EXPECT_EQ(folder.read("a.ini"), std::string("[S]\r\n") + c.line + "\r\n") << c.line;
        TIniFile32 again(path, folder.fs);
        again.setWriteBack(false);
        EXPECT_EQ(utf8(again.ReadString(U"S", U"k", U"<missing>")), utf8(c.readBack)) << c.line;
    }
}

TEST(TIniFile32Write, EditsInPlace) {
    MemoryFolder folder;
    const Text path = folder.write("a.ini", "; head\r\n"
                                            "[Main]\r\n"
                                            "  KEY = old  \r\n"
                                            "other=1\r\n"
                                            "; tail comment of Main\r\n"
                                            "[Script1]\r\n"
                                            "Name=first\r\n"
                                            "[Script1]\r\n"
                                            "Name=second\r\n");
    {
        TIniFile32 ini(path, folder.fs);
        ini.AutoSave = false;
        ini.WriteString(U"main", U"key", U"new");   // whole line replaced, caller's case
        ini.WriteString(U"Main", U"added", U"x");   // before the next header
        ini.WriteString(U"Script1", U"Name", U"2"); // the second [Script1]
        ini.WriteString(U"New", U"k", U"v");        // appended
        ini.WriteString(U"", U"k", U"v");           // ignored
        ini.WriteString(U"Main", U"", U"v");        // ignored
        ini.WriteInteger(U"Main", U"n", -12);
    }
    EXPECT_EQ(folder.read("a.ini"), "; head\r\n"
                                    "\r\n"
                                    "[Main]\r\n"
                                    "key=new\r\n"
                                    "other=1\r\n"
                                    "; tail comment of Main\r\n"
                                    "added=x\r\n"
                                    "n=-12\r\n"
                                    "\r\n"
                                    "[Script1]\r\n"
                                    "Name=first\r\n"
                                    "\r\n"
                                    "[Script1]\r\n"
                                    "Name=2\r\n"
                                    "\r\n"
                                    "[New]\r\n"
                                    "k=v\r\n");
}

TEST(TIniFile32Write, AKeyLineThatLooksLikeAHeaderIsOne) {
    // "[x" = "y]" is written as the line "[x=y]": from then on it is read as a header, and keys
    // written to [Main] later go before it.
    MemoryFolder folder;
    const Text path = folder.write("a.ini", "[Main]\r\na=1\r\n[B]\r\nb=2\r\n");
    TIniFile32 ini(path, folder.fs);
    ini.AutoSave = false;
    ini.WriteString(U"Main", U"[x", U"y]");
    ini.WriteString(U"Main", U"z", U"3");
    ini.WriteString(U"x=y", U"k", U"4");
    ini.WriteString(U"B", U"c", U"5");
    EXPECT_EQ(ini.ReadSections(), (std::vector<Text>{U"Main", U"x=y", U"B"}));
    EXPECT_EQ(ini.ReadSection(U"Main"), (std::vector<Text>{U"a", U"z"}));
    EXPECT_EQ(utf8(ini.ReadString(U"X=Y", U"k", {})), "4");
    EXPECT_EQ(ini.ReadSection(U"B"), (std::vector<Text>{U"b", U"c"}));
    ini.EraseSection(U"x=y");
    EXPECT_EQ(ini.ReadSections(), (std::vector<Text>{U"Main", U"B"}));
    EXPECT_EQ(utf8(ini.ReadString(U"b", U"C", {})), "5");
}

TEST(TIniFile32Write, EraseSectionTakesCommentsAndUncoversAnEarlierHeader) {
    MemoryFolder folder;
    const Text path = folder.write("a.ini", "[Script1]\r\nName=first\r\n"
                                            "[A]\r\nx=1\r\n; about B\r\n\r\n"
                                            "[Script1]\r\nName=second\r\n; gone too\r\n"
                                            "[B]\r\ny=2\r\n");
    TIniFile32 ini(path, folder.fs);
    ini.EraseSection(U"script1");
    EXPECT_EQ(utf8(ini.ReadString(U"Script1", U"Name", {})), "first");
    EXPECT_EQ(folder.read("a.ini"), "[Script1]\r\nName=first\r\n\r\n"
                                    "[A]\r\nx=1\r\n; about B\r\n\r\n"
                                    "[B]\r\ny=2\r\n");
    ini.EraseSection(U"Missing");
    EXPECT_EQ(ini.ReadSections(), (std::vector<Text>{U"Script1", U"A", U"B"}));
}

TEST(TIniFile32Write, BlankLinesAreNormalisedOnEveryWrite) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        // Empty lines go, lines of blanks stay, one empty line before every later header.
        {"\r\n\r\n[A]\r\nx=1\r\n\r\n\r\n   \r\n[B]\r\n; c\r\n\r\ny=2\r\n[C] ; note\r\n",
         "[A]\r\nx=1\r\n   \r\n\r\n[B]\r\n; c\r\ny=2\r\n\r\n[C] ; note\r\n"},
        {"top\r\n[A]\r\n", "top\r\n\r\n[A]\r\n"},
        {"[A]\n\n\n\n[B]\n", "[A]\r\n\r\n[B]\r\n"},
        {"\n\n\n", ""},
        // A mark left on a line of its own would come back as an empty first line.
        {"\xEF\xBB\xBF\r\n\xEF\xBB\xBF\r\n[A]\r\n", "[A]\r\n"},
    };
    for (const Case& c : cases) {
        MemoryFolder folder;
        const Text path = folder.write("a.ini", c.before);
        TIniFile32(path, folder.fs).UpdateFile();
        EXPECT_EQ(folder.read("a.ini"), c.after) << c.before;
        TIniFile32(path, folder.fs).UpdateFile(); // a second write changes nothing
        EXPECT_EQ(folder.read("a.ini"), c.after) << c.before;
    }
}

TEST(TIniFile32Lifetime, DestructionWritesAndCreatesAMissingFile) {
    MemoryFolder folder;
    { TIniFile32 ini(folder.path() + U"new.ini", folder.fs); }
    ASSERT_TRUE(folder.exists("new.ini"));
    EXPECT_EQ(folder.read("new.ini"), "");

    {
        TIniFile32 ini(folder.path() + U"bulk.ini", folder.fs);
        ini.AutoSave = false;
        ini.WriteString(U"S", U"k", U"v");
        EXPECT_FALSE(folder.exists("bulk.ini"));
    }
    EXPECT_EQ(folder.read("bulk.ini"), "[S]\r\nk=v\r\n");

    {
        TIniFile32 ini(folder.path() + U"readonly.ini", folder.fs);
        ini.setWriteBack(false);
        ini.WriteString(U"S", U"k", U"v");
    }
    EXPECT_FALSE(folder.exists("readonly.ini"));
}

TEST(TIniFile32Errors, FailedWriteReachesTheCallerAndKeepsTheLines) {
    MemoryFolder folder;
    const Text path = folder.write("a.ini", "[S]\r\nk=old\r\n");
    test::FaultyFileSystem fs(folder.fs);
    fs.failFrom(Op::WriteAtomic, 1, ENOSPC);
    {
        TIniFile32 ini(path, fs);
        const auto e = test::caught<IniFileError>([&] { ini.WriteString(U"S", U"k", U"new"); });
        ASSERT_TRUE(e) << "no error";
        EXPECT_EQ(e->operation(), IniFileError::Operation::Write);
        EXPECT_EQ(e->error(), ENOSPC);
        EXPECT_EQ(e->what(), "Cannot write file " + utf8(path) + ": No space left on device");
        EXPECT_EQ(utf8(ini.ReadString(U"S", U"k", {})), "new");
        EXPECT_EQ(folder.read("a.ini"), "[S]\r\nk=old\r\n");

        fs.heal(Op::WriteAtomic);
        ini.UpdateFile();
        EXPECT_EQ(folder.read("a.ini"), "[S]\r\nk=new\r\n");
        // Written and unchanged since: the destructor does not write again.
        const int writes = fs.calls(Op::WriteAtomic);
        fs.failFrom(Op::WriteAtomic, 1, ENOSPC);
        ini.AutoSave = false;
        ini.WriteString(U"S", U"k", U"lost");
        EXPECT_THROW(ini.UpdateFile(), IniFileError);
        EXPECT_EQ(fs.calls(Op::WriteAtomic), writes + 1);
    } // the destructor's failed write is swallowed
    EXPECT_EQ(folder.read("a.ini"), "[S]\r\nk=new\r\n");
}

TEST(TIniFile32Errors, AFileThatCannotBeReadIsNeverReplaced) {
    MemoryFolder folder;
    folder.write("dir.ini/inside", "x");
    const auto e =
        test::caught<IniFileError>([&] { TIniFile32 ini(folder.path() + U"dir.ini", folder.fs); });
    ASSERT_TRUE(e) << "no error";
    EXPECT_EQ(e->operation(), IniFileError::Operation::Read);
    EXPECT_EQ(utf8(e->text()),
              "Cannot read file " + utf8(folder.path()) + "dir.ini: Is a directory");

    const Text path = folder.write("a.ini", "[S]\r\nk=precious\r\n");
    test::FaultyFileSystem fs(folder.fs);
    fs.failFrom(Op::Read, 1, EIO);
    EXPECT_THROW(TIniFile32 ini(path, fs), IniFileError);
    const auto failed = test::caught<IniFileError>([&] { TIniFile32 ini(path, fs); });
    ASSERT_TRUE(failed) << "no error";
    EXPECT_EQ(utf8(failed->text()), "Cannot read file " + utf8(path) + ": Input/output error");
    EXPECT_EQ(fs.calls(Op::WriteAtomic), 0);
    EXPECT_EQ(folder.read("a.ini"), "[S]\r\nk=precious\r\n");
}

} // namespace
} // namespace vantor
