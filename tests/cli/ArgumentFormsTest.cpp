// The arguments as a user of the usual renaming tools types them, run as a separate process:
// strict copy-or-move and conflict words, options before and after the folders, "--opt=value",
// short options, and script lines in the loose form.

#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;
using Result = test::ProcessResult;

const std::string kUpper = "RegUp      [Name]: ";

struct ArgumentForms : ::testing::Test {
    TempFolder home;
    TempFolder dir;
    void SetUp() override {
        home.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n");
        dir.write("a.txt", "a");
    }
    Result vantor(const std::vector<std::string>& args) {
        return test::runProgram(args, home.bytes(), {{"LANGUAGE", "en"}});
    }
};

TEST_F(ArgumentForms, ATrailingDashNIsTheDryRunNotAFolder) {
    const Result r = vantor({"--line", kUpper, "m", "skip", dir.bytes(), "-n"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, dir.bytes() + "a.txt -> " + dir.bytes() + "A.txt\n");
    EXPECT_EQ(dir.names(), (Names{"a.txt"}));
    // Options anywhere before "--", short ones together.
    const Result both = vantor({"m", "--line", kUpper, "skip", "-nv", dir.bytes()});
    EXPECT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.out, r.out);
    EXPECT_EQ(dir.names(), (Names{"a.txt"}));
}

