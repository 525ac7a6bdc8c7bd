// The automatic mode run as a separate process, the way a batch file calls it.

#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"
#include "vantor/Version.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;

using Result = test::ProcessResult;

Result runVantor(const std::vector<std::string>& args, const std::string& home) {
    return test::runProgram(args, home);
}

const char* kSettings = "[Main]\r\nScriptVer=2.0\r\nSortMode=5\r\n\r\n"
                        "[Script1]\r\nName=lower\r\nline1=RegDown    [Name]: \r\n\r\n"
                        "[Script2]\r\nName=upper\r\nline1=RegUp      [Name]: \r\n\r\n"
                        "[Script3]\r\nName=same\r\nline1=RegExp     [Name]: ^.*$|same\r\n\r\n"
                        "[Script4]\r\nName=broken\r\nline1=Nonsense   [Name]: \r\n\r\n"
                        "[Script5]\r\nName=stop\r\nline1=RegExp     [Name]: (|x\r\n";

struct AutoModeTest : ::testing::Test {
    TempFolder home;
    TempFolder dir;
    void SetUp() override { home.write("Vantor.ini", kSettings); }
    Result run(const std::vector<std::string>& args) { return runVantor(args, home.bytes()); }
};

TEST_F(AutoModeTest, RunsAStoredScriptInPlaceAndLeavesTheSettingsAlone) {
    dir.write("b.txt", "b");
    dir.write("a.txt", "a");
    dir.write("A.txt", "old A");
    const Result r = run({"2", "m", "OVER", dir.bytes()}); // compared lower-cased
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"A.txt", "B.txt"}));
    EXPECT_EQ(home.read("Vantor.ini"), kSettings);
    EXPECT_EQ(home.read("vantor.log").substr(0, dir.bytes().size()), dir.bytes());
}

TEST_F(AutoModeTest, RejectedArgumentsGiveOneTextAndExitCode1) {
    const Result r = run({"9", "m", "over", dir.bytes() + "missing"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "vantor: Неправильно введен номер шаблона: 9\n\nvantor: Папка \"" +
                         dir.bytes() + "missing\" не найдена\n");
    EXPECT_EQ(run({"x", "m"}).exitCode, 1);
    EXPECT_EQ(run({"--bogus"}).exitCode, 1);
}

TEST_F(AutoModeTest, CopyByCyrillicCapitalAndKeepBySkip) {
    dir.write("a.txt", "a");
    Result r = run({"2", "С", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"A.txt", "a.txt"}));
    dir.write("b.txt", "b");
    // "skiP": every taken name is kept, with message 35 on standard error.
    r = run({"3", "m", "skiP", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(dir.names(), (Names{"a.txt", "b.txt", "same.txt"}));
    EXPECT_NE(r.err.find("Не могу переименовать файл"), std::string::npos) << r.err;
}

TEST_F(AutoModeTest, TargetFolderAndAnEmptyFifthArgument) {
    TempFolder target;
    dir.write("a.txt", "a");
    Result r = run({"2", "m", "skip", dir.bytes(), target.bytes() + "new"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(target.names("new"), (Names{"A.txt"}));
    target.write("new/b.txt", "b");
    r = run({"1", "m", "skip", target.bytes() + "new", ""});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(target.names("new"), (Names{"a.txt", "b.txt"}));
}

TEST_F(AutoModeTest, ExitCodesTellWhatHappened) {
    // A folder without files is not a failure.
    EXPECT_EQ(run({"1", "m", "skip", dir.bytes()}).exitCode, 0);
    dir.write("a.txt", "a");
    // A compile error, and a regular-expression error, stop the run: 3.
    Result r = run({"4", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("Ошибка в строке 0: Неизвестный оператор"), std::string::npos);
    r = run({"5", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("Ошибка RegExp"), std::string::npos);
    EXPECT_EQ(dir.names(), (Names{"a.txt"}));
    // A file that could not be renamed: 2.
    ::mkdir((dir.bytes() + "A.txt").c_str(), 0700);
    r = run({"2", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(dir.bytes() + "a.txt"), std::string::npos) << r.err;
}

TEST_F(AutoModeTest, DryRunRenamesNothingAndUndoRollsBack) {
    dir.write("a.txt", "a");
    dir.write("noext", "n");
    Result r = run({"--dry-run", "2", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, dir.bytes() + "a.txt -> " + dir.bytes() + "A.txt\n" + dir.bytes() +
                         "noext -> " + dir.bytes() + "NOEXT\n");
    EXPECT_EQ(dir.names(), (Names{"a.txt", "noext"}));
    EXPECT_FALSE(home.exists("vantor.log"));

    EXPECT_EQ(run({"2", "m", "skip", dir.bytes()}).exitCode, 0);
    EXPECT_EQ(dir.names(), (Names{"A.txt", "NOEXT"}));
    r = run({"--undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.txt", "noext"}));
}

TEST_F(AutoModeTest, HelpAndVersion) {
    Result r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--dry-run"), std::string::npos);
    r = run({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("vantor ", 0), 0u);
    EXPECT_EQ(r.out, std::string("vantor ") + kVersion + "\n"); // the version of project()
}

} // namespace
} // namespace vantor
