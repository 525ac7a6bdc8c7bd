// What the program writes and what it reads besides its arguments, run as a separate process:
// exact JSON lines, lists of files and folders as bytes, and names with control characters on a
// terminal.

#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;
using Result = test::ProcessResult;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

// Runs the program with its standard output and error on a pseudo-terminal (raw: a line feed
// stays a line feed) and returns everything it wrote there.
std::string runOnTerminal(const std::vector<std::string>& args, const std::string& home) {
    termios raw{};
    ::cfmakeraw(&raw);
    winsize size{24, 120, 0, 0};
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, &raw, &size);
    if (pid == 0) {
        ::setenv("VANTOR_HOME", home.c_str(), 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("LANGUAGE", "en", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        test::execProgram(args);
    }
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break; // EIO once the program has closed its side
        }
    }
    ::close(terminal);
    test::waitProgram(pid);
    return out;
}

struct OutputForms : ::testing::Test {
    TempFolder home;
    TempFolder dir;
    void SetUp() override { home.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n"); }
    Result vantor(const std::vector<std::string>& args, const std::string& input = {}) {
        return test::runProgram(args, home.bytes(), {{"LANGUAGE", "en"}}, input);
    }
};

// a and b swap their names; d wants c's, which c keeps.
const std::vector<std::string> kSwapWithCollision = {
    "--line", "Replace [Name]: a|x", "--line", "Replace [Name]: b|a",
    "--line", "Replace [Name]: x|b", "--line", "Replace [Name]: d|c"};

// A file's JSON line; `more` goes before its closing brace.
std::string fileLine(const std::string& oldPath, const std::string& newPath, const char* status,
                     const std::string& more = {}) {
    return "{\"old\":\"" + oldPath + "\",\"new\":\"" + newPath + "\",\"status\":\"" + status +
           "\"" + more + "}";
}
const std::string kDry = ",\"dry_run\":true";
const std::string kNoMarks =
    ",\"marks\":{\"collision\":0,\"taken\":0,\"overwrite\":0,\"overwritten\":0}}}";

TEST_F(OutputForms, JsonHasOneLineAFileWithItsFateAndASummaryOfWhatHappened) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        dir.write(name, name);
    }
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), kSwapWithCollision.begin(), kSwapWithCollision.end());
    args.insert(args.end(), {"m", "skip", dir.bytes()});
    const std::string d = dir.bytes();
    const std::string counts = "{\"summary\":{\"status\":\"completed\",\"processed\":4,"
                               "\"renamed\":2,\"unchanged\":1,\"kept\":1,\"failed\":0,"
                               "\"copied\":0,\"exit\":0";

    // The dry run says what the run will do, with the marks of the collision.
    args.insert(args.begin(), "-n");
    Result r = vantor(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string collision = ",\"marks\":[\"collision\"]";
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{
                                fileLine(d + "a.txt", d + "b.txt", "renamed", kDry),
                                fileLine(d + "b.txt", d + "a.txt", "renamed", kDry),
                                fileLine(d + "c.txt", d + "c.txt", "unchanged", kDry + collision),
                                fileLine(d + "d.txt", d + "c.txt", "kept", kDry + collision),
                                counts + kDry +
                                    ",\"marks\":{\"collision\":2,\"taken\":0,\"overwrite\":0,"
                                    "\"overwritten\":0}}}"}));
    EXPECT_EQ(dir.read("a.txt"), "a.txt");

    args.erase(args.begin());
    r = vantor(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{
                                fileLine(d + "a.txt", d + "b.txt", "renamed"),
                                fileLine(d + "b.txt", d + "a.txt", "renamed"),
                                fileLine(d + "c.txt", d + "c.txt", "unchanged"),
                                fileLine(d + "d.txt", d + "c.txt", "kept"),
                                counts + "}}",
                            }));
    EXPECT_EQ(dir.read("a.txt"), "b.txt");
    EXPECT_EQ(dir.read("b.txt"), "a.txt");
    EXPECT_EQ(dir.read("d.txt"), "d.txt");
}

TEST_F(OutputForms, AFailureCarriesItsErrnoNameAndTheDryRunExitsAsTheRunWould) {
    dir.write("a.txt", "a");
    dir.write("B.txt/inside", ""); // a folder holds the name b.txt is to get
    dir.write("b.txt", "b");
    const std::string d = dir.bytes();
    const std::string error = ",\"error\":\"File exists\",\"errno\":\"EEXIST\"";
    Result r = vantor({"-n", "--json", "--line", "RegUp [Name]:", "m", "skip", d});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    ASSERT_EQ(lines(r.out).size(), 3u) << r.out;
    EXPECT_EQ(lines(r.out)[1], fileLine(d + "b.txt", d + "B.txt", "failed",
                                        kDry + error + ",\"marks\":[\"taken\"]"));
    r = vantor({"--json", "--line", "RegUp [Name]:", "m", "skip", d});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    ASSERT_EQ(lines(r.out).size(), 3u) << r.out;
    EXPECT_EQ(lines(r.out)[1], fileLine(d + "b.txt", d + "B.txt", "failed", error));
    const std::string summary = "{\"summary\":{\"status\":\"completed\",\"processed\":2,"
                                "\"renamed\":1,\"unchanged\":0,\"kept\":0,\"failed\":1,"
                                "\"copied\":0,\"exit\":2}}";
    EXPECT_EQ(lines(r.out)[2], summary);
}

