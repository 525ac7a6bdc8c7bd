// The macro table against the expander: every example gives the text the help shows, in the
// sample situation the help describes.

#include "templates/MacroTable.h"
#include "fixtures/ScopedEnvironment.h"
#include "platform/InMemoryFileSystem.h"
#include "templates/ExpandTemplate.h"

#include <gtest/gtest.h>

#include <regex>

namespace vantor {
namespace {

// A random result stands for every result of its shape: a number for any number, a lower-case
// letter for any lower-case letter.
std::string shapeOf(const std::string& result) {
    std::string pattern;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const char c = result[i];
        if (c >= '0' && c <= '9') {
            if (i == 0 || result[i - 1] < '0' || result[i - 1] > '9') {
                pattern += "[0-9]+";
            }
        } else if (c >= 'a' && c <= 'z') {
            pattern += "[a-z]";
        } else {
            pattern += std::string("\\") + c;
        }
    }
    return pattern;
}

TEST(MacroTable, EveryExampleExpandsToItsResultInTheSampleSituation) {
    test::ScopedEnvironment environment{{"TZ", "UTC"}};
    InMemoryFileSystem fs;
    const Text folder = U"/photos/Summer/";
    ASSERT_TRUE(fs.createFolders(folder));
    ASSERT_TRUE(fs.writeFileAtomic(folder + U"Holiday.jpg", "jpeg"));
    ASSERT_TRUE(
        fs.setTimes(folder + U"Holiday.jpg", {1688200214, 0}, {1685700000, 0}, {1708463708, 0}));
    ASSERT_FALSE(macroTable().empty());
    for (const MacroInfo& macro : macroTable()) {
        RunState state;
        state.ResetRunState();
        state.seedRandom(7);
        state.folderNumber = 2;
        state.clock = [] { return std::int64_t{1710529542}; };
        state.SetVariable(U"artist", U"Queen", false);
        const std::array<Text, 4> params{U"1", U"%fcount%", U"3", U""};
        ExpansionContext context;
        context.workingText = U"Holiday";
        context.extension = U"jpg";
        context.sourceFolder = folder;
        context.initialFileName = U"Holiday.jpg";
        context.operatorParams = &params;
        context.state = &state;
        context.fs = &fs;
        const std::string got = toUtf8Lossless(ExpandTemplate(macro.example, context));
        const std::string shown = toUtf8Lossless(macro.result);
        if (macro.random) {
            EXPECT_TRUE(std::regex_match(got, std::regex(shapeOf(shown))))
                << toUtf8Lossless(macro.example) << " gives " << got;
        } else {
            EXPECT_EQ(got, shown) << toUtf8Lossless(macro.example);
        }
        EXPECT_NE(toUtf8Lossless(macro.meaning.english), "");
        EXPECT_NE(toUtf8Lossless(macro.meaning.russian), "");
    }
}

} // namespace
} // namespace vantor
