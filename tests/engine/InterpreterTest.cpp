#include "ScriptFixture.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::ScriptFixture;
using test::u8;

TEST(SplitName, AtTheLastDotOrColon) {
    struct Case {
        const char32_t* text;
        const char32_t* name;
        const char32_t* extension;
    };
    const Case cases[] = {{U"Report.final.txt", U"Report.final", U"txt"},
                          {U"README.", U"README", U""},
                          {U"README", U"README", U""},
                          {U"a:b.c:d", U"a:b.c", U"d"},
                          {U".profile", U"", U"profile"},
                          {U"", U"", U""}};
    for (const auto& c : cases) {
        Text name;
        Text ext;
        OperatorRun::splitName(c.text, name, ext);
        EXPECT_EQ(name, c.name) << u8(c.text);
        EXPECT_EQ(ext, c.extension) << u8(c.text);
    }
}

TEST(RunScript, TargetRulesOfTheCaseOperators) {
    struct Case {
        const char32_t* line;
        const char32_t* file;
        const char32_t* result;
    };
    const Case cases[] = {
        {U"RegUp      [All ]: ", U"a.b", U"A.B"},
        {U"RegUp      [Name]: ", U"a.b", U"A.b"},
        {U"RegUp      [Ext ]: ", U"a.b", U"a.B"},
        {U"RegUp      [All ]: ", U"README.", U"README."},
        {U"RegDown    [All ]: ", U"My_Photo.JPG", U"my_photo.jpg"},
        {U"Capitalize [All ]: |1", U"photo.jpg", U"Photo.Jpg"},
        {U"RegShablon [All ]: ssCsC", U"abc.def", U"abC.Def"},
        // A variable target without a "%$" reference does nothing at all.
        {U"RegUp      [Var ]: abc", U"name.txt", U"name.txt"},
    };
    for (const auto& c : cases) {
        ScriptFixture h;
        EXPECT_EQ(h.run(Text(c.line), c.file), c.result) << u8(c.line) << " on " << u8(c.file);
    }
}

// A case change of the whole name splits it again at its last dot: an extension that an earlier
// line gave a dot leaves part of itself to the name part, which a later line then sees.
TEST(RunScript, ACaseChangeOfTheWholeNameSplitsItAgain) {
    ScriptFixture h;
    const std::vector<Text> lower = {U"Add        [Ext ]: X.Y", U"RegDown    [All ]: ",
                                     U"RegUp      [Name]: "};
    EXPECT_EQ(h.run(lower, U"Abc.png"), U"ABC.X.y");
    const std::vector<Text> upper = {U"Add        [Ext ]: x:y", U"RegUp      [All ]: ",
                                     U"RegDown    [Name]: "};
    EXPECT_EQ(h.run(upper, U"abc.png"), U"abc.x.Y"); // (the colon parted them)
    // Without a dot in the extension, each part keeps its own.
    const std::vector<Text> plain = {U"RegDown    [All ]: ", U"RegUp      [Ext ]: "};
    EXPECT_EQ(h.run(plain, U"My.Photo.JPG"), U"my.photo.JPG");
}

TEST(RunScript, FinalCleanUpTurnsUnsafeCharactersIntoBlanks) {
    ScriptFixture h;
    // printquote decodes %3F to "?", %0A to a line feed, %22 to a double quote.
    EXPECT_EQ(h.run(U"PrintQuote [Name]: ", U"a%3Fb%0Ac%22d%7C%2A%3C%3E%5C%2F.txt"),
              U"a b c d      .txt");
    // A ":" reaching the end is cleaned too.
    EXPECT_EQ(h.run(U"PrintQuote [Ext ]: ", U"a.b%3Ac"), U"a.b c");
    // An extension that is one unsafe character is a blank once cleaned: no extension at all.
    EXPECT_EQ(h.run(U"PrintQuote [Ext ]: ", U"a.%3F"), U"a.");
    EXPECT_EQ(h.run(U"PrintQuote [Ext ]: ", U"a.%3F%3F"), U"a.  ");
}