TEST_F(ArgumentForms, EveryOtherWordIsRejectedBeforeAnythingMoves) {
    struct Case {
        std::vector<std::string> args; // after the script line; "DIR" stands for the folder
        std::string message;           // the start of the first line of standard error
    };
    const std::vector<Case> cases = {
        {{"copy", "keep", "DIR"}, "vantor: \"keep\" is no conflict rule: give skip"},
        {{"cp", "skip", "DIR"}, "vantor: \"cp\" is not copy or move: give c or copy"},
        {{"moved", "over", "DIR"}, "vantor: \"moved\" is not copy or move"},
        {{"m", "skipped", "DIR"}, "vantor: \"skipped\" is no conflict rule"},
        {{"m", "skip", "DIR", "DIR", "extra"},
         "vantor: unexpected argument \"extra\" after the target folder"},
        {{"m", "skip", "DIR", "-x"}, "vantor: unknown option -x"},
        {{"m", "skip", "-", "DIR"}, "vantor: unknown option -"},
        {{"m", "skip", "--bogus", "DIR"}, "vantor: unknown option --bogus"},
        {{"m", "skip", "--dry-run=yes", "DIR"}, "vantor: --dry-run takes no value"},
        {{"m", "skip", "DIR", "--mask"}, "vantor: --mask needs a value"},
        {{"--mask=", "m", "skip", "DIR"}, "vantor: --mask is empty"},
        {{"--mask", " \t ", "m", "skip", "DIR"}, "vantor: --mask is empty"},
        {{"-q", "--verbose", "m", "skip", "DIR"}, "vantor: --quiet and --verbose cannot go"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--line", kUpper};
        std::string shown;
        for (const std::string& a : c.args) {
            args.push_back(a == "DIR" ? dir.bytes() : a);
            shown += " " + a;
        }
        const Result r = vantor(args);
        EXPECT_EQ(r.exitCode, 1) << shown;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << shown << "\n" << r.err;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(dir.names(), (Names{"a.txt"})) << shown;
    }
    // Both words wrong: both are named, with the values they take.
    const Result r = vantor({"--line", kUpper, "x", "y", dir.bytes()});
    EXPECT_EQ(r.err, "vantor: \"x\" is not copy or move: give c or copy (also с) to copy, m or "
                     "move (also м) to move, in any letter case\n"
                     "vantor: \"y\" is no conflict rule: give skip to keep a file that holds the "
                     "new name or over to write over it, in any letter case\n");
}

TEST_F(ArgumentForms, CopyMoveSkipAndOverInEveryAcceptedSpelling) {
    struct Case {
        const char* mode;
        const char* rule;
        Names names; // the folder after the run (b.txt is in the way of B.txt)
    };
    const Case cases[] = {
        {"copy", "SKIP", {"A.txt", "B.txt", "a.txt", "b.txt"}},
        {"С", "skip", {"A.txt", "B.txt", "a.txt", "b.txt"}},
        {"Copy", "over", {"A.txt", "B.txt", "a.txt", "b.txt"}},
        {"MOVE", "Skip", {"A.txt", "B.txt", "b.txt"}},
        {"М", "OVER", {"A.txt", "B.txt"}},
        {"m", "skip", {"A.txt", "B.txt", "b.txt"}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("a.txt", "a");
        folder.write("b.txt", "b");
        folder.write("B.txt", "old B");
        const Result r = vantor({"--line", kUpper, c.mode, c.rule, folder.bytes()});
        EXPECT_EQ(r.exitCode, 0) << c.mode << " " << c.rule << "\n" << r.err;
        EXPECT_EQ(folder.names(), c.names) << c.mode << " " << c.rule;
        const bool over = std::string(c.rule) == "over" || std::string(c.rule) == "OVER";
        EXPECT_EQ(folder.read("B.txt"), over ? "b" : "old B") << c.mode << " " << c.rule;
    }
}

TEST_F(ArgumentForms, OptionValuesAfterAnEqualsSignAndFoldersThatBeginWithADash) {
    dir.write("b.jpg", "b");
    Result r = vantor({"--line=" + kUpper, "--mask=*.txt", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"A.txt", "b.jpg"}));

    // A folder named -n: after "--", or as ./-n.
    TempFolder parent;
    parent.write("-n/c.txt", "c");
    r = vantor({"--line", kUpper, "m", "skip", "--", parent.bytes() + "-n"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(parent.names("-n"), (Names{"C.txt"}));
    parent.write("-n/d.txt", "d");
    const std::string dotted = parent.bytes() + "./-n";
    r = vantor({"--line", kUpper, "m", "skip", dotted});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(parent.names("-n"), (Names{"C.txt", "D.txt"}));
}

TEST_F(ArgumentForms, HelpAndVersionByShortOptionsWithoutTheWindow) {
    // Without a display the window would refuse to start (exit 1); these never open it.
    const Result help = vantor({"-h"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Usage:\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("  -n, --dry-run "), std::string::npos);
    EXPECT_NE(help.out.find("  --files-from FILE "), std::string::npos);
    const Result version = vantor({"-V"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, vantor({"--version"}).out);
    EXPECT_EQ(version.out.rfind("vantor ", 0), 0u);
}

TEST_F(ArgumentForms, ScriptLinesInTheLooseFormAreSetInColumns) {
    struct Case {
        std::string line;
        std::string from;
        std::string to;
    };
    const Case cases[] = {
        {"RegUp [Name]:", "a.txt", "A.txt"},
        {"  regup\t[ name ] :", "a.txt", "A.txt"},
        {"RegUp[Ext]", "a.txt", "a.TXT"},
        {"Replace [Name]: file|doc", "my file.txt", "my doc.txt"},
        {"Replace [Name]:file|doc", "my file.txt", "my doc.txt"},
        // One blank after the colon is the separator; a second one belongs to the parameter.
        {"Replace [Name]:  |_", "my file.txt", "my_file.txt"},
        // A line in columns stays as it is: the parameters start in column 20.
        {"Replace    [Name]: _| ", "my_file.txt", "my file.txt"},
        {"Counter123 [Name]: 1|9|2|%count%-%name%", "a.txt", "01-a.txt"},
        {"Add [ext]: %ext%x", "a.txt", "a.txtx"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write(c.from, "x");
        const Result r = vantor({"--line", c.line, "m", "skip", folder.bytes()});
        EXPECT_EQ(r.exitCode, 0) << c.line << "\n" << r.err;
        EXPECT_EQ(folder.names(), (Names{c.to})) << c.line;
    }
    // A target that is none of the four is named, before anything moves.
    const Result r = vantor({"--line", "RegUp [Nmae]:", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "vantor: the target of the line \"RegUp [Nmae]:\" is \"Nmae\"; it must be "
                     "All, Name, Ext or Var\n");
    EXPECT_EQ(dir.names(), (Names{"a.txt"}));
}

TEST_F(ArgumentForms, AnUnknownKeywordIsNamedWithTheNearestOne) {
    struct Case {
        std::vector<std::string> lines;
        std::string err;
    };
    const Case cases[] = {
        {{"Replase [Name]: a|b"},
         "vantor: Error in line 0: Unknown operator\n"
         "vantor: the keyword read is \"replase\"; the nearest known keyword is Replace\n"},
        {{kUpper, "Counter12  [Name]: 1|9|2|%count%"},
         "vantor: Error in line 1: Unknown operator\n"
         "vantor: the keyword read is \"counter12\"; the nearest known keyword is Counter123\n"},
        {{"OnNameExists [Name]: %name% (%cnt%)"},
         "vantor: Error in line 0: Unknown operator\n"
         "vantor: the keyword read is \"onnameexist\"; the nearest known keyword is OnNameExis\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args;
        for (const std::string& line : c.lines) {
            args.insert(args.end(), {"--line", line});
        }
        args.insert(args.end(), {"m", "skip", dir.bytes()});
        const Result r = vantor(args);
        EXPECT_EQ(r.exitCode, 3) << c.lines.back();
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(dir.names(), (Names{"a.txt"}));
    }
}

} // namespace
} // namespace vantor
