#include "storage/ScriptStore.h"

#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MemoryFolder.h"
#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"
#include "storage/TIniFile32.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace vantor {
namespace {

using Op = test::FaultyFileSystem::Op;
using test::PromptRecord;
using test::utf8;

// Also records the text an input box was opened with.
class Prompter : public test::ScriptedPrompter {
public:
    std::vector<Text> initials;
    std::optional<Text> input(const Text& caption, const Text& prompt,
                              const Text& initial) override {
        initials.push_back(initial);
        return ScriptedPrompter::input(caption, prompt, initial);
    }
};

std::vector<std::string> utf8All(const std::vector<Text>& texts) {
    std::vector<std::string> out;
    for (const Text& t : texts) {
        out.push_back(utf8(t));
    }
    return out;
}

using Strings = std::vector<std::string>;

class ScriptStoreTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    PosixFileSystem disk;
    test::FaultyFileSystem fs{disk};
    ScriptSession session;
    MessageTable messages;
    Prompter prompter;
    ScriptStore store{folder.path() + U"Vantor.ini", session, messages, prompter, fs,
                      [] { return 1230042u; }};

    Text settings() const { return folder.path() + U"Vantor.ini"; }
    std::string settingsText() const { return folder.read("Vantor.ini"); }
    void writeSettings(const std::string& text) const { folder.write("Vantor.ini", text); }

    // [Main] and scripts "S1" .. "Sn", script k holding the lines "k-1" .. "k-k".
    void writeScripts(int count) const {
        std::string text = "[Main]\r\nScriptVer=2.0\r\n";
        for (int k = 1; k <= count; ++k) {
            const std::string n = std::to_string(k);
            text += "\r\n[Script" + n + "]\r\nName=S" + n + "\r\n";
            for (int l = 1; l <= k; ++l) {
                text += "line" + std::to_string(l) + "=" + n + "-" + std::to_string(l) + "\r\n";
            }
        }
        writeSettings(text);
    }
};

TEST_F(ScriptStoreTest, ListIsInNumericOrderAndLoadsTheFirstScript) {
    // Sections in file order 10, 2, 12, 1, ... and non-script sections in between.
    std::string text = "[Main]\r\nScriptVer=2.0\r\n[Month]\r\nMonth1=jan\r\n";
    for (int k : {10, 2, 12, 1, 11, 3, 9, 4, 8, 5, 7, 6}) {
        text += "[Script" + std::to_string(k) + "]\r\nName=S" + std::to_string(k) + "\r\n";
    }
    text += "[Script1]\r\nName=First\r\nline1=a\r\nline2=b\r\nline4=after a gap\r\n";
    text += "[Script13x]\r\nName=not a script\r\n[Script013]\r\nName=nor this\r\n";
    writeSettings(text);
    session.modified = true;
    store.loadScriptList();

    EXPECT_EQ(utf8All(session.names), (Strings{"First", "S2", "S3", "S4", "S5", "S6", "S7", "S8",
                                               "S9", "S10", "S11", "S12"}));
    EXPECT_EQ(session.selected, 0);
    EXPECT_EQ(utf8All(session.lines), (Strings{"a", "b"}));
    EXPECT_FALSE(session.modified);

    store.selectScript(11);
    EXPECT_TRUE(session.lines.empty());
    EXPECT_EQ(session.selected, 11);
}

TEST_F(ScriptStoreTest, AScriptWithoutNameAndAnEmptyStore) {
    writeSettings("[Main]\r\n[Script1]\r\nline1=x\r\n");
    store.loadScriptList();
    EXPECT_EQ(utf8All(session.names), (Strings{"Без имени"}));
    EXPECT_EQ(utf8All(session.lines), (Strings{"x"}));

    writeSettings("[Main]\r\nScriptVer=2.0\r\n");
    store.loadScriptList();
    EXPECT_TRUE(session.names.empty());
    EXPECT_EQ(session.selected, -1);
    EXPECT_TRUE(session.lines.empty());
    // Commands that need a script do nothing without one.
    session.lines = {U"unsaved"};
    session.modified = true;
    store.saveScript();
    store.renameScript();
    store.deleteScript();
    EXPECT_TRUE(session.modified);
    EXPECT_EQ(settingsText(), "[Main]\r\nScriptVer=2.0\r\n");
    EXPECT_TRUE(prompter.records.empty());
}

