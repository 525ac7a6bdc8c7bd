// The shell completions as a shell runs them: the bash function called with the words of a
// command line, fish asked for the completions of a line, the zsh function read by zsh.

#include "engine/OperatorTable.h"
#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;
using Lines = std::vector<std::string>;

const std::string kCompletions = VANTOR_SOURCE_DIR "/data/completion/";

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

Lines outputLines(const std::string& command) {
    Lines lines;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::string out;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        ::pclose(pipe);
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool installed(const char* shell) {
    return !outputLines(std::string("command -v ") + shell).empty();
}

// What the bash completion offers for the last of `words` (the word being completed), one
// entry a line, with VANTOR_HOME set to `home`.
Lines bashOffers(const std::string& home, const Lines& words) {
    TempFolder script;
    std::string text = "source " + quoted(kCompletions + "vantor") +
                       "\nexport VANTOR_HOME=" + quoted(home) + "\nCOMP_WORDS=(";
    for (const std::string& word : words) {
        text += " " + quoted(word);
    }
    text += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
            "\n_vantor\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    script.write("complete.sh", text);
    Lines offers = outputLines("bash " + quoted(script.bytes() + "complete.sh"));
    if (offers == Lines{""}) {
        offers.clear();
    }
    return offers;
}

std::string keywordOf(const OperatorInfo& info) {
    const std::string format = toUtf8Lossless(info.lineFormat);
    return format.substr(0, format.find(' '));
}

struct CompletionTest : ::testing::Test {
    TempFolder home;
    TempFolder dir;
    void SetUp() override {
        home.write("Vantor.ini",
                   "[Main]\r\nScriptVer=2.0\r\n\r\n"
                   "[Script2]\r\nName=Photos by date taken\r\nline1=RegUp      [Name]: \r\n\r\n"
                   "[Script1]\r\nName=Lower-case names\r\nline1=RegDown    [All ]: \r\n\r\n"
                   "[Month]\r\nName=not a script\r\n");
        dir.write("My Photos/a.jpg");
        dir.write("Music/b.mp3");
    }
};

TEST_F(CompletionTest, BashOffersTheOperatorKeywordsAfterLineAndOperators) {
    Lines all;
    for (const OperatorInfo& info : operatorTable()) {
        all.push_back(keywordOf(info));
    }
    EXPECT_EQ(bashOffers(home.bytes(), {"vantor", "--line", ""}), all);
    EXPECT_EQ(bashOffers(home.bytes(), {"vantor", "--operators", ""}), all);
    EXPECT_EQ(bashOffers(home.bytes(), {"vantor", "--line", "Re"}),
              (Lines{"RegDown", "RegUp", "RegShablon", "Replace", "RegExp"}));
    EXPECT_EQ(bashOffers(home.bytes(), {"vantor", "-n", "--line", "MP"}),
              (Lines{"MP3tag", "MpegAudio", "MpegPlus"}));
}

TEST_F(CompletionTest, BashOffersTheStoredScriptsByNumberWithTheirNames) {
    EXPECT_EQ(bashOffers(home.bytes(), {"vantor", ""}),
              (Lines{"1 - Lower-case names", "2 - Photos by date taken"}));
    // One script left: only its number goes into the line.
    EXPECT_EQ(bashOffers(home.bytes(), {"vantor", "2"}), (Lines{"2"}));
    EXPECT_EQ(bashOffers(home.bytes(), {"vantor", "--dry-run", "--mask", "*.jpg", "1"}),
              (Lines{"1"}));
    TempFolder empty;
    EXPECT_EQ(bashOffers(empty.bytes(), {"vantor", ""}), Lines{});
}

TEST_F(CompletionTest, BashOffersTheWordsOfEachPositionAndFoldersWhole) {
    struct Case {
        Lines words;
        Lines offers;
    };
    const std::string base = dir.bytes();
    const Case cases[] = {
        {{"vantor", "2", ""}, {"c", "m"}},
        {{"vantor", "2", "m", ""}, {"skip", "over"}},
        {{"vantor", "2", "c", "o"}, {"over"}},
        // With --line the script number is left out.
        {{"vantor", "--line", "RegUp      [Name]: ", ""}, {"c", "m"}},
        {{"vantor", "--line", "RegUp      [Name]: ", "m", ""}, {"skip", "over"}},
        {{"vantor", "2", "m", "skip", base + "My"}, {base + "My Photos"}},
        {{"vantor", "2", "m", "skip", base + "My Photos", base + "Mu"}, {base + "Music"}},
        {{"vantor", "--line", "x", "m", "skip", "--", base + "M"},
         {base + "Music", base + "My Photos"}},
        {{"vantor", "--sort", "n"}, {"none", "name", "number"}},
        {{"vantor", "--ma"}, {"--mask", "--macros"}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.words) {
            line += "[" + word + "]";
        }
        EXPECT_EQ(bashOffers(home.bytes(), c.words), c.offers) << line;
    }
}

TEST_F(CompletionTest, BashOffersEveryOptionThatHelpNames) {
    const auto help = test::runProgram({"--help"}, home.bytes(), {{"LANGUAGE", "en"}});
    std::set<std::string> named;
    const std::regex option("--[a-z][a-z-]+");
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option);
         it != std::sregex_iterator(); ++it) {
        named.insert(it->str());
    }
    ASSERT_GE(named.size(), 20u) << help.out;
    const Lines offered = bashOffers(home.bytes(), {"vantor", "--"});
    for (const std::string& name : named) {
        EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end()) << name;
    }
}

TEST_F(CompletionTest, FishOffersTheScriptsTheWordsAndTheKeywords) {
    if (!installed("fish")) {
        GTEST_SKIP() << "fish is not installed (scripts/deps.sh installs it)";
    }
    const auto offers = [this](const std::string& line) {
        return outputLines("VANTOR_HOME=" + quoted(home.bytes()) + " fish -c " +
                           quoted("source " + quoted(kCompletions + "vantor.fish") +
                                  "; complete -C " + quoted(line)));
    };
    EXPECT_EQ(offers("vantor "), (Lines{"1\tLower-case names", "2\tPhotos by date taken"}));
    EXPECT_EQ(offers("vantor 2 m "),
              (Lines{"over\twrite over existing files", "skip\tkeep existing files"}));
    EXPECT_EQ(offers("vantor --line 'RegUp [Name]:' "),
              (Lines{"c\tcopy the files", "m\tmove the files"}));
    EXPECT_EQ(offers("vantor --operators Counter"), (Lines{"Counter123", "CounterABC"}));
    EXPECT_EQ(offers("vantor 2 m skip " + dir.bytes() + "My"),
              (Lines{dir.bytes() + "My Photos/\tDirectory"}));
}

TEST(Completion, ZshReadsItsFunction) {
    if (!installed("zsh")) {
        GTEST_SKIP() << "zsh is not installed (scripts/deps.sh installs it)";
    }
    EXPECT_EQ(outputLines("zsh -n " + quoted(kCompletions + "_vantor") + " 2>&1; echo $?"),
              (Lines{"0"}));
}

} // namespace
} // namespace vantor
