#include "ScriptFixture.h"
#include "engine/OperatorTable.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::ScriptedPrompter;
using test::u8;

struct LineCase {
    const char32_t* line;
    std::uint8_t code;
    std::uint8_t target;
    std::array<const char32_t*, 4> params;
};

TEST(CompileLine, ReadsFixedColumns) {
    const LineCase cases[] = {
        {U"RegDown    [All ]: ", 0, 0, {U"", U"", U"", U""}},
        {U" REGUP     [NAME]: ", 1, 1, {U"", U"", U"", U""}},
        // Two leading blanks push "[" into column 13: the target word reads "[NAM".
        {U"  REGUP     [NAME]: ", 1, 0, {U" ", U"", U"", U""}},
        {U"Replace    [Name]: _| ", 10, 1, {U"_", U" ", U"", U""}},
        {U"Counter123 [Name]: 1|%fcount%|3|%name% %count%",
         11,
         1,
         {U"1", U"%fcount%", U"3", U"%name% %count%"}},
        {U"Delete     [Name]: 1|3", 8, 1, {U"1", U"3", U"", U""}},
        {U"Replace    [All ]: a||b", 10, 0, {U"a", U"", U"b", U""}},
        {U"DelMP3tag  [Name]", 26, 1, {U"", U"", U"", U""}},
        {U"Add        [Ext ]: jpg", 7, 2, {U"jpg", U"", U"", U""}},
        {U"Add        [ext]: jpg", 7, 0, {U"pg", U"", U"", U""}}, // "ext]" is no target word
        {U"Add        [Ext", 7, 0, {U"", U"", U"", U""}},         // line ends in column 15
        {U"Add        [VAR ]: %$x%=a", 7, 3, {U"%$x%=a", U"", U"", U""}},
        {U"Add        XName!!!abc", 7, 1, {U"abc", U"", U"", U""}}, // columns 12, 17-19 unread
        {U"onnameexis [Name]: %name%(%cnt%)", 13, 1, {U"%name%(%cnt%)", U"", U"", U""}},
        {U"UTF8       [Name]: ", 31, 1, {U"", U"", U"", U""}},
        {U"Input      [Var ]: Prompt|v|1", 16, 3, {U"Prompt", U"v", U"1", U""}},
        // More than four fields: the text after the fourth "|" is ignored.
        {U"Counter123 [Name]: 1|2|3|4|5|6", 11, 1, {U"1", U"2", U"3", U"4"}},
        {U"Add        [Name]: |||", 7, 1, {U"", U"", U"", U""}},
    };
    for (const auto& c : cases) {
        CompiledOperator record;
        record.params = {U"stale", U"stale", U"stale", U"stale"};
        ASSERT_TRUE(CompileLine(c.line, record)) << u8(c.line);
        EXPECT_EQ(record.code, c.code) << u8(c.line);
        EXPECT_EQ(record.target, c.target) << u8(c.line);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(record.params[i], c.params[i]) << u8(c.line) << " field " << i + 1;
        }
    }
}

TEST(CompileLine, EveryKeywordOfTheTableIsKnownInAnyCase) {
    for (std::uint8_t code = 0; code < kOperatorCount; ++code) {
        const auto& info = operatorInfo(static_cast<OperatorKind>(code));
        Text keyword = info.keyword;
        Text line = keyword;
        line.resize(11, U' ');
        line += U"[Name]: ";
        CompiledOperator record;
        ASSERT_TRUE(CompileLine(line, record)) << u8(line);
        EXPECT_EQ(record.code, code);
        Text upper = line;
        for (auto& ch : upper) {
            ch = asciiUpper(ch);
        }
        ASSERT_TRUE(CompileLine(upper, record)) << u8(upper);
        EXPECT_EQ(record.code, code);
    }
}

TEST(CompileLine, UnknownKeywordsFail) {
    const char32_t* bad[] = {U"",
                             U"   ",
                             U"Foo        [All ]: x",
                             U"Reg Down   [All ]: ",
                             U"RegDownX   [All ]: ",
                             U"регдаун    [All ]: ",
                             U"onnameexist[Name]: "};
    for (const char32_t* line : bad) {
        CompiledOperator record;
        EXPECT_FALSE(CompileLine(line, record)) << u8(line);
    }
}

TEST(CompileScript, AFailedLineMarksTheFirstRecordAndReportsItsZeroBasedIndex) {
    MessageTable messages;
    ScriptedPrompter prompter;
    const std::vector<Text> lines = {U"RegUp      [Name]: ", U"Foo        [All ]: x",
                                     U"RegDown    [Name]: "};
    const CompiledScript script = CompileScript(lines, messages, prompter);
    EXPECT_FALSE(script.runnable());
    EXPECT_EQ(script.failedLine, std::optional<std::size_t>(1));
    EXPECT_EQ(script.records[0].code, kCompileFailed);
    EXPECT_EQ(script.records[2].code, 0); // never looked at
    ASSERT_EQ(prompter.records.size(), 1u);
    EXPECT_EQ(prompter.records[0].messageKind, MessageKind::Information);
    EXPECT_EQ(prompter.records[0].text, U"Ошибка в строке 1: Неизвестный оператор");
}

TEST(CompileScript, EmptyLineFailsAndEmptyScriptIsNotRunnable) {
    MessageTable messages;
    ScriptedPrompter prompter;
    const std::vector<Text> lines = {U""};
    auto script = CompileScript(lines, messages, prompter);
    EXPECT_EQ(script.failedLine, std::optional<std::size_t>(0));
    EXPECT_EQ(prompter.messages().back(), U"Ошибка в строке 0: Неизвестный оператор");

    ScriptedPrompter quiet;
    script = CompileScript(std::vector<Text>{}, messages, quiet);
    EXPECT_FALSE(script.runnable());
    EXPECT_FALSE(script.failedLine.has_value());
    EXPECT_TRUE(quiet.records.empty());
}

TEST(CompileScript, MessagesComeFromTheTable) {
    MessageTable messages;
    messages.set(Message::ErrorInLine, U"Error in line %d: %s");
    messages.set(Message::UnknownOperator, U"Unknown operator");
    ScriptedPrompter prompter;
    const std::vector<Text> lines = {U"RegUp      [Name]: ", U"RegUp      [Name]: ", U"x"};
    CompileScript(lines, messages, prompter);
    EXPECT_EQ(prompter.messages().back(), U"Error in line 2: Unknown operator");
}

} // namespace
} // namespace vantor