TEST_F(ScriptStoreTest, LeavingTheSelectorOffersToSave) {
    writeScripts(2);
    store.loadScriptList();
    store.offerToSave(); // not modified: no question
    EXPECT_TRUE(prompter.records.empty());

    session.lines = {U"changed"};
    session.modified = true;
    prompter.askAnswers = {false, true};
    store.offerToSave();
    EXPECT_TRUE(session.modified);
    EXPECT_EQ(utf8(TIniFile32(settings(), disk).ReadString(U"Script1", U"line1", {})), "1-1");

    store.offerToSave();
    ASSERT_EQ(prompter.records.size(), 2u);
    EXPECT_EQ(prompter.records[1].kind, PromptRecord::Kind::Ask);
    EXPECT_EQ(prompter.records[1].messageKind, MessageKind::Warning);
    EXPECT_EQ(prompter.records[1].buttons, QuestionButtons::YesNo);
    EXPECT_EQ(utf8(prompter.records[1].text), "Шаблон был изменен. Сохранить изменения?");
    EXPECT_FALSE(session.modified);
    EXPECT_EQ(utf8(TIniFile32(settings(), disk).ReadString(U"Script1", U"line1", {})), "changed");
}

TEST_F(ScriptStoreTest, NewScriptIsWrittenAtOnceAndSelected) {
    writeScripts(2);
    store.loadScriptList();
    session.lines = {U"unsaved, lost by New"};
    prompter.inputAnswers = {Text(U"  My script  "), std::nullopt, Text(U"   ")};

    EXPECT_TRUE(store.newScript());
    ASSERT_EQ(prompter.records.size(), 1u);
    EXPECT_EQ(utf8(prompter.records[0].caption), "Ввод нового шаблона");
    EXPECT_EQ(utf8(prompter.records[0].text), "Введите название нового шаблона");
    EXPECT_EQ(prompter.initials[0], U"");
    EXPECT_EQ(utf8All(session.names), (Strings{"S1", "S2", "My script"}));
    EXPECT_EQ(session.selected, 2);
    EXPECT_TRUE(session.lines.empty());
    EXPECT_FALSE(session.modified);
    EXPECT_NE(settingsText().find("\r\n\r\n[Script3]\r\nName=My script\r\n"), std::string::npos);

    const std::string before = settingsText();
    const int writes = fs.calls(Op::WriteAtomic);
    EXPECT_FALSE(store.newScript()); // cancelled
    EXPECT_FALSE(store.newScript()); // blanks only
    EXPECT_EQ(session.names.size(), 3u);
    EXPECT_EQ(fs.calls(Op::WriteAtomic), writes);
    EXPECT_EQ(settingsText(), before);
}

TEST_F(ScriptStoreTest, SaveMovesTheSectionToTheEndAndKeepsTheOrder) {
    writeSettings("[Main]\r\nScriptVer=2.0\r\n\r\n"
                  "[Script1]\r\nName=One\r\nline1=old\r\nline2=old 2\r\nline3=old 3\r\n\r\n"
                  "[Script2]\r\nName=Two\r\nline1=x\r\n");
    store.loadScriptList();
    session.lines = {U"Add        All : \"quoted\"", U"  lead"};
    session.modified = true;
    store.saveScript();
    EXPECT_FALSE(session.modified);
    EXPECT_EQ(settingsText(), "[Main]\r\nScriptVer=2.0\r\n\r\n"
                              "[Script2]\r\nName=Two\r\nline1=x\r\n\r\n"
                              "[Script1]\r\nName=One\r\nline1=\"Add        All : \"quoted\"\"\r\n"
                              "line2=\"  lead\"\r\n");
    EXPECT_EQ(fs.calls(Op::WriteAtomic), 1);

    store.loadScriptList();
    EXPECT_EQ(utf8All(session.names), (Strings{"One", "Two"}));
    EXPECT_EQ(utf8All(session.lines), (Strings{"Add        All : \"quoted\"", "  lead"}));
}

