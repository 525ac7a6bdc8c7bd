// The operator reference and the manual page as a user meets them: `vantor --operators`,
// `vantor --macros` and `man -l vantor.1`.

#include "engine/OperatorTable.h"
#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"
#include "templates/MacroTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace vantor {
namespace {

using test::ProgramEnvironment;
using test::TempFolder;

const ProgramEnvironment kEnglish{{"LANGUAGE", "en"}};

// The keyword as the line writes it: "MP3tag".
std::string keywordOf(const OperatorInfo& info) {
    const std::string format = toUtf8Lossless(info.lineFormat);
    return format.substr(0, format.find(' '));
}

TEST(OperatorsOption, ListsEveryOperatorOfTheTableInTheInterfaceLanguage) {
    TempFolder home;
    const auto english = test::runProgram({"--operators"}, home.bytes(), kEnglish);
    EXPECT_EQ(english.exitCode, 0) << english.err;
    EXPECT_EQ(english.out.rfind("The operators of a script line", 0), 0u) << english.out;
    for (const OperatorInfo& info : operatorTable()) {
        EXPECT_NE(english.out.find("\n" + keywordOf(info) + " - "), std::string::npos)
            << keywordOf(info);
    }
    const auto russian = test::runProgram({"--operators"}, home.bytes());
    EXPECT_EQ(russian.exitCode, 0) << russian.err;
    EXPECT_EQ(russian.out.rfind("Операторы строки скрипта", 0), 0u) << russian.out;
    EXPECT_NE(russian.out.find("\nRegDown - Нижний регистр\n"), std::string::npos);
    // Only the reference is printed: nothing is installed or run.
    EXPECT_FALSE(home.exists("Vantor.ini"));
}

TEST(OperatorsOption, OneOperatorInFullByItsKeywordInAnyCase) {
    TempFolder home;
    auto r = test::runProgram({"--operators", "counter123"}, home.bytes(), kEnglish);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Counter123 - Digit counter\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Line:       Counter123 [Name]: start|end|width|template\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("      c.jpg -> c_003.jpg\n"), std::string::npos) << r.out;
    r = test::runProgram({"--operators", "MP3TAG"}, home.bytes(), kEnglish);
    EXPECT_NE(r.out.find("  %genreid%"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nID3 tags:\n"), std::string::npos) << r.out;

    r = test::runProgram({"--operators", "Renamer"}, home.bytes(), kEnglish);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vantor: unknown operator Renamer (vantor --operators lists them)\n");
}

TEST(MacrosOption, ListsEveryMacroOfTheTable) {
    TempFolder home;
    const auto r = test::runProgram({"--macros"}, home.bytes(), kEnglish);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const MacroInfo& macro : macroTable()) {
        EXPECT_NE(r.out.find("\n" + toUtf8Lossless(macro.syntax) + "\n"), std::string::npos)
            << toUtf8Lossless(macro.syntax);
    }
    EXPECT_NE(r.out.find("    %dirnum(3)%_%name% -> 002_Holiday\n"), std::string::npos) << r.out;
}

std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return out;
}

TEST(ManualPage, RendersWithoutWarningsWithEverySectionAndEveryOption) {
    const std::string page = test::programPath() + ".1";
    ASSERT_TRUE(std::ifstream(page).good()) << page;
    if (commandOutput("command -v groff").empty() || commandOutput("command -v man").empty()) {
        GTEST_SKIP() << "groff and man are not installed (scripts/deps.sh installs them)";
    }
    EXPECT_EQ(commandOutput("groff -man -Tutf8 -ww -z '" + page + "' 2>&1"), "");
    const std::string shown =
        commandOutput("MANWIDTH=80 LANG=C.UTF-8 man --warnings -l '" + page + "' 2>&1");
    for (const char* heading :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "THE SCRIPT FORMAT", "OPERATORS", "MACROS",
          "JSON OUTPUT", "EXAMPLES", "EXIT STATUS", "ENVIRONMENT", "FILES", "SEE ALSO"}) {
        EXPECT_NE(shown.find("\n" + std::string(heading) + "\n"), std::string::npos) << heading;
    }
    for (const char* variable : {"VANTOR_HOME", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG",
                                 "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
        EXPECT_NE(shown.find(variable), std::string::npos) << variable;
    }
    for (const OperatorInfo& info : operatorTable()) {
        EXPECT_NE(shown.find("\n   " + keywordOf(info) + " - "), std::string::npos)
            << keywordOf(info);
    }
    // The JSON output with an example of every status.
    const std::size_t json = shown.find("\nJSON OUTPUT\n");
    const std::string jsonSection = shown.substr(json, shown.find("\nEXAMPLES\n") - json);
    for (const char* status : {"renamed", "unchanged", "kept", "failed", "copied"}) {
        EXPECT_NE(jsonSection.find("\"status\":\"" + std::string(status) + "\""), std::string::npos)
            << status;
    }
    // Every option that --help names is on the page.
    TempFolder home;
    const auto help = test::runProgram({"--help"}, home.bytes(), kEnglish);
    std::set<std::string> options;
    const std::regex option("--[a-z][a-z-]+");
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option);
         it != std::sregex_iterator(); ++it) {
        options.insert(it->str());
    }
    EXPECT_GE(options.size(), 20u);
    const std::size_t from = shown.find("\nOPTIONS\n");
    const std::string optionsSection =
        shown.substr(from, shown.find("\nTHE SCRIPT FORMAT\n") - from);
    for (const std::string& name : options) {
        EXPECT_NE(optionsSection.find(name), std::string::npos) << name;
    }
}

} // namespace
} // namespace vantor
