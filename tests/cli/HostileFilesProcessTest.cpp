// The program itself over folders that hold files it cannot read, copy or name: it reaches its
// end and renames the good files. A file it cannot copy or name is reported as failed on
// standard error and in its JSON line, and the run ends with exit code 2; a file a reader cannot
// read is named with that reader's values empty and warned about in the same two places, and a
// run with nothing worse ends with exit code 0. A run that opened a FIFO would never end (the
// test's timeout).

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

TEST_F(HostileFilesProcess, BrokenPicturesAmongGoodOnesAreNamedWithEmptyExifValuesAndWarned) {
    dir.write("photo.jpg", test::mediaFixture("photo.jpg"));
    dir.write("earlier.jpg", test::mediaFixture("earlier.jpg"));
    dir.write("empty.jpg", "");
    dir.write("cut.jpg", test::mediaFixture("photo.jpg").substr(0, 96));
    const std::vector<std::string> script = {"--line", "JpegExif [Name]: [%datetimeorig%] %name%",
                                             "m", "skip", dir.bytes()};
    const auto warning = [&](const std::string& name) {
        return "JpegExif could not read the file (Exif: read beyond the end of '" + dir.bytes() +
               name + "'); its placeholders are left empty";
    };
    const auto with = [&](std::vector<std::string> options) {
        options.insert(options.end(), script.begin(), script.end());
        return options;
    };
    const Names before = dir.names();

    // The dry run shows the warnings the run will give, and moves nothing.
    const test::ProcessResult dry = vantor(with({"--dry-run"}));
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dir.names(), before);
    for (const std::string name : {"cut.jpg", "empty.jpg"}) {
        EXPECT_NE(dry.out.find(dir.bytes() + name + " -> " + dir.bytes() + "[] " + name +
                               "  [warning: " + warning(name) + "]"),
                  std::string::npos)
            << dry.out;
        EXPECT_NE(dry.err.find("vantor: " + dir.bytes() + name + ": " + warning(name)),
                  std::string::npos)
            << dry.err;
    }
    // With --quiet, standard error holds only errors; the JSON lines still warn.
    const test::ProcessResult dryJson = vantor(with({"--dry-run", "--json", "--quiet"}));
    EXPECT_EQ(dryJson.exitCode, 0) << dryJson.err;
    EXPECT_NE(dryJson.out.find("\"dry_run\":true,\"warning\":\"" + warning("empty.jpg") + "\"}"),
              std::string::npos)
        << dryJson.out;
    EXPECT_EQ(dryJson.err, "");

    const test::ProcessResult r = vantor(with({"--json"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(),
              (Names{"[2003 01 02 03 04 05] earlier.jpg", "[2004 05 01 10 20 30] photo.jpg",
                     "[] cut.jpg", "[] empty.jpg"}));
    EXPECT_EQ(dir.read("[] cut.jpg"), test::mediaFixture("photo.jpg").substr(0, 96));
    for (const std::string name : {"cut.jpg", "empty.jpg"}) {
        const std::string path = dir.bytes() + name;
        // Its JSON line: renamed, and why its name lacks the Exif values.
        EXPECT_NE(r.out.find("{\"old\":\"" + path + "\",\"new\":\"" + dir.bytes() + "[] " + name +
                             "\",\"status\":\"renamed\",\"warning\":\"" + warning(name) + "\"}"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.err.find("vantor: " + path + ": " + warning(name) + "\n"), std::string::npos)
            << r.err;
    }
    // The good pictures' lines warn of nothing, and nothing failed.
    EXPECT_EQ(count(r.out, "\"warning\""), 2u) << r.out;
    EXPECT_EQ(count(r.err, "could not read"), 2u) << r.err;
    EXPECT_NE(r.out.find("\"renamed\":4,\"unchanged\":0,\"kept\":0,\"failed\":0"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"exit\":0"), std::string::npos) << r.out;
}

TEST_F(HostileFilesProcess, AnUnreadablePictureInASortByDateTakenSortsLastAndIsRenamed) {
    dir.write("b.jpg", test::mediaFixture("photo.jpg"));
    dir.write("c.jpg", test::mediaFixture("earlier.jpg"));
    dir.write("a.jpg", "");
    const test::ProcessResult r =
        vantor({"--sort", "exif", "--line", "Counter123 [Name]: 1|%fcount%|1|n%count%", "m", "skip",
                dir.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The earlier picture first; the unreadable one where the pictures without Exif go.
    EXPECT_EQ(dir.names(), (Names{"n1.jpg", "n2.jpg", "n3.jpg"}));
    EXPECT_EQ(dir.read("n1.jpg"), test::mediaFixture("earlier.jpg"));
    EXPECT_EQ(dir.read("n2.jpg"), test::mediaFixture("photo.jpg"));
    EXPECT_EQ(dir.read("n3.jpg"), "");
    EXPECT_NE(r.err.find("vantor: " + dir.bytes() +
                         "a.jpg: the file's Exif data cannot be read (Exif: read beyond the end "
                         "of '" +
                         dir.bytes() + "a.jpg'); it sorts with the files without Exif\n"),
              std::string::npos)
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