TEST_F(ScriptStoreTest, AFailedSaveKeepsTheScriptModifiedAndTheFileAsItWas) {
    writeScripts(1);
    store.loadScriptList();
    const std::string before = settingsText();
    session.lines = {U"new line"};
    session.modified = true;
    fs.failFrom(Op::WriteAtomic, 1, ENOSPC);
    EXPECT_THROW(store.saveScript(), IniFileError);
    EXPECT_TRUE(session.modified);
    EXPECT_EQ(utf8All(session.lines), (Strings{"new line"}));
    EXPECT_EQ(settingsText(), before);

    fs.heal(Op::WriteAtomic);
    store.saveScript();
    EXPECT_FALSE(session.modified);
    EXPECT_EQ(utf8(TIniFile32(settings(), disk).ReadString(U"Script1", U"line1", {})), "new line");
}

TEST_F(ScriptStoreTest, RenameOffersTheCurrentNameAndTakesTheAnswerAsTyped) {
    writeScripts(2);
    store.loadScriptList();
    store.selectScript(1);
    prompter.inputAnswers = {Text(U" spaced "), std::nullopt};
    store.renameScript();
    EXPECT_EQ(utf8(prompter.records[0].caption), "Переименование");
    EXPECT_EQ(utf8(prompter.records[0].text), "Введите новое имя");
    EXPECT_EQ(prompter.initials[0], U"S2");
    EXPECT_EQ(utf8All(session.names), (Strings{"S1", " spaced "}));
    EXPECT_EQ(session.selected, 1);
    EXPECT_NE(settingsText().find("[Script2]\r\nName=\" spaced \"\r\n"), std::string::npos);

    const std::string before = settingsText();
    store.renameScript(); // cancelled
    EXPECT_EQ(utf8All(session.names), (Strings{"S1", " spaced "}));
    EXPECT_EQ(settingsText(), before);
}

TEST_F(ScriptStoreTest, DeletingScript2Of4RenumbersTheRest) {
    writeScripts(4);
    store.loadScriptList();
    store.selectScript(1);
    prompter.askAnswers = {false, true};

    store.deleteScript(); // Cancel
    EXPECT_EQ(session.names.size(), 4u);
    ASSERT_EQ(prompter.records.size(), 1u);
    EXPECT_EQ(utf8(prompter.records[0].text), "Вы действительно хотите удалить скрипт 'S2'?");
    EXPECT_EQ(prompter.records[0].messageKind, MessageKind::Warning);
    EXPECT_EQ(prompter.records[0].buttons, QuestionButtons::OkCancel);

    store.deleteScript();
    EXPECT_EQ(settingsText(), "[Main]\r\nScriptVer=2.0\r\n\r\n"
                              "[Script1]\r\nName=S1\r\nline1=1-1\r\n\r\n"
                              "[Script2]\r\nName=S3\r\nline1=3-1\r\nline2=3-2\r\nline3=3-3\r\n\r\n"
                              "[Script3]\r\nName=S4\r\nline1=4-1\r\nline2=4-2\r\nline3=4-3\r\n"
                              "line4=4-4\r\n");
    EXPECT_EQ(utf8All(session.names), (Strings{"S1", "S3", "S4"}));
    EXPECT_EQ(session.selected, 0);
    EXPECT_EQ(utf8All(session.lines), (Strings{"1-1"}));
}

TEST_F(ScriptStoreTest, DeletingTheFirstScriptSelectsTheNewFirst) {
    writeScripts(3);
    store.loadScriptList();
    prompter.askAnswers = {true, true, true};
    store.deleteScript();
    EXPECT_EQ(utf8All(session.names), (Strings{"S2", "S3"}));
    EXPECT_EQ(session.selected, 0);
    EXPECT_EQ(utf8All(session.lines), (Strings{"2-1", "2-2"}));
    store.deleteScript();
    store.deleteScript();
    EXPECT_TRUE(session.names.empty());
    EXPECT_EQ(session.selected, -1);
}

