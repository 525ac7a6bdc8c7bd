// The program itself over folders that hold files it cannot read, copy or name: it reaches its
// end, renames the good files, reports each bad one on standard error and in its JSON line, and
// ends with exit code 2. A run that opened a FIFO would never end (the test's timeout).

#include "fixtures/MediaFixtures.h"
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

struct HostileFilesProcess : ::testing::Test {
    TempFolder home;
    TempFolder dir;

    // In English: the shipped English.lng and the system's English error texts.
    test::ProcessResult vantor(const std::vector<std::string>& args) {
        return test::runProgram(args, home.bytes(), {{"LANGUAGE", std::nullopt}});
    }
    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
};

TEST_F(HostileFilesProcess, AFifoAndALinkToADeviceInCopyModeAreReportedAndSkipped) {
    ASSERT_EQ(::mkfifo((dir.bytes() + "pipe.txt").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir.bytes() + "zero.txt").c_str()), 0);
    dir.write("a.txt", "a");
    TempFolder target;
    const test::ProcessResult r =
        vantor({"--line", "RegUp [Name]:", "c", "skip", dir.bytes(), target.bytes()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(target.names(), (Names{"A.txt"}));
    EXPECT_EQ(target.read("A.txt"), "a");
    EXPECT_EQ(dir.names(), (Names{"a.txt", "pipe.txt", "zero.txt"}));
    const std::string reason = "not a regular file (a FIFO, a device or a socket)";
    EXPECT_NE(r.err.find(dir.bytes() + "pipe.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.bytes() + "zero.txt"), std::string::npos) << r.err;
    EXPECT_EQ(count(r.err, reason), 2u) << r.err;
}

TEST_F(HostileFilesProcess, BrokenPicturesAmongGoodOnesKeepTheirNames) {
    dir.write("photo.jpg", test::mediaFixture("photo.jpg"));
    dir.write("earlier.jpg", test::mediaFixture("earlier.jpg"));
    dir.write("empty.jpg", "");
    dir.write("cut.jpg", test::mediaFixture("photo.jpg").substr(0, 96));
    const test::ProcessResult r =
        vantor({"--json", "--line", "JpegExif [Name]: %datetimeorig%", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(dir.names(), (Names{"2003 01 02 03 04 05.jpg", "2004 05 01 10 20 30.jpg", "cut.jpg",
                                  "empty.jpg"}));
    for (const std::string name : {"cut.jpg", "empty.jpg"}) {
        const std::string path = dir.bytes() + name;
        // Its JSON line: failed, where it stays, and why.
        EXPECT_NE(r.out.find("{\"old\":\"" + path + "\",\"new\":\"" + path +
                             "\",\"status\":\"failed\",\"error\":\"the file cannot be read "
                             "(Exif: read beyond the end of '" +
                             path + "'); it keeps its name\"}"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.err.find(path + ": the file cannot be read"), std::string::npos) << r.err;
    }
    EXPECT_NE(r.out.find("\"renamed\":2,\"unchanged\":0,\"kept\":0,\"failed\":2"),
              std::string::npos)
        << r.out;
}

TEST_F(HostileFilesProcess, AnUnreadablePictureInASortByDateTakenKeepsItsName) {
    dir.write("b.jpg", test::mediaFixture("photo.jpg"));
    dir.write("c.jpg", test::mediaFixture("earlier.jpg"));
    dir.write("a.jpg", "");
    const test::ProcessResult r =
        vantor({"--sort", "exif", "--line", "Counter123 [Name]: 1|%fcount%|1|n%count%", "m", "skip",
                dir.bytes()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // The earlier picture first; the unreadable one is not numbered.
    EXPECT_EQ(dir.names(), (Names{"a.jpg", "n1.jpg", "n2.jpg"}));
    EXPECT_EQ(dir.read("n1.jpg"), test::mediaFixture("earlier.jpg"));
    EXPECT_NE(r.err.find(dir.bytes() + "a.jpg: the file cannot be read"), std::string::npos)
        << r.err;
}

TEST_F(HostileFilesProcess, ANameThatWouldGrowWithoutBoundEndsAtOnce) {
    dir.write("abcdefghijklmnopqrstuvwxyz0123456789.txt", "long");
    dir.write("b.txt", "b");
    const test::ProcessResult r = vantor({"--line", "RegExp [Name]: (?=.{10})|%name%", "--line",
                                          "RegExp [Name]: (?=.{10})|%name%", "--line",
                                          "RegUp [Name]:", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(dir.names(), (Names{"B.txt", "abcdefghijklmnopqrstuvwxyz0123456789.txt"}));
    EXPECT_NE(r.err.find("the script made a name longer than 32768 characters; the file keeps "
                         "its name"),
              std::string::npos)
        << r.err;
}

} // namespace
} // namespace vantor