TEST_F(OutputForms, ADryRunOfACopySaysCopiedAndCopiesNothing) {
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    TempFolder target;
    const std::string into = target.bytes() + "new/";
    const Result r =
        vantor({"--json", "--dry-run", "--line", "RegUp [Name]:", "c", "skip", dir.bytes(), into});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string summary = "{\"summary\":{\"status\":\"completed\",\"processed\":2,"
                                "\"renamed\":0,\"unchanged\":0,\"kept\":0,\"failed\":0,"
                                "\"copied\":2,\"exit\":0";
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{
                                fileLine(dir.bytes() + "a.txt", into + "A.txt", "copied", kDry),
                                fileLine(dir.bytes() + "b.txt", into + "B.txt", "copied", kDry),
                                summary + kDry + kNoMarks,
                            }));
    EXPECT_EQ(target.names(), Names{});
    EXPECT_EQ(dir.names(), (Names{"a.txt", "b.txt"}));
}

TEST_F(OutputForms, ExactlyTheListedFilesByFolderInTheOrderOfTheList) {
    // Names that hold a line end and bytes that are not UTF-8, read from standard input.
    dir.write("one/a\nb.txt", "1");
    dir.write("one/caf\xE9.txt", "2");
    dir.write("one/left.txt", "3");
    dir.write("two/z.txt", "4");
    dir.write("two/photo.jpg", "5");
    const std::string one = dir.bytes() + "one/";
    const std::string two = dir.bytes() + "two/";
    std::string list;
    for (const std::string& file : {two + "z.txt", one + "caf\xE9.txt", one + "gone.txt",
                                    two + "photo.jpg", one + "a\nb.txt", two + "z.txt"}) {
        list += file + std::string(1, '\0');
    }
    const std::string number = "Counter123 [Name]: 1|%fcount%|1|%dirnum%%count%_%name%";
    const Result r =
        vantor({"--files-from", "-", "-0", "--mask", "*.txt", "--line", number, "m", "skip"}, list);
    EXPECT_EQ(r.exitCode, 2) << r.err; // the file that is not there is a failure
    EXPECT_EQ(r.err, "vantor: no such file: " + one + "gone.txt\n");
    EXPECT_EQ(dir.names("two"), (Names{"11_z.txt", "photo.jpg"}));
    // (a new name gets a blank for the line end, as for every control character)
    EXPECT_EQ(dir.names("one"), (Names{"21_a b.txt", "22_caf\xE9.txt", "left.txt"}));

    // The same as lines, with JSON: the missing file has its line too.
    dir.write("three/x.txt", "x");
    const std::string three = dir.bytes() + "three/";
    const Result json =
        vantor({"--json", "--files-from", "-", "--line", "RegUp [Name]:", "m", "skip"},
               three + "x.txt\n" + three + "y.txt\n");
    EXPECT_EQ(json.exitCode, 2) << json.err;
    EXPECT_EQ(lines(json.out)[0],
              fileLine(three + "y.txt", three + "y.txt", "failed",
                       ",\"error\":\"No such file or directory\",\"errno\":\"ENOENT\""));
    EXPECT_EQ(lines(json.out)[1], fileLine(three + "x.txt", three + "X.txt", "renamed"));
    EXPECT_NE(lines(json.out)[2].find("\"renamed\":1,\"unchanged\":0,\"kept\":0,\"failed\":1"),
              std::string::npos);
}

TEST_F(OutputForms, AFolderListIsReadAsBytes) {
    dir.write("caf\xE9/x.txt", "x");
    home.write("folders.txt", dir.bytes() + "caf\xE9\r\n");
    const Result r =
        vantor({"--folders", home.bytes() + "folders.txt", "--line", "RegUp [Name]:", "m", "skip"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names("caf\xE9"), (Names{"X.txt"}));
}

// (The new names have blanks where the old ones had control characters.)
TEST_F(OutputForms, ControlCharactersInNamesAreEscapedOnATerminalOnly) {
    dir.write("esc\x1b[31mred.txt", "1");
    dir.write("bell\a.txt", "2");
    dir.write("keep\x1b.txt", "3");
    dir.write("KEEP .txt", "taken");
    const std::vector<std::string> args{"--verbose", "--line", "RegUp [Name]:", "m", "skip"};
    std::vector<std::string> onDir = args;
    onDir.push_back(dir.bytes());
    const std::string shown = runOnTerminal(onDir, home.bytes());
    EXPECT_NE(
        shown.find(dir.bytes() + "esc\\x1b[31mred.txt -> " + dir.bytes() + "ESC [31MRED.txt\n"),
        std::string::npos)
        << shown;
    EXPECT_NE(shown.find(dir.bytes() + "bell\\a.txt -> " + dir.bytes() + "BELL .txt\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("vantor: Cannot rename the file \"keep\\x1b.txt\" to the file "
                         "\"KEEP .txt\""),
              std::string::npos)
        << shown;
    for (const char* raw : {"\x1b[31m", "\a", "keep\x1b"}) {
        EXPECT_EQ(shown.find(raw), std::string::npos) << shown;
    }

    // To a pipe the bytes stay as they are.
    TempFolder piped;
    piped.write("esc\x1b[31mred.txt", "1");
    onDir.back() = piped.bytes();
    const Result r = vantor(onDir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              piped.bytes() + "esc\x1b[31mred.txt -> " + piped.bytes() + "ESC [31MRED.txt\n");
}

TEST_F(OutputForms, QuietDrawsNoProgressOnATerminal) {
    for (int i = 0; i < 3; ++i) {
        dir.write("f" + std::to_string(i) + ".txt", "");
    }
    const std::string drawn =
        runOnTerminal({"--line", "RegUp [Name]:", "m", "skip", dir.bytes()}, home.bytes());
    EXPECT_NE(drawn.find(" / "), std::string::npos) << drawn;
    const std::string quiet =
        runOnTerminal({"-q", "--line", "RegDown [Name]:", "m", "skip", dir.bytes()}, home.bytes());
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(dir.names(), (Names{"f0.txt", "f1.txt", "f2.txt"}));
}

} // namespace
} // namespace vantor