TEST_F(ScriptStoreTest, RenumberingTouchesOnlyPlainScriptHeaders) {
    writeSettings("[Main]\r\n"
                  "[Script1]\r\nName=A\r\n"
                  "[Script2]\r\nName=B\r\n"
                  "[script3]\r\nName=C\r\n"
                  "[Script4] ; keep\r\nName=D\r\n"
                  "[Script5 ]\r\nName=E\r\n"
                  "  [Script6]\r\nName=F\r\n"
                  "[Script7]x\r\n"
                  "[Scriptures]\r\n");
    store.loadScriptList();
    prompter.askAnswers = {true};
    store.deleteScript();
    EXPECT_EQ(settingsText(), "[Main]\r\n\r\n"
                              "[Script1]\r\nName=B\r\n\r\n"
                              "[Script2]\r\nName=C\r\n\r\n"
                              "[Script4] ; keep\r\nName=D\r\n\r\n"
                              "[Script5 ]\r\nName=E\r\n\r\n"
                              "  [Script6]\r\nName=F\r\n"
                              "[Script7]x\r\n\r\n"
                              "[Scriptures]\r\n");
}

TEST_F(ScriptStoreTest, ExportWritesTheShownScriptIntoTheFirstFreeSection) {
    writeScripts(2);
    store.loadScriptList();
    store.selectScript(1);
    session.lines = {U"unsaved line"};
    session.modified = true;
    const std::string exportFile = "Vantor-export.txt";
    folder.write(exportFile, "; my scripts\r\n[Script1]\r\nName=x\r\n[Script2]\r\nName=y\r\n");
    prompter.saveFileAnswers = {folder.path() + fromAscii(exportFile), std::nullopt};

    store.exportScript();
    EXPECT_EQ(folder.read(exportFile), "; my scripts\r\n\r\n"
                                       "[Script1]\r\nName=x\r\n\r\n"
                                       "[Script2]\r\nName=y\r\n\r\n"
                                       "[Main]\r\nScriptVer=2.0\r\n\r\n"
                                       "[Script3]\r\nName=S2\r\nline1=unsaved line\r\n");
    ASSERT_EQ(prompter.records.size(), 2u);
    EXPECT_EQ(prompter.records[0].kind, PromptRecord::Kind::SaveFile);
    EXPECT_EQ(utf8(prompter.records[0].caption),
              "Файлы скриптов (*.ini;*.txt)|*.ini;*.txt|Все файлы (*.*)|*.*");
    EXPECT_EQ(prompter.records[1].messageKind, MessageKind::Information);
    EXPECT_EQ(utf8(prompter.records[1].text), "Скрипт успешно экспортирован");
    EXPECT_TRUE(session.modified); // exporting is not saving

    const std::string settingsBefore = settingsText();
    store.exportScript(); // cancelled
    EXPECT_EQ(prompter.records.size(), 3u);
    EXPECT_EQ(settingsText(), settingsBefore);
}

TEST_F(ScriptStoreTest, ImportingTwoScriptsIntoAStoreOfFive) {
    writeScripts(5);
    store.loadScriptList();
    const std::string importFile = "in.ini";
    const std::string importBytes = "[Main]\r\nScriptVer=2.0\r\n\r\n\r\n"
                                    "[Script2]\r\nName=Second\r\nline1=b1\r\n"
                                    "[Script1]\r\nLINE1=a1\r\nline2=a2\r\nline4=after a gap\r\n"
                                    "[Script4]\r\nName=after a missing Script3\r\n";
    folder.write(importFile, importBytes);
    prompter.openFileAnswers = {folder.path() + fromAscii(importFile)};

    EXPECT_EQ(store.importScripts(), 2);
    EXPECT_EQ(utf8(prompter.messages().back()), "Успешно проимпортировано 2 скриптов");
    EXPECT_EQ(utf8All(session.names),
              (Strings{"S1", "S2", "S3", "S4", "S5", "NewScript 0042", "Second"}));
    EXPECT_EQ(session.selected, 6);
    EXPECT_EQ(utf8All(session.lines), (Strings{"b1"}));
    EXPECT_NE(settingsText().find("[Script6]\r\nName=NewScript 0042\r\nline1=a1\r\nline2=a2\r\n\r\n"
                                  "[Script7]\r\nName=Second\r\nline1=b1\r\n"),
              std::string::npos);
    EXPECT_EQ(folder.read(importFile), importBytes); // only read

    store.loadScriptList();
    EXPECT_EQ(session.names.size(), 7u);
}