TEST(RunScript, VariableTargetWorksOnTheVariableAndRestoresTheName) {
    ScriptFixture h;
    h.state.SetVariable(U"x", U"hello", false);
    const std::vector<Text> script = {U"RegUp      [Var ]: %$x%", U"Capitalize [Var ]: %$Y%=|1"};
    EXPECT_EQ(h.run(script, U"name.txt"), U"name.txt");
    EXPECT_EQ(h.state.GetVariable(U"x", U"-"), U"HELLO");
    EXPECT_EQ(h.state.GetVariable(U"y", U"-"), U""); // created from nothing, capitalized
    EXPECT_FALSE(h.state.AskFlag(U"y"));
    // The caller's compiled array keeps its parameter 1.
    MessageTable messages;
    test::ScriptedPrompter prompter;
    const std::vector<Text> lines = {U"RegUp      [Var ]: %$x%=abc"};
    const auto compiled = CompileScript(lines, messages, prompter);
    h.interpreter.RunScript(U"n.t", compiled.records, h.sourceFolder, h.destFolder, false);
    EXPECT_EQ(compiled.records[0].params[0], U"%$x%=abc");
    // The next file starts from the compiled parameters again, not from what the last one left.
    h.state.SetVariable(U"x", U"again", false);
    h.interpreter.RunScript(U"m.t", compiled.records, h.sourceFolder, h.destFolder, false);
    EXPECT_EQ(h.state.GetVariable(U"x", U"-"), U"AGAIN");
}

TEST(RunScript, MalformedVariableReferences) {
    struct Case {
        const char32_t* param;
        const char32_t* variable; // the variable that ends up holding "" or nullptr for none
    };
    // "%$" + name: the character before "=" (or the last one) is dropped as the closing "%".
    const Case cases[] = {{U"%$x%=", U"x"},    {U"%$abc%", U"abc"}, {U"%$ab", U"a"},
                          {U"%$=zz", nullptr}, {U"%$", nullptr},    {U"$x%", nullptr}};
    for (const auto& c : cases) {
        ScriptFixture h;
        Text line = U"RegUp      [Var ]: ";
        line += c.param;
        EXPECT_EQ(h.run(line, U"keep.me"), U"keep.me") << u8(c.param);
        if (c.variable != nullptr) {
            EXPECT_TRUE(h.state.FindVariable(c.variable).has_value()) << u8(c.param);
            EXPECT_EQ(h.state.variableCount(), 1u) << u8(c.param);
        } else {
            EXPECT_EQ(h.state.variableCount(), 0u) << u8(c.param);
        }
    }
}

TEST(RunScript, TheSixtyFirstVariableIsRefusedWithMessage30) {
    ScriptFixture h;
    std::vector<Text> lines;
    for (int i = 1; i <= 61; ++i) {
        lines.push_back(U"RegUp      [Var ]: %$v" + toText(i) + U"%");
    }
    EXPECT_EQ(h.run(lines, U"name.txt"), U"name.txt");
    EXPECT_EQ(h.state.variableCount(), 60u);
    EXPECT_TRUE(h.state.FindVariable(U"v60").has_value());
    EXPECT_FALSE(h.state.FindVariable(U"v61").has_value());
    ASSERT_EQ(h.prompter.messages().size(), 1u);
    EXPECT_EQ(h.prompter.records[0].messageKind, MessageKind::Warning);
    EXPECT_EQ(h.prompter.messages()[0],
              U"Можно задавать только 60 переменных! Текущий запрос будет игнорирован.");
}

TEST(RunState, VariablesAndReset) {
    RunState state;
    EXPECT_EQ(state.SetVariable(U"", U"v", true), RunState::SetResult::EmptyName);
    EXPECT_EQ(state.SetVariable(U"Artist", U"A", true), RunState::SetResult::Stored);
    EXPECT_EQ(state.SetVariable(U"ARTIST", U"B", false), RunState::SetResult::Stored);
    EXPECT_EQ(state.GetVariable(U"artist", U"none"), U"B");
    EXPECT_TRUE(state.AskFlag(U"artist")); // an existing variable keeps its ask flag
    EXPECT_TRUE(state.AskFlag(U"missing"));
    EXPECT_EQ(state.variable(0).name, U"artist");
    state.counterValue = 7;
    state.counterLetters = U"AB";
    state.restartPerFolder = true;
    state.folderNumber = 3;
    state.ResetRunState();
    EXPECT_EQ(state.variableCount(), 0u);
    EXPECT_EQ(state.GetVariable(U"artist", U"none"), U"none");
    EXPECT_EQ(state.counterValue, -1);
    EXPECT_EQ(state.counterLetters, U"-1");
    EXPECT_FALSE(state.restartPerFolder);
    EXPECT_EQ(state.folderNumber, 3);
}

} // namespace
} // namespace vantor
