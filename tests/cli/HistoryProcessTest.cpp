// The undo history from the command line, run as separate processes: --history lists the runs,
// --undo takes them back one after another and checks every file first, --undo --dry-run moves
// nothing, a damaged record is passed over, and names ending in "." and renamed folders come
// back exactly.

#include "cli/AutoMode.h"
#include "cli/CommandLine.h"
#include "fixtures/FaultyFileSystem.h"
#include "fixtures/ProcessSupport.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;
using Result = test::ProcessResult;

struct History : ::testing::Test {
    TempFolder home;
    TempFolder dir;
    void SetUp() override { home.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n"); }
    Result vantor(const std::vector<std::string>& args) {
        return test::runProgram(args, home.bytes(), {{"LANGUAGE", "en"}});
    }
    // A run of the script lines over the folder.
    Result run(const std::vector<std::string>& lines, const std::string& folder = {}) {
        std::vector<std::string> args;
        for (const std::string& line : lines) {
            args.insert(args.end(), {"--line", line});
        }
        args.insert(args.end(), {"m", "skip", folder.empty() ? dir.bytes() : folder});
        return vantor(args);
    }
    std::vector<nlohmann::json> historyJson() {
        const Result r = vantor({"--history", "--json"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<nlohmann::json> runs;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            runs.push_back(nlohmann::json::parse(line));
        }
        return runs;
    }
};

const std::vector<std::string> kSwap = {"Replace [Name]: a|x", "Replace [Name]: b|a",
                                        "Replace [Name]: x|b"};
const std::vector<std::string> kUpper = {"RegUp [Name]:"};

TEST_F(History, ASecondUndoUndoesTheRunBeforeNotTheSwapAgain) {
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    dir.write("c.txt", "C");
    ASSERT_EQ(run({"Replace [Name]: c|e"}).exitCode, 0);
    Result r = run(kSwap);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.read("a.txt"), "B");

    std::vector<nlohmann::json> runs = historyJson();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]["run"], 2); // newest first
    EXPECT_EQ(runs[0]["files"], 2);
    EXPECT_EQ(runs[0]["folders"][0], dir.bytes());
    EXPECT_EQ(runs[1]["run"], 1);
    EXPECT_EQ(runs[1]["files"], 1);
    EXPECT_FALSE(runs[0]["undone"].get<bool>());

    r = vantor({"--undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.txt", "b.txt", "e.txt"}));
    EXPECT_EQ(dir.read("a.txt"), "A");
    EXPECT_EQ(dir.read("b.txt"), "B");
    r = vantor({"--undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(dir.read("a.txt"), "A");
    EXPECT_EQ(dir.read("c.txt"), "C");
    r = vantor({"--undo"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("no run that is not undone"), std::string::npos) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.txt", "b.txt", "c.txt"}));

    runs = historyJson();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0]["undone"].get<bool>());
    EXPECT_TRUE(runs[1]["undone"].get<bool>());
    r = vantor({"--history"});
    EXPECT_TRUE(r.out.starts_with("2  ")) << r.out;
    EXPECT_NE(r.out.find(dir.bytes() + "  2 files  undone"), std::string::npos) << r.out;
}

