#include "storage/LanguageFile.h"

#include "fixtures/MemoryFolder.h"
#include "fixtures/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::MemoryFolder;
using test::utf8;

// Message 35 once "\n" is a line break.
constexpr const char* kMessage35WithBreak =
    "Не могу переименовать файл \"%s\" в файл \"%s\".\nВ папке \"%s\" файл \"%s\" уже существует!";

TEST(LanguageFile, OnlyLang28ChangesMessage28AndTurnsBackslashNIntoBreaks) {
    MemoryFolder folder;
    const Text path = folder.write("Vantor.lng", "[Messages]\r\nLang28=Unknown operator\r\n");
    MessageTable messages;
    LanguageFile language(path, folder.fs);
    ASSERT_TRUE(language.exists());
    language.ApplyLanguage(messages);

    EXPECT_EQ(utf8(messages.text(Message::UnknownOperator)), "Unknown operator");
    EXPECT_EQ(utf8(messages.text(Message::NameTaken)), kMessage35WithBreak);
    for (int i = 1; i <= MessageTable::kLast; ++i) {
        if (i != 28 && i != 35) {
            EXPECT_EQ(utf8(messages.textAt(i)), utf8(Text(MessageTable::builtIn(i)))) << i;
        }
    }
    // Applying again (every window does) changes nothing.
    language.ApplyLanguage(messages);
    EXPECT_EQ(utf8(messages.text(Message::NameTaken)), kMessage35WithBreak);
}

TEST(LanguageFile, WithoutAFileTheBuiltInTextsStay) {
    MemoryFolder folder;
    MessageTable messages;
    LanguageFile missing(folder.path() + U"Vantor.lng", folder.fs);
    EXPECT_FALSE(missing.exists());
    missing.ApplyLanguage(messages);
    EXPECT_EQ(utf8(messages.text(Message::NameTaken)),
              "Не могу переименовать файл \"%s\" в файл \"%s\".\\nВ папке \"%s\" файл \"%s\" уже "
              "существует!");
    EXPECT_FALSE(missing.tip(1));
    EXPECT_TRUE(missing.section(U"Form1").empty());

    // A language file that cannot be read counts as none.
    folder.write("dir.lng/inside");
    LanguageFile unreadable(folder.path() + U"dir.lng", folder.fs);
    EXPECT_FALSE(unreadable.exists());
    unreadable.ApplyLanguage(messages);
    EXPECT_EQ(utf8(messages.text(Message::UnknownOperator)), "Неизвестный оператор");
}

TEST(LanguageFile, KeysInAnyAsciiCaseHostileTextsAndNoWriteBack) {
    MemoryFolder folder;
    // Windows-1251 bytes, empty lines and no final line break: the file must stay byte for byte.
    const std::string bytes =
        "[messages]\r\n\r\n\r\nlang05=New \\n script\r\nLANG21=%s%s%d%n %x\r\n"
        "Lang57=ignored\r\nLang7=not two digits\r\nLang06=\xCF\xF0\xE8\xE2\xE5\xF2";
    const Text path = folder.write("Vantor.lng", bytes);
    MessageTable messages;
    LanguageFile(path, folder.fs).ApplyLanguage(messages);
    EXPECT_EQ(utf8(messages.text(Message::NewScriptCaption)), "New \n script");
    EXPECT_EQ(utf8(messages.text(Message::NewScriptPrompt)), "Привет");
    EXPECT_EQ(utf8(messages.text(Message::Untitled)), "Без имени");
    EXPECT_EQ(utf8(messages.format(Message::ConfirmDeleteScript, {U"x"})), "x%s%d%n %x");
    EXPECT_EQ(folder.read("Vantor.lng"), bytes);
}

TEST(LanguageFile, TipsAndWindowSections) {
    MemoryFolder folder;
    const Text path = folder.write("Vantor.lng", "[Tips]\r\n"
                                                 "Tip1=First\\nline two\r\n"
                                                 "tip39=Last\r\n"
                                                 "Tip" +
                                                     std::to_string(LanguageFile::kTipCount + 1) +
                                                     "=out of range\r\n"
                                                     "[Form1]\r\n"
                                                     "Form1=Main window\r\n"
                                                     "Label5=Line one\\nLine two\r\n"
                                                     "Button2=GO\\n!\r\n"
                                                     "Button2_h=\r\n"
                                                     "sortb_0=By nothing\r\n"
                                                     "sortb_2=By size\r\n"
                                                     "LABEL5=second Label5 loses\r\n"
                                                     "[Form2]\r\n"
                                                     "Form2=Editor\r\n");
    LanguageFile language(path, folder.fs);
    EXPECT_EQ(utf8(language.tip(1).value_or(U"<none>")), "First\nline two");
    EXPECT_EQ(utf8(language.tip(39).value_or(U"<none>")), "Last");
    EXPECT_FALSE(language.tip(2));
    EXPECT_FALSE(language.tip(LanguageFile::kTipCount + 1));
    EXPECT_FALSE(language.tip(0));

    const LanguageSection form1 = language.section(U"form1");
    EXPECT_EQ(form1.entries().size(), 6u);
    EXPECT_EQ(utf8(form1.valueOr(U"Form1", U"old")), "Main window");
    // A label takes its caption with line breaks, a push button as written.
    EXPECT_EQ(utf8(form1.valueWithBreaks(U"label5").value_or(U"")), "Line one\nLine two");
    EXPECT_EQ(utf8(form1.value(U"Button2").value_or(U"")), "GO\\n!");
    // An empty hint is a value (it switches the hint off); a missing one is not.
    EXPECT_EQ(form1.value(U"Button2_h"), Text());
    EXPECT_FALSE(form1.value(U"Label5_h"));
    // A list with keys for items 0 and 2 only keeps item 1.
    EXPECT_EQ(utf8(form1.valueOr(U"sortb_0", U"Без сортировки")), "By nothing");
    EXPECT_EQ(utf8(form1.valueOr(U"sortb_1", U"По имени")), "По имени");
    EXPECT_EQ(utf8(form1.valueOr(U"sortb_2", U"По размеру")), "By size");
    EXPECT_FALSE(form1.value(U"Form2"));
    EXPECT_TRUE(language.section(U"Form9").empty());
}

} // namespace
} // namespace vantor
