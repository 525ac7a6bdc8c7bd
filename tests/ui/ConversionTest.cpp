#include "models/OperatorEditorModel.h"
#include "ui/QtPrompter.h"
#include "ui/QtText.h"

#include "fixtures/ScriptedPrompter.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::utf8;

TEST(QtText, RoundTripKeepsRawBytesAndCharactersBeyondTheBasicPlane) {
    // "a", a raw byte 0xFF, Cyrillic, U+1F600 and another raw byte 0x80.
    const Text path = fromUtf8Lossless("/tmp/a\xff\xd0\xb6\xf0\x9f\x98\x80\x80.txt");
    ASSERT_EQ(path[6], 0xDCFFu);
    const QString shown = toQString(path);
    EXPECT_EQ(shown.size(), 15); // 14 characters; the emoji takes two UTF-16 units
    EXPECT_EQ(toUtf8Lossless(fromQString(shown)), "/tmp/a\xff\xd0\xb6\xf0\x9f\x98\x80\x80.txt");

    // A line edit gives the same text back, raw bytes included.
    QLineEdit edit;
    edit.setText(shown);
    EXPECT_EQ(fromQString(edit.text()), path);
}

TEST(QtFileFilter, TheScriptFilterBecomesQtsForm) {
    struct Case {
        const char32_t* filter;
        const char* expected;
    };
    const Case cases[] = {
        {U"Файлы скриптов (*.ini;*.txt)|*.ini;*.txt|Все файлы (*.*)|*.*",
         "Файлы скриптов (*.ini *.txt);;Все файлы (*)"},
        {U"Script files|*.ini; *.txt", "Script files (*.ini *.txt)"},
        {U"|*.lng", "*.lng (*.lng)"},
        {U"broken", "* (*)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qtFileFilter(c.filter).toStdString(), c.expected) << utf8(c.filter);
    }
}

TEST(OperatorLine, SplitsIntoKeywordTargetAndParameters) {
    struct Case {
        const char32_t* line;
        const char* keyword;
        const char* target;
        const char* params;
    };
    const Case cases[] = {
        {U"MpegPlus   [Name]: %artist%|1", "mpegplus", "name", "%artist%|1"},
        {U"DelMP3tag  [All ]", "delmp3tag", "all", ""},
        {U"RegDown    [Var ]: Имя", "regdown", "var", "Имя"},
        {U"Add", "add", "", ""},
    };
    for (const Case& c : cases) {
        const EditRequest parts = SplitScriptLine(c.line);
        EXPECT_EQ(utf8(parts.keyword), c.keyword) << utf8(c.line);
        EXPECT_EQ(utf8(parts.target), c.target) << utf8(c.line);
        EXPECT_EQ(utf8(parts.params), c.params) << utf8(c.line);
    }
}

} // namespace
} // namespace vantor