TEST_F(ScriptStoreTest, ImportRefusesOtherFilesAndTheSettingsFile) {
    writeScripts(1);
    store.loadScriptList();
    folder.write("old.ini", "[Main]\r\nScriptVer=1.0\r\n[Script1]\r\nName=x\r\n");
    folder.write("notes.txt", "just text\r\n\r\nwith a gap\r\n");
    ASSERT_EQ(
        ::link((folder.bytes() + "Vantor.ini").c_str(), (folder.bytes() + "hard.ini").c_str()), 0);
    prompter.openFileAnswers = {
        folder.path() + U"old.ini",      folder.path() + U"notes.txt", settings(),
        folder.path() + U"./Vantor.ini", folder.path() + U"hard.ini",  std::nullopt};
    const std::string before = settingsText();

    EXPECT_EQ(store.importScripts(), 0);
    EXPECT_EQ(store.importScripts(), 0);
    EXPECT_EQ(utf8All(prompter.messages()), (Strings{"Этот файл не является файлом скриптов",
                                                     "Этот файл не является файлом скриптов"}));
    EXPECT_EQ(prompter.records[1].messageKind, MessageKind::Warning);
    EXPECT_EQ(store.importScripts(), 0); // the settings file itself
    EXPECT_EQ(store.importScripts(), 0); // the same file by another path
    EXPECT_EQ(store.importScripts(), 0); // and by another name
    EXPECT_EQ(store.importScripts(), 0); // cancelled
    EXPECT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(session.names.size(), 1u);
    EXPECT_EQ(settingsText(), before);
    EXPECT_EQ(folder.read("notes.txt"), "just text\r\n\r\nwith a gap\r\n");
}

TEST_F(ScriptStoreTest, ShiftTurnsNewIntoImportAndSaveIntoExport) {
    writeScripts(1);
    store.loadScriptList();
    prompter.keys = {true, true};
    prompter.openFileAnswers = {std::nullopt};
    prompter.saveFileAnswers = {std::nullopt};
    store.newCommand();
    store.saveCommand();
    prompter.keys = {false, true}; // Ctrl alone changes nothing
    prompter.inputAnswers = {std::nullopt};
    store.newCommand();
    session.modified = true;
    store.saveCommand();
    EXPECT_FALSE(session.modified);

    ASSERT_EQ(prompter.records.size(), 3u);
    EXPECT_EQ(prompter.records[0].kind, PromptRecord::Kind::OpenFile);
    EXPECT_EQ(prompter.records[1].kind, PromptRecord::Kind::SaveFile);
    EXPECT_EQ(prompter.records[2].kind, PromptRecord::Kind::Input);
}

TEST_F(ScriptStoreTest, ConversionOfVersion1Lines) {
    writeSettings("[Main]\r\nScriptVer=1.0\r\n"
                  "[Script1]\r\nName=A\r\nline1=Add        [Name]: a\\b|\r\nline2=x/ny\\\r\n"
                  "[Script2]\r\nline1=||\r\nline3=after a gap: a\\b\r\n");
    EXPECT_TRUE(store.convertOldScripts());
    EXPECT_EQ(settingsText(), "[Main]\r\nScriptVer=2.0\r\n\r\n"
                              "[Script1]\r\nName=A\r\nline1=Add        [Name]: a|b\r\n"
                              "line2=x\\ny|\r\n\r\n"
                              "[Script2]\r\nline1=|\r\nline3=after a gap: a\\b\r\n");
    EXPECT_EQ(fs.calls(Op::WriteAtomic), 1); // all or nothing
    EXPECT_EQ(utf8All(prompter.messages()),
              (Strings{"Конвертация скриптов до версии 2.0 прошла успешно"}));
    EXPECT_EQ(prompter.records[0].messageKind, MessageKind::Information);

    EXPECT_FALSE(store.convertOldScripts()); // now 2.0
    EXPECT_EQ(prompter.messages().size(), 1u);
}

