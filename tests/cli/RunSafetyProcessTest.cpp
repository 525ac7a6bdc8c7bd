// Runs of the program as separate processes where a careless run would lose files or undo data:
// "over" with many files to one name, folders named relative to the working folder or twice, an
// interrupted run whose files cannot all be found.

#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;

const char* kSettings = "[Main]\r\nScriptVer=2.0\r\n\r\n"
                        "[Script1]\r\nName=upper\r\nline1=RegUp      [Name]: \r\n\r\n"
                        "[Script2]\r\nName=prefix\r\nline1=Insert     [Name]: X|1\r\n\r\n"
                        "[Script3]\r\nName=same\r\nline1=RegExp     [Name]: ^.*$|same\r\n";

// Runs a callable in another working folder.
template <typename Call> auto inFolder(const std::string& folder, Call&& call) {
    char before[4096];
    EXPECT_NE(::getcwd(before, sizeof before), nullptr);
    EXPECT_EQ(::chdir(folder.c_str()), 0);
    auto result = call();
    EXPECT_EQ(::chdir(before), 0);
    return result;
}

struct RunSafety : ::testing::Test {
    TempFolder home;
    TempFolder dir;
    void SetUp() override { home.write("Vantor.ini", kSettings); }
    test::ProcessResult run(const std::vector<std::string>& args) {
        return test::runProgram(args, home.bytes());
    }
};

// "over" replaces only what was there before the run: 100 files mapped to one name, moved or
// copied, lose nothing. The first takes the name; each other one collides with it, keeps its
// name and is reported, and the run exits with 2.
TEST_F(RunSafety, OverWithAHundredFilesToOneNameLosesNothing) {
    Names names;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "f" + std::to_string(100 + i) + ".t";
        dir.write("d/" + name, "content " + std::to_string(i));
        names.push_back(name);
    }
    test::ProcessResult r = run({"3", "c", "over", dir.bytes() + "d", dir.bytes() + "copies"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(dir.names("copies"), (Names{"same.t"}));
    EXPECT_EQ(dir.read("copies/same.t"), "content 0");
    EXPECT_EQ(dir.names("d"), names);

    r = run({"3", "m", "over", dir.bytes() + "d"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(dir.bytes() + "d/f101.t"), std::string::npos) << r.err;
    names.erase(names.begin());
    names.push_back("same.t");
    EXPECT_EQ(dir.names("d"), names);
    EXPECT_EQ(dir.read("d/same.t"), "content 0");
    for (int i = 1; i < 100; ++i) {
        EXPECT_EQ(dir.read("d/f" + std::to_string(100 + i) + ".t"), "content " + std::to_string(i));
    }
    // What was there before the run is still replaced.
    dir.write("d/other.t", "other");
    r = run({"3", "m", "over", "--mask", "other.t", dir.bytes() + "d"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.read("d/same.t"), "other");
}

// A run started on "." logs its files by their paths from the root, so the undo finds them from
// any other working folder; so does a run on "../name".
TEST_F(RunSafety, ARunOnDotLogsFullPathsAndIsUndoneFromAnotherFolder) {
    dir.write("d/a.t", "a");
    dir.write("e/b.t", "b");
    test::ProcessResult r = inFolder(dir.bytes() + "d", [&] {
        return run({"1", "m", "skip", "."});
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names("d"), (Names{"A.t"}));
    EXPECT_EQ(home.read("vantor.log"), dir.bytes() + "d/a.t -> " + dir.bytes() + "d/A.t\r\n");
    r = inFolder(home.bytes(), [&] { return run({"--undo"}); });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names("d"), (Names{"a.t"}));

    r = inFolder(dir.bytes() + "d", [&] { return run({"1", "m", "skip", "../e/"}); });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(home.read("vantor.log"), dir.bytes() + "e/b.t -> " + dir.bytes() + "e/B.t\r\n");
}

// "-- D D/" names one folder twice: its files are renamed once.
TEST_F(RunSafety, AFolderGivenTwiceIsProcessedOnce) {
    dir.write("d/a.t", "a");
    const test::ProcessResult r =
        run({"2", "m", "skip", "--", dir.bytes() + "d", dir.bytes() + "d/"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names("d"), (Names{"Xa.t"}));
    EXPECT_EQ(home.read("vantor.log"), dir.bytes() + "d/a.t -> " + dir.bytes() + "d/Xa.t\r\n");
}

// A folder moved away in the middle of a run: the recovery finishes what it finds, names the
// files it cannot find and keeps the journal aside, and the next run is not refused.
TEST_F(RunSafety, AJournalWithMissingFilesSurvivesRecovery) {
    dir.write("in/A.t", "a");
    struct stat st {};
    ASSERT_EQ(::stat((dir.bytes() + "in/A.t").c_str(), &st), 0);
    const std::string journal = "VANTOR-JOURNAL\t1\tmove\t" + home.bytes() +
                                "vantor.log\n"
                                "FOLDER\t" +
                                dir.bytes() + "in/\t" + dir.bytes() +
                                "in/\n"
                                "FILE\t" +
                                std::to_string(st.st_ino) +
                                "\ta.t\t\t\n"
                                "DONE\t" +
                                std::to_string(st.st_ino) +
                                "\tA.t\t\n"
                                "FOLDER\t" +
                                dir.bytes() + "gone/\t" + dir.bytes() +
                                "gone/\n"
                                "FILE\t91\tx.t\t\t\n";
    home.write("vantor.journal", journal);

    test::ProcessResult r = run({"--recover"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find(dir.bytes() + "gone/x.t"), std::string::npos) << r.err;
    EXPECT_FALSE(home.exists("vantor.journal"));
    std::string kept;
    for (const std::string& name : home.names()) {
        if (name.starts_with("vantor.journal.")) {
            kept = name;
        }
    }
    ASSERT_FALSE(kept.empty()) << "the journal was removed";
    EXPECT_EQ(home.read(kept), journal);
    EXPECT_NE(r.err.find(home.bytes() + kept), std::string::npos) << r.err;
    EXPECT_EQ(home.read("vantor.log"), dir.bytes() + "in/a.t -> " + dir.bytes() + "in/A.t\r\n");

    // Nothing is left to recover, and a run may start.
    dir.write("in/b.t", "b");
    r = run({"1", "m", "skip", dir.bytes() + "in"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names("in"), (Names{"A.t", "B.t"}));
}

} // namespace
} // namespace vantor
