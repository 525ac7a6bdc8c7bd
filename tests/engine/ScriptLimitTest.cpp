// Scripts that would grow a name, a variable or a template's expansion without bound: each
// stops at the limit of a script's texts within a second, the file's script fails with its
// reason, and the run's state serves the next file.

#include "EngineFixture.h"
#include "fixtures/ExceptionSupport.h"
#include "templates/TextLimit.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vantor {
namespace {

using test::EngineFixture;

struct Case {
    const char* what;
    std::vector<Text> lines;
    Text name;
    std::size_t length; // the name part it gets; 0: past the limit
};

TEST(ScriptLimit, AScriptThatGrowsANamePastTheLimitFailsWithinASecond) {
    const Text everywhere = U"RegExp     [Name]: ()|%name%";
    const Text eightTimes = U"RegExp     [Name]: ^(.*)$|$1$1$1$1$1$1$1$1";
    const Text twice = U"Add        [Name]: %name%%name%";
    const Text shortName = U"abcdefghij";
    const Case cases[] = {
        {"the name at every place, twice", {everywhere, everywhere}, U"abcdefghijklmnopqrst", 0},
        {"the name at every place, three times",
         {everywhere, everywhere, everywhere},
         Text(60, U'n'),
         0},
        {"a group eight times, six times over", std::vector<Text>(6, eightTimes), shortName, 0},
        {"a group eight times, three times over", std::vector<Text>(3, eightTimes), shortName,
         5120},
        {"the name doubled by Add fifteen times", std::vector<Text>(15, twice), U"ab", 0},
        {"the name doubled by Add thirteen times", std::vector<Text>(13, twice), U"ab", 16384},
        {"each letter replaced by the name",
         {U"Replace    [Name]: a|%name%%name%", eightTimes},
         Text(100, U'a'),
         0},
        {"a substring of the name at every place",
         {U"RegExp     [Name]: (.)|%[%name%,1,200]%", U"RegExp     [Name]: (.)|%[%name%,1,200]%"},
         Text(40, U'q'),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineFixture f;
        f.compile(c.lines);
        const auto started = std::chrono::steady_clock::now();
        if (c.length == 0) {
            EXPECT_THROW_MESSAGE(
                f.run(c.name + U".t"), FileScriptError,
                testing::Eq(toUtf8Lossless(f.messages.format(
                    Message::NameTooLong, {static_cast<long long>(kMaxScriptText)}))));
        } else {
            EXPECT_EQ(f.run(c.name + U".t").size(), c.length + 2);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        // The state of the run serves the next file.
        f.compile({U"RegUp      [Name]: "});
        EXPECT_EQ(f.run(U"next.t"), U"NEXT.t");
    }
}

// A variable that doubles from file to file: the files go well until it would pass the limit,
// then each fails and the variable keeps its last value.
TEST(ScriptLimit, AVariableThatGrowsFromFileToFileStopsAtTheLimit) {
    EngineFixture f;
    f.compile({U"Add        [Var ]: %$v%=x%$v%%$v%", U"Add        [Name]: %[$v,1,3]%"});
    for (int file = 1; file <= 15; ++file) {
        EXPECT_EQ(f.run(U"a.t"), file == 1 ? U"x.t" : U"xxx.t") << file;
    }
    EXPECT_EQ(f.state.GetVariable(U"v", {}).size(), 32767u);
    for (int file = 16; file <= 18; ++file) {
        EXPECT_THROW(f.run(U"a.t"), FileScriptError) << file;
    }
    EXPECT_EQ(f.state.GetVariable(U"v", {}).size(), 32767u);
}

} // namespace
} // namespace vantor