TEST_F(ScriptStoreTest, ConversionSkipsOtherVersionsAndStartsAMissingFile) {
    const std::string v15 = "[Main]\r\nScriptVer=1.5\r\n[Script1]\r\nline1=a\\b|\r\n";
    writeSettings(v15);
    EXPECT_FALSE(store.convertOldScripts());
    EXPECT_EQ(settingsText(), v15);
    EXPECT_EQ(fs.calls(Op::WriteAtomic), 0);

    ASSERT_EQ(::unlink((folder.bytes() + "Vantor.ini").c_str()), 0);
    EXPECT_TRUE(store.convertOldScripts());
    EXPECT_EQ(settingsText(), "[Main]\r\nScriptVer=2.0\r\n");
    EXPECT_EQ(prompter.messages().size(), 1u);
}

TEST_F(ScriptStoreTest, AFailedConversionLeavesTheOldFile) {
    const std::string old = "[Main]\r\n[Script1]\r\nline1=a\\b|\r\n";
    writeSettings(old);
    fs.failFrom(Op::WriteAtomic, 1, ENOSPC);
    EXPECT_THROW(store.convertOldScripts(), IniFileError);
    EXPECT_EQ(settingsText(), old);
    EXPECT_TRUE(prompter.messages().empty());
}

} // namespace
} // namespace vantor

namespace vantor {
namespace {

// A settings file that cannot be used is named with the reason; a missing, empty or comment-only
// one can be used (the script number is then what is wrong).
TEST(ScriptStoreSettings, AFileThatCannotBeUsedIsNamedWithTheReason) {
    const std::string path = "\"/home/user/test/Vantor.ini\"";
    struct Case {
        const char* what;
        std::function<void(test::MemoryFolder&)> make;
        std::string message; // empty: the file can be used
    };
    const Case cases[] = {
        {"missing", [](test::MemoryFolder&) {}, ""},
        {"empty", [](test::MemoryFolder& f) { f.write("Vantor.ini", ""); }, ""},
        {"comments and blanks",
         [](test::MemoryFolder& f) { f.write("Vantor.ini", "; nothing yet\r\n\r\n  \t\r\n"); }, ""},
        {"settings",
         [](test::MemoryFolder& f) { f.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n"); }, ""},
        {"a folder", [](test::MemoryFolder& f) { f.write("Vantor.ini/inside", "x"); },
         "Не могу прочитать файл настроек " + path + ": Is a directory"},
        {"no read permission",
         [](test::MemoryFolder& f) {
             f.write("Vantor.ini", "[Main]\r\n");
             ASSERT_TRUE(f.fs.setMode(f.path() + U"Vantor.ini", 0200));
         },
         "Не могу прочитать файл настроек " + path + ": Permission denied"},
        {"binary",
         [](test::MemoryFolder& f) {
             f.write("Vantor.ini", std::string("\x7F"
                                               "ELF\x02\x01\x01\0\0\0[Main]\r\n",
                                               17));
         },
         "Файл настроек " + path + " не текстовый: в нём нулевой байт (смещение 7)"},
        {"text without a section",
         [](test::MemoryFolder& f) { f.write("Vantor.ini", "Dir1=/home\r\nthis is not it\r\n"); },
         "В файле настроек " + path + " нет ни одного раздела"},
    };
    for (const Case& c : cases) {
        test::MemoryFolder folder;
        c.make(folder);
        ScriptSession session;
        MessageTable messages;
        test::ScriptedPrompter prompter;
        const ScriptStore store(folder.path() + U"Vantor.ini", session, messages, prompter,
                                folder.fs);
        EXPECT_EQ(utf8(store.settingsProblem().value_or(Text())), c.message) << c.what;
    }

    // A read that fails for another reason names that reason.
    test::MemoryFolder folder;
    folder.write("Vantor.ini", "[Main]\r\n");
    test::FaultyFileSystem faulty(folder.fs);
    faulty.failFrom(Op::Read, 1, EIO);
    ScriptSession session;
    MessageTable messages;
    test::ScriptedPrompter prompter;
    const ScriptStore store(folder.path() + U"Vantor.ini", session, messages, prompter, faulty);
    EXPECT_EQ(utf8(store.settingsProblem().value_or(Text())),
              "Не могу прочитать файл настроек " + path + ": Input/output error");
}

} // namespace
} // namespace vantor
