#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::EngineFixture;
using test::PromptRecord;

using Names = std::vector<Text>;

std::vector<Text> inputPrompts(const EngineFixture& f) {
    std::vector<Text> prompts;
    for (const auto& r : f.prompter.records) {
        if (r.kind == PromptRecord::Kind::Input) {
            EXPECT_EQ(r.caption, U"Ввод значения");
            prompts.push_back(r.text);
        }
    }
    return prompts;
}

TEST(InputOperator, AskedOnceOrForEveryFile) {
    EngineFixture once;
    once.prompter.inputAnswers = {U"Queen"};
    once.compile({U"Input      [Name]: Artist of %name%?|artist|1",
                  U"Add        [Name]: %$artist% - %name%"});
    EXPECT_EQ(once.runAll({U"a.mp3", U"b.mp3", U"c.mp3"}),
              (Names{U"Queen - a.mp3", U"Queen - b.mp3", U"Queen - c.mp3"}));
    EXPECT_EQ(inputPrompts(once), (Names{U"Artist of a?"}));

    EngineFixture every;
    every.prompter.inputAnswers = {U"1", U"2", U"3"};
    every.compile({U"Input      [Name]: Number for %name%|n|0", U"Add        [Name]: %$n%"});
    EXPECT_EQ(every.runAll({U"a.t", U"b.t", U"c.t"}), (Names{U"1.t", U"2.t", U"3.t"}));
    EXPECT_EQ(inputPrompts(every), (Names{U"Number for a", U"Number for b", U"Number for c"}));
}

TEST(InputOperator, CancelOnTheThirdFileStopsTheRun) {
    EngineFixture f;
    f.prompter.inputAnswers = {U"x", U"y", std::nullopt};
    f.compile({U"Input      [Name]: ?|v|0", U"Add        [Name]: %$v%"});
    EXPECT_EQ(f.runAll({U"a.t", U"b.t", U"c.t", U"d.t"}), (Names{U"x.t", U"y.t", U"%stop%.%now%"}));
    EXPECT_EQ(inputPrompts(f).size(), 3u);
}

TEST(InputOperator, AVariableSetByAnotherOperatorIsNotAsked) {
    EngineFixture f;
    f.compile({U"Add        [Var ]: %$artist%=Preset", U"Input      [Name]: ?|ARTIST|0",
               U"Add        [Name]: %$artist%"});
    EXPECT_EQ(f.runAll({U"a.t", U"b.t"}), (Names{U"Preset.t", U"Preset.t"}));
    EXPECT_TRUE(f.prompter.records.empty());
}

TEST(InputOperator, TakesItsFirstFieldWholeWithAnyTarget) {
    EngineFixture f;
    f.prompter.inputAnswers = {U"typed"};
    f.state.SetVariable(U"x", U"X", false);
    f.compile({U"Input      [Var ]: %$x%=abc|v|1"});
    EXPECT_EQ(f.run(U"a.t"), U"a.t"); // the input operator never touches the name
    EXPECT_EQ(inputPrompts(f), (Names{U"X=abc"}));
    EXPECT_EQ(f.state.GetVariable(U"v", U"-"), U"typed");
    EXPECT_EQ(f.state.GetVariable(U"x", U"-"), U"X");
}

TEST(InputOperator, AFullVariableTableLosesTheValueAndAsksAgain) {
    EngineFixture f;
    for (int i = 0; i < 60; ++i) {
        f.state.SetVariable(U"v" + toText(i), U"", false);
    }
    f.prompter.inputAnswers = {U"first", U"second"};
    f.compile({U"Input      [Name]: ?|extra|1", U"Add        [Name]: [%$extra%]"});
    EXPECT_EQ(f.runAll({U"a.t", U"b.t"}), (Names{U"[].t", U"[].t"}));
    EXPECT_EQ(inputPrompts(f).size(), 2u);
    const auto shownMessages = f.prompter.messages();
    ASSERT_EQ(shownMessages.size(), 2u);
    EXPECT_EQ(shownMessages[0],
              U"Можно задавать только 60 переменных! Текущий запрос будет игнорирован.");
}

} // namespace
} // namespace vantor
