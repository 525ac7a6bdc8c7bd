#include "TemplateFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantor {
namespace {

using test::TemplateFixture;
using test::u8;

struct CounterCase {
    std::array<const char32_t*, 3> params; // start, end, width of the running operator
    bool digits;
    std::vector<const char32_t*> values; // successive expansions of "%count%"
};

TEST(CountMacro, SuccessiveValues) {
    const CounterCase cases[] = {
        {{U"1", U"3", U"1"}, true, {U"1", U"2", U"3", U"1", U"2", U"3", U"1"}},
        {{U"5", U"3", U"2"}, true, {U"05", U"04", U"03", U"05"}}, // counting down
        {{U"-5", U"-3", U"3"}, true, {U"0-5", U"0-4", U"0-3", U"0-5"}},
        {{U"1", U"%fcount%", U"3"}, true, {U"001", U"002", U"003", U"004"}},
        {{U"8", U"", U"0"}, true, {U"8", U"9", U"10"}}, // no end: runs on
        {{U"x", U"y", U"z"}, true, {U"0", U"1", U"2"}}, // start 0, end the largest, width 1
        // The start value is expanded; the step reads it as a plain integer ("%dirnum%" is 0).
        {{U"%dirnum%", U"", U"1"}, true, {U"12", U"13"}},
        {{U"2147483647", U"", U"1"}, true, {U"2147483647", U"2147483647"}},
        {{U"2147483646", U"%fcount%", U"1"},
         true,
         {U"2147483646", U"2147483647", U"-2147483648"}}, // wraps under %fcount%
        // Letters: the start upper-cased and padded with "A", then stepped like an odometer.
        {{U"a", U"", U"2"}, false, {U"AA", U"AB", U"AC"}},
        {{U"y", U"", U"1"}, false, {U"Y", U"Z", U"A", U"B"}},
        {{U"az", U"", U"2"}, false, {U"AZ", U"BA", U"BB"}},
        {{U"zz", U"", U"1"}, false, {U"ZZ", U"AA"}},
        {{U"b", U"", U"3"}, false, {U"AAB", U"AAC"}},
        {{U"", U"", U"0"}, false, {U"A", U"B"}},
        {{U"%name%", U"", U"1"}, false, {U"HOLIDAY", U"HOLIDAZ", U"HOLIDBA"}},
    };
    for (const auto& c : cases) {
        TemplateFixture f;
        f.params = {c.params[0], c.params[1], c.params[2], U""};
        f.digits = c.digits;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(f.expand(U"[%count%]"), Text(U"[") + c.values[i] + U"]")
                << u8(c.params[0]) << "|" << u8(c.params[1]) << "|" << u8(c.params[2]) << " use "
                << i + 1;
        }
    }
}

TEST(CountMacro, RestartFlagFollowsTheRunningOperator) {
    TemplateFixture f;
    f.params = {U"1", U"%fcount%", U"1", U""};
    f.expand(U"%count%");
    EXPECT_TRUE(f.state.restartPerFolder);
    f.params = {U"1", U"%FCOUNT%", U"1", U""}; // only the exact text counts
    f.expand(U"%count%");
    EXPECT_FALSE(f.state.restartPerFolder);
    // A template without %count% leaves the counter state alone.
    f.params = {U"1", U"%fcount%", U"1", U""};
    f.expand(U"%name%");
    EXPECT_FALSE(f.state.restartPerFolder);
    EXPECT_EQ(f.state.counterValue, 3);
}

TEST(CountMacro, TwoUsesInOneTemplateCountRightToLeft) {
    TemplateFixture f;
    f.params = {U"1", U"", U"1", U""};
    EXPECT_EQ(f.expand(U"%count%-%COUNT%"), U"2-1");
}

TEST(CountMacro, DigitsAndLettersKeepTheirOwnState) {
    TemplateFixture f;
    f.params = {U"1", U"", U"1", U""};
    EXPECT_EQ(f.expand(U"%count%"), U"1");
    f.digits = false;
    f.params = {U"c", U"", U"1", U""};
    EXPECT_EQ(f.expand(U"%count%"), U"C");
    f.digits = true;
    EXPECT_EQ(f.expand(U"%count%"), U"2");
    f.digits = false;
    EXPECT_EQ(f.expand(U"%count%"), U"D");
}

TEST(CountMacro, HostileParametersEnd) {
    TemplateFixture f;
    // A start value that is the counter itself: the nesting ends and the start is 0.
    f.params = {U"%count%", U"", U"1", U""};
    EXPECT_EQ(f.expand(U"%count%"), U"0");
    EXPECT_EQ(f.expand(U"%count%"), U"1");
    // A huge width is limited to 255 characters.
    TemplateFixture g;
    g.params = {U"7", U"", U"2147483647", U""};
    const Text padded = g.expand(U"%count%");
    EXPECT_EQ(padded.size(), 255u);
    EXPECT_EQ(padded.substr(253), U"07");
    // Without the running operator's parameters: start 0, no end, width 1.
    TemplateFixture h;
    ExpansionContext context;
    context.state = &h.state;
    EXPECT_EQ(ExpandTemplate(U"%count%", context), U"0");
    EXPECT_EQ(ExpandTemplate(U"%count%", context), U"1");
}

} // namespace
} // namespace vantor