TEST_F(History, AFileThatTookAnOldNameIsLeftAloneAndReported) {
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("c.txt", "c");
    ASSERT_EQ(run(kUpper).exitCode, 0);
    dir.write("a.txt", "a new file of the user's");
    ASSERT_EQ(std::remove((dir.bytes() + "B.txt").c_str()), 0);
    const Result r = vantor({"--undo"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(dir.names(), (Names{"A.txt", "a.txt", "c.txt"}));
    EXPECT_EQ(dir.read("a.txt"), "a new file of the user's");
    EXPECT_EQ(dir.read("A.txt"), "a");
    EXPECT_NE(r.err.find(dir.bytes() + "A.txt: its old name is taken"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.bytes() + "B.txt: moved or deleted since the run"), std::string::npos)
        << r.err;
    // The run is undone as far as it could be: the next undo has nothing left.
    EXPECT_EQ(vantor({"--undo"}).exitCode, 3);
}

TEST_F(History, AFileReplacedSinceTheRunIsNotUndone) {
    dir.write("a.txt", "a");
    ASSERT_EQ(run(kUpper).exitCode, 0);
    // Put in its place by a rename, so that it cannot get the inode the file had.
    dir.write("A.new", "another file under the new name");
    ASSERT_EQ(std::rename((dir.bytes() + "A.new").c_str(), (dir.bytes() + "A.txt").c_str()), 0);
    const Result r = vantor({"--undo"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(dir.names(), (Names{"A.txt"}));
    EXPECT_NE(r.err.find("replaced by another file since the run"), std::string::npos) << r.err;
}

TEST_F(History, TheDryRunOfAnUndoShowsTheReversalAndMovesNothing) {
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    ASSERT_EQ(run(kSwap).exitCode, 0);
    const Result r = vantor({"--undo", "--dry-run"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string d = dir.bytes();
    EXPECT_NE(r.out.find(d + "b.txt -> " + d + "a.txt\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(d + "a.txt -> " + d + "b.txt\n"), std::string::npos) << r.out;
    EXPECT_EQ(dir.read("a.txt"), "b");
    EXPECT_FALSE(home.exists("vantor.journal"));
    EXPECT_FALSE(historyJson()[0]["undone"].get<bool>());
    // It is still to be undone.
    EXPECT_EQ(vantor({"--undo"}).exitCode, 0);
    EXPECT_EQ(dir.read("a.txt"), "a");
}

TEST_F(History, UndoOfAGivenRunAndTheRunsThatCannotBe) {
    dir.write("a.txt", "a");
    dir.write("q.txt", "q");
    ASSERT_EQ(run({"Replace [Name]: a|b"}).exitCode, 0);
    ASSERT_EQ(run({"Replace [Name]: q|r"}).exitCode, 0);
    // Run 1 while run 2 stands.
    Result r = vantor({"--undo", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.txt", "r.txt"}));
    r = vantor({"--undo", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Run 1 is undone already"), std::string::npos) << r.err;
    for (const char* unknown : {"7", "0", "x"}) {
        r = vantor({"--undo", unknown});
        EXPECT_EQ(r.exitCode, 1) << unknown;
        EXPECT_EQ(dir.names(), (Names{"a.txt", "r.txt"})) << unknown;
    }
    EXPECT_NE(vantor({"--undo", "7"}).err.find("The history holds no run 7"), std::string::npos);
}

TEST_F(History, ADamagedRecordIsReportedAndPassedOver) {
    dir.write("a.txt", "a");
    dir.write("q.txt", "q");
    ASSERT_EQ(run({"Replace [Name]: a|b"}).exitCode, 0);
    ASSERT_EQ(run({"Replace [Name]: q|r"}).exitCode, 0);
    // Run 2's record: one changed byte in an item, then one cut short.
    std::string record = home.read("history/000002.run");
    ASSERT_FALSE(record.empty());
    const std::size_t at = record.find("r.txt");
    ASSERT_NE(at, std::string::npos);
    std::string changed = record;
    changed[at] = 's';
    for (const std::string& bad : {changed, record.substr(0, record.size() - 10)}) {
        home.write("history/000002.run", bad);
        Result r = vantor({"--history"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(home.bytes() + "history/000002.run"), std::string::npos) << r.err;
        EXPECT_FALSE(r.out.starts_with("2  ")) << r.out; // the runs are listed newest first
        EXPECT_TRUE(r.out.starts_with("1  ")) << r.out;
        r = vantor({"--undo", "2"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(dir.names(), (Names{"b.txt", "r.txt"}));
    }
    home.write("history/000003.run", "not a record\n");
    // The newest good run is undone; the damaged ones are named.
    const Result r = vantor({"--undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("000003.run\" is not an undo history record"), std::string::npos) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.txt", "r.txt"}));
}

TEST_F(History, ANameEndingInADotAndARenamedFolderComeBackExactly) {
    dir.write("a.", "dot");
    dir.write("b", "plain");
    Result r = run(kUpper);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"A.", "B"}));
    r = vantor({"--undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.", "b"}));

    dir.write("outer/inner/f.txt", "f");
    dir.write("outer/x./g.txt", "g");
    r = vantor({"--line", "RegUp [Name]:", "--rename-folders", "m", "skip", "--",
                dir.bytes() + "outer", dir.bytes() + "outer/inner", dir.bytes() + "outer/x."});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names("OUTER"), (Names{"INNER", "X."}));
    EXPECT_EQ(historyJson()[0]["mode"], "folders");
    r = vantor({"--undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.", "b", "outer"}));
    EXPECT_EQ(dir.names("outer"), (Names{"inner", "x."}));
    EXPECT_EQ(dir.read("outer/inner/f.txt"), "f");
}

TEST_F(History, ARunThatChangesNothingAddsNoRecordAndTheKeepCountPrunes) {
    home.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n\r\n[History]\r\nKeep=2\r\n");
    dir.write("a.txt", "a");
    ASSERT_EQ(run({"Replace [Name]: z|y"}).exitCode, 0);
    EXPECT_TRUE(historyJson().empty());
    for (const char* line : {"Replace [Name]: a|b", "Replace [Name]: b|c", "Replace [Name]: c|d"}) {
        ASSERT_EQ(run({line}).exitCode, 0);
    }
    const std::vector<nlohmann::json> runs = historyJson();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]["run"], 3);
    EXPECT_EQ(runs[1]["run"], 2);
    EXPECT_EQ(home.read("Vantor.ini"), "[Main]\r\nScriptVer=2.0\r\n\r\n[History]\r\nKeep=2\r\n");
}

std::string audioFixture(const std::string& name) {
    std::ifstream in(std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/audio/" + name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tag writers' bytes come back with the names: byte for byte, and only where the file still
// carries the tags the run wrote.
TEST_F(History, TagWritesComeBackByteForByte) {
    const std::string real = audioFixture("mpeg1_l3_cbr32_mono.mp3");
    ASSERT_GT(real.size(), 1000u);
    const std::vector<std::string> change = {"MP3tag     [Var ]: %$t%=%all%",
                                             "Replace    [Var ]: %$t%=Sine Title|New Title",
                                             "ChangeMP3  [Var ]: %$t%", "RegUp      [Name]:"};
    const std::vector<std::string> remove = {"DelMP3tag  [Name]", "RegUp      [Name]:"};
    for (const auto* script : {&change, &remove}) {
        dir.write("song.mp3", real);
        dir.write("other.mp3", real);
        Result r = run(*script);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(dir.names(), (Names{"OTHER.mp3", "SONG.mp3"}));
        ASSERT_FALSE(dir.read("SONG.mp3") == real);
        EXPECT_TRUE(historyJson()[0]["files"] == 2);
        // Its tags changed by hand since: the name comes back, the tags stay as they are now.
        // (A title changed in the ID3v1 block the run wrote; a block added where the run took
        // the tags away.)
        std::string edited = dir.read("OTHER.mp3");
        if (script == &change) {
            edited[edited.size() - 100] ^= 1;
        } else {
            edited += "TAG" + std::string(125, 'x');
        }
        dir.write("OTHER.mp3", edited);

        r = vantor({"--undo"});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(dir.names(), (Names{"other.mp3", "song.mp3"}));
        EXPECT_TRUE(dir.read("song.mp3") == real) << "the tags of song.mp3 as before";
        EXPECT_TRUE(dir.read("other.mp3") == edited) << "the tags of other.mp3 as they were";
        EXPECT_NE(r.err.find("its tags were changed since the run"), std::string::npos) << r.err;
        std::remove((dir.bytes() + "song.mp3").c_str());
        std::remove((dir.bytes() + "other.mp3").c_str());
    }
}

// The disk is full when the run's record is written: exit 2 with the reason, and the next start
// writes the record, so the run can be undone.
TEST_F(History, AFullDiskAtTheRecordExitsWith2AndTheNextStartWritesIt) {
    dir.write("a.txt", "a");
    {
        test::ScopedEnvironment environment{{"VANTOR_HOME", home.bytes().c_str()},
                                            {"LANGUAGE", "en"}};
        test::FaultyFileSystem full;
        // The first atomic write notes the run's header; every one after it finds the disk full.
        full.failFrom(test::FaultyFileSystem::Op::WriteAtomic, 2, ENOSPC);
        const CommandLine line =
            ParseCommandLine({U"--line", U"RegUp [Name]:", U"m", U"skip", dir.path()});
        EXPECT_EQ(RunAutomatic(line, full), 2);
    }
    EXPECT_EQ(dir.names(), (Names{"A.txt"}));
    EXPECT_TRUE(home.exists("vantor.journal"));
    const std::vector<nlohmann::json> runs = historyJson(); // the next start
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["files"], 1);
    EXPECT_FALSE(home.exists("vantor.journal"));
    const Result r = vantor({"--undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.txt"}));
}

} // namespace
} // namespace vantor
