#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::EngineFixture;
using test::shown;

using Names = std::vector<Text>;

struct CounterCase {
    std::vector<Text> script;
    Names files;
    Names results;
};

TEST(CounterOperators, NumberTheFilesOfARun) {
    const CounterCase cases[] = {
        {{U"Counter123 [Name]: 1|%fcount%|3|%name%_%count%"},
         {U"a.t", U"b.t", U"c.t"},
         {U"a_001.t", U"b_002.t", U"c_003.t"}},
        {{U"Counter123 [Name]: 1|3|1|%count%"},
         {U"a.t", U"b.t", U"c.t", U"d.t", U"e.t"},
         {U"1.t", U"2.t", U"3.t", U"1.t", U"2.t"}},
        {{U"Counter123 [Name]: 5|3|2|%name%-%count%"},
         {U"x.t", U"x.t", U"x.t", U"x.t"},
         {U"x-05.t", U"x-04.t", U"x-03.t", U"x-05.t"}},
        {{U"Counter123 [Ext ]: 1||3|%count%"}, {U"a.t", U"b"}, {U"a.001", U"b.002"}},
        {{U"CounterABC [Name]: a||2|%count%"},
         {U"a.t", U"b.t", U"c.t"},
         {U"AA.t", U"AB.t", U"AC.t"}},
        {{U"CounterABC [Name]: az||2|%count%_%name%"}, {U"a.t", U"b.t"}, {U"AZ_a.t", U"BA_b.t"}},
        {{U"CounterABC [Name]: y||1|%count%"},
         {U"a.t", U"b.t", U"c.t", U"d.t"},
         {U"Y.t", U"Z.t", U"A.t", U"B.t"}},
        // Two uses in one template step twice; the right-hand one is expanded first.
        {{U"Counter123 [Name]: 1||1|%count%+%count%"}, {U"a.t", U"b.t"}, {U"2+1.t", U"4+3.t"}},
        // Targets "All " and "Var " change nothing (and the variable keeps its value).
        {{U"Counter123 [All ]: 1||1|%count%", U"Counter123 [Var ]: %$v%=1||1|%count%"},
         {U"a.t"},
         {U"a.t"}},
        // A counter used by add, which has no start value of its own: 0, 1, ...
        {{U"Add        [Name]: %name%_%count%"}, {U"a.t", U"b.t"}, {U"a_0.t", U"b_1.t"}},
        // A started counter continues in another operator's template.
        {{U"Counter123 [Name]: 7||1|%count%", U"Add        [Name]: %name%_%count%"},
         {U"a.t", U"b.t"},
         {U"7_8.t", U"9_10.t"}},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        f.compile(c.script);
        EXPECT_EQ(f.runAll(c.files), c.results) << shown(c.script);
    }
}

TEST(CounterOperators, FcountRestartsInEveryFolder) {
    EngineFixture f;
    f.compile({U"Counter123 [Name]: %dirnum%00|%fcount%|1|%count%"});
    EXPECT_EQ(f.runAll({U"a.t", U"b.t"}), (Names{U"100.t", U"101.t"}));
    f.nextFolder();
    EXPECT_EQ(f.runAll({U"a.t", U"b.t"}), (Names{U"200.t", U"201.t"}));

    // Without %fcount% the numbering runs on across folders.
    EngineFixture g;
    g.compile({U"Counter123 [Name]: 1|9|1|%count%"});
    EXPECT_EQ(g.runAll({U"a.t", U"b.t"}), (Names{U"1.t", U"2.t"}));
    g.nextFolder();
    EXPECT_EQ(g.run(U"c.t"), U"3.t");

    // A new run starts again.
    g.state.ResetRunState();
    EXPECT_EQ(g.run(U"c.t"), U"1.t");
}

TEST(CounterOperators, CounterKindComesFromTheLastCounterOfTheFile) {
    struct Case {
        std::vector<Text> script;
        Names results;
    };
    // The replacement's %count% reads the replace operator's own parameters: start "txt" gives
    // 0 for digits and "TXT" for letters.
    const Case cases[] = {
        {{U"Replace    [Ext ]: txt|%count%"}, {U"f.0", U"g.1"}},
        {{U"CounterABC [All ]: a||1|", U"Replace    [Ext ]: txt|%count%"}, {U"f.TXT", U"g.TXU"}},
        {{U"Counter123 [All ]: a||1|", U"Replace    [Ext ]: txt|%count%"}, {U"f.0", U"g.1"}},
        // Every file starts with digits again.
        {{U"Replace    [Ext ]: txt|%count%", U"CounterABC [All ]: a||1|"}, {U"f.0", U"g.1"}},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        f.compile(c.script);
        EXPECT_EQ(f.runAll({U"f.txt", U"g.txt"}), c.results) << shown(c.script);
    }
}

} // namespace
} // namespace vantor
