#include "ScriptFixture.h"
#include "engine/CompiledPatterns.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vantor {
namespace {

using test::ScriptFixture;
using test::u8;

struct RegexCase {
    const char32_t* line;
    const char32_t* file;
    const char32_t* result;
};

TEST(RegexpOperator, ReplacesEveryMatch) {
    const RegexCase cases[] = {
        {U"RegExp     [Name]: (\\d+)-(\\d+)|$2-$1", U"12-345.txt", U"345-12.txt"},
        {U"RegExp     [Name]: a|b", U"AaA.txt", U"AbA.txt"},
        {U"RegExp     [Name]: (?i)a|b", U"AaA.txt", U"bbb.txt"},
        {U"RegExp     [Name]: (a)|\\$1", U"xa.txt", U"x$1.txt"},
        {U"RegExp     [Name]: (a)|${1}0", U"xa.txt", U"xa0.txt"},
        {U"RegExp     [Name]: (a)|$10", U"xa.txt", U"x.txt"}, // group 10 does not exist
        {U"RegExp     [Name]: (a)|[$&][${&}]", U"xa.txt", U"x[a][a].txt"},
        {U"RegExp     [Name]: (a)|$x\\\\", U"xa.txt", U"x$x .txt"}, // "\\" gives "\", cleaned
        {U"RegExp     [Name]: (a)|${x}", U"xa.txt", U"x${x}.txt"},
        {U"RegExp     [Name]: (a)(b)?|[$2]", U"ac.txt", U"[]c.txt"}, // unmatched group
        {U"RegExp     [All ]: \\.|_", U"a.b", U"a_b."},
        {U"RegExp     [Ext ]: ^jpe?g$|jpg", U"a.jpeg", U"a.jpg"},
        {U"RegExp     [Name]: x*|-", U"ab.t", U"-a-b-.t"}, // empty matches step on
        {U"RegExp     [Name]: ^|+", U"ab.t", U"+ab.t"},
        {U"RegExp     [Name]: [а-я]+|ru", U"Лёд и ёж.t", U"Лru ru ru.t"},
        {U"RegExp     [Name]: [А-Я]|X", U"ЁЖ.t", U"XX.t"},
        {U"RegExp     [Name]: a.b|X", U"a\nb.t", U"X.t"}, // "." matches a line break
        {U"RegExp     [Name]: b$|X", U"abb.t", U"abX.t"},
        {U"RegExp     [Name]: (?#note)\\x41|b", U"xAx.t", U"xbx.t"},
        {U"RegExp     [Name]: a{2,}?|X", U"aaaa.t", U"XX.t"},
        {U"RegExp     [Var ]: %$v%=(.)|[$1]", U"ab.t", U"ab.t"},
    };
    for (const auto& c : cases) {
        ScriptFixture h;
        EXPECT_EQ(h.run(Text(c.line), c.file), c.result) << u8(c.line) << " on " << u8(c.file);
        EXPECT_TRUE(h.prompter.records.empty()) << u8(c.line);
    }
}

TEST(RegexpOperator, WorksOnAVariable) {
    ScriptFixture h;
    h.state.SetVariable(U"v", U"ab", false);
    EXPECT_EQ(h.run(U"RegExp     [Var ]: %$v%=(.)|<$1>", U"name.t"), U"name.t");
    // A variable is not a file name: it keeps "<" and ">".
    EXPECT_EQ(h.state.GetVariable(U"v", {}), U"<a><b>");
}

TEST(RegexpOperator, RawByteCharactersInNamesAreMatchedAroundAndKept) {
    ScriptFixture h;
    const Text name = Text{U'a', char32_t{0xDCE9}, U'b'} + U".t";
    EXPECT_EQ(h.run(U"RegExp     [Name]: b|c", name), (Text{U'a', char32_t{0xDCE9}, U'c'} + U".t"));
    EXPECT_EQ(h.run(U"RegExp     [Name]: a.c|X", Text{U'a', char32_t{0xDCE9}, U'c'} + U".t"),
              U"X.t");
}

TEST(RegexpOperator, ErrorsStopTheScriptWithMessage49) {
    const char32_t* lines[] = {U"RegExp     [Name]: (ab|x", U"RegExp     [Name]: [a-|x",
                               U"RegExp     [Name]: |x"};
    for (const char32_t* line : lines) {
        ScriptFixture h;
        const std::vector<Text> script = {Text(line), U"RegUp      [Name]: "};
        EXPECT_EQ(h.run(script, U"abc.txt"), U"%stop%.%now%") << u8(line);
        const auto messages = h.prompter.messages();
        ASSERT_EQ(messages.size(), 1u) << u8(line);
        EXPECT_EQ(h.prompter.records[0].messageKind, MessageKind::Information);
        const Text& text = messages[0];
        ASSERT_GT(text.size(), 18u);
        EXPECT_EQ(text.substr(0, 15), U"Ошибка RegExp: ") << u8(text);
        EXPECT_EQ(text.back(), U'"');
        EXPECT_GT(text.size(), 18u) << "the engine's own text is shown: " << u8(text);
    }
}

// The expression of a line is compiled once for a run, so one interpreter runs it over file
// after file; an engine is kept only while its line keeps the same expression.
TEST(RegexpOperator, OneRunCompilesEachLineOnceAndFollowsAChangedScript) {
    CompiledPatterns patterns;
    RegexEngine& first = patterns.engineFor(0, U"(a)");
    EXPECT_EQ(&patterns.engineFor(0, U"(a)"), &first);
    EXPECT_NE(&patterns.engineFor(1, U"(a)"), &first);
    RegexEngine& changed = patterns.engineFor(0, U"b+");
    const auto match = changed.search(U"abba", 0);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->whole().position, 1u);
    EXPECT_EQ(match->whole().length, 2u);

    ScriptFixture h;
    h.compile({U"RegExp     [Name]: (\\d+)-(\\d+)|$2-$1", U"RegExp     [Ext ]: ^t(x)t$|$1"});
    EXPECT_EQ(h.runAll({U"1-2.txt", U"34-5.txt", U"no.txt", U"6-78.tat"}),
              (std::vector<Text>{U"2-1.x", U"5-34.x", U"no.x", U"78-6.tat"}));
    h.compile({U"RegExp     [Name]: (\\d+)|[$1]", U"RegExp     [Ext ]: ^t(x)t$|$1"});
    EXPECT_EQ(h.runAll({U"1-2.txt"}), (std::vector<Text>{U"[1]-[2].x"}));

    // An expression that does not compile stops every file that reaches it, with its message.
    h.compile({U"RegExp     [Name]: (ab|x"});
    EXPECT_EQ(h.runAll({U"a.t"}), (std::vector<Text>{U"%stop%.%now%"}));
    EXPECT_EQ(h.runAll({U"b.t"}), (std::vector<Text>{U"%stop%.%now%"}));
    EXPECT_EQ(h.prompter.messages().size(), 2u);
}

TEST(RegexpOperator, CatastrophicBacktrackingEndsWithAnErrorInsteadOfHanging) {
    ScriptFixture h;
    const Text name = Text(250, U'a') + U"!.t";
    EXPECT_EQ(h.run(U"RegExp     [Name]: (a+)+$|x", name), U"%stop%.%now%");
    ASSERT_EQ(h.prompter.messages().size(), 1u);
}

} // namespace
} // namespace vantor
