// The options of the command line, run as a separate process over temporary folders.

#include "fixtures/MediaFixtures.h"
#include "fixtures/ProcessSupport.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/TempFolder.h"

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

Result run(const std::vector<std::string>& args, const std::string& home) {
    return test::runProgram(args, home);
}

// A counter that numbers the files in the order the run takes them.
const std::string kNumber = "Counter123 [Name]: 1||2|%count%_%name%";

std::string le16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string le32(unsigned v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
std::string be16(unsigned v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}

// A JPEG whose Exif block holds only DateTime.
std::string jpegWithDate(const std::string& date) {
    std::string tiff = "II*" + std::string(1, '\0') + le32(8);
    tiff += le16(1);                                   // one entry
    tiff += le16(306) + le16(2) + le32(20) + le32(26); // DateTime, ASCII, 20 bytes at 26
    tiff += le32(0);                                   // no next directory
    tiff += date + std::string(20 - date.size(), '\0');
    const std::string app1 = "\xFF\xE1" + be16(static_cast<unsigned>(tiff.size() + 8)) +
                             std::string("Exif\0\0", 6) + tiff;
    return "\xFF\xD8" + app1 + "\xFF\xD9" + std::string(64, '\0');
}

struct Options : ::testing::Test {
    TempFolder home;
    TempFolder dir;
    void SetUp() override { home.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n"); }
    Result vantor(const std::vector<std::string>& args) { return run(args, home.bytes()); }
};

TEST_F(Options, SortOrdersByNumberSizeAndExifDate) {
    dir.write("img10.jpg", "1234567890");
    dir.write("img2.jpg", "12");
    dir.write("img1.jpg", "123");
    Result r = vantor({"--line", kNumber, "--sort", "number", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"01_img1.jpg", "02_img2.jpg", "03_img10.jpg"}));

    TempFolder sized;
    sized.write("a", "1234567890");
    sized.write("b", "");
    sized.write("c", "123456789");
    r = vantor({"--line", kNumber, "--sort", "5", "m", "skip", sized.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(sized.names(), (Names{"01_b", "02_c", "03_a"}));

    TempFolder photos;
    photos.write("a.jpg", jpegWithDate("2004:05:03 10:00:00"));
    photos.write("b.jpg", jpegWithDate("2003:01:01 09:00:00"));
    photos.write("c.png", "not a photo");
    photos.write("d.jpg", "\xFF\xD8\xFF\xD9 no exif at all, long enough to be read");
    r = vantor(
        {"--line", kNumber, "--sort", "exif", "--sort-param", "auto", "m", "skip", photos.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(photos.names(), (Names{"01_b.jpg", "02_a.jpg", "03_c.png", "04_d.jpg"}));
}

// Photos and videos by when they were taken, the rest by their last-write time; a broken video
// among them is one warning of the operator that reads it, and the run renames every file.
TEST_F(Options, SortByDateTakenOverPhotosVideosAndOtherFiles) {
    const test::ScopedEnvironment utc{{"TZ", "UTC0"}};
    dir.write("a.mp4", test::mediaFixture("clip.mp4"));  // recorded 2022-07-08 09:10:11Z
    dir.write("b.jpg", test::mediaFixture("photo.jpg")); // taken 2004:05:01 10:20:30
    dir.write("c.heic", test::mediaFixture("earlier.jpg"));
    dir.write("d.mov", "not a video");
    dir.write("e.txt", "");
    const auto touch = [&](const char* name, time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir.bytes() + name).c_str(), times, 0), 0);
    };
    touch("a.mp4", 0);
    touch("b.jpg", 0);
    touch("c.heic", 0);
    touch("d.mov", 1262304000); // 2010
    touch("e.txt", 1104537600); // 2005
    Result r = vantor({"--line", kNumber, "--sort", "taken", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The JPEG picture under a HEIC name is still read by its content: taken 2003.
    EXPECT_EQ(dir.names(), (Names{"01_c.heic", "02_b.jpg", "03_e.txt", "04_d.mov", "05_a.mp4"}));

    TempFolder videos;
    videos.write("1.mp4", test::mediaFixture("clip.mp4"));
    videos.write("2.mov", "not a video");
    videos.write("3.mov", "not a video either");
    videos.write("4.mov", test::mediaFixture("phone.mov"));
    r = vantor({"--line", "VideoMeta  [Name]: %recorded% %name%", "--sort", "9", "m", "skip",
                videos.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(videos.names(), (Names{" 2.mov", " 3.mov", "2021 03 04 05 06 07 4.mov",
                                     "2022 07 08 09 10 11 1.mp4"}));
    EXPECT_NE(r.err.find("\"2.mov\": not a video container"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("3.mov"), std::string::npos) << r.err;
}

TEST_F(Options, DateInTheNameByPattern) {
    dir.write("2004-12-25 x.txt", "");
    dir.write("2003-01-31 y.txt", "");
    const Result r = vantor({"--line", kNumber, "--sort", "date", "--sort-param", "YYYY-MM-DD", "m",
                             "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"01_2003-01-31 y.txt", "02_2004-12-25 x.txt"}));
}

TEST_F(Options, MasksWithSetsAndWithoutExtension) {
    dir.write("a1.txt", "");
    dir.write("b1.txt", "");
    dir.write("readme", "");
    dir.write("c.jpg", "");
    const Result r = vantor(
        {"--line", "RegUp      [Name]: ", "--mask", "[ab]*.txt, *.", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"A1.txt", "B1.txt", "README", "c.jpg"}));
    // A mask text with nothing in it: no run.
    EXPECT_EQ(vantor({"--line", "RegUp      [Name]: ", "--mask", " , ", "m", "skip", dir.bytes()})
                  .exitCode,
              3);
}

TEST_F(Options, FolderListsWithNestedFoldersAndFolderMode) {
    dir.write("one/a.txt", "");
    dir.write("one/inner/b.txt", "");
    dir.write("two/c.txt", "");
    home.write("folders.txt", dir.bytes() + "one\n" + dir.bytes() + "two\n");
    Result r = vantor({"--line", "RegUp      [Name]: ", "--folders", home.bytes() + "folders.txt",
                       "--nested", "m", "skip"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names("one"), (Names{"A.txt", "inner"}));
    EXPECT_EQ(dir.names("one/inner"), (Names{"B.txt"}));
    EXPECT_EQ(dir.names("two"), (Names{"C.txt"}));

    r = vantor({"--line", "RegUp      [Name]: ", "--rename-folders", "m", "skip", "--",
                dir.bytes() + "one", dir.bytes() + "one/inner"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"ONE", "two"}));
    EXPECT_EQ(dir.names("ONE"), (Names{"A.txt", "INNER"}));
}

TEST_F(Options, DryRunNumbersEveryFolderAnewWithFcount) {
    dir.write("one/a.txt", "");
    dir.write("one/b.txt", "");
    dir.write("two/c.txt", "");
    const Result r =
        vantor({"--dry-run", "--line", "Counter123 [Name]: 1|%fcount%|2|%dirnum%_%count%_%name%",
                "m", "skip", "--", dir.bytes() + "one", dir.bytes() + "two"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, dir.bytes() + "one/a.txt -> " + dir.bytes() + "one/1_01_a.txt\n" +
                         dir.bytes() + "one/b.txt -> " + dir.bytes() + "one/1_02_b.txt\n" +
                         dir.bytes() + "two/c.txt -> " + dir.bytes() + "two/2_01_c.txt\n");
    EXPECT_EQ(dir.names("one"), (Names{"a.txt", "b.txt"}));
}

TEST_F(Options, ScriptFilesAndLines) {
    dir.write("Photo.JPG", "");
    home.write("scripts.ini", "[Main]\r\nScriptVer=2.0\r\n\r\n[Script1]\r\nName=up\r\n"
                              "line1=RegUp      [All ]: \r\n\r\n[Script2]\r\nName=down\r\n"
                              "line1=RegDown    [All ]: \r\n");
    Result r = vantor(
        {"--script-file", home.bytes() + "scripts.ini", "--script", "2", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"photo.jpg"}));
    r = vantor({"--script-file", home.bytes() + "scripts.ini", "m", "skip", dir.bytes()});
    EXPECT_EQ(dir.names(), (Names{"PHOTO.JPG"}));
    // A compile error reports message 27 and does not run.
    r = vantor({"--line", "RegUp      [Name]: ", "--line", "Bogus      [Name]: ", "m", "skip",
                dir.bytes()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("Ошибка в строке 1: Неизвестный оператор"), std::string::npos) << r.err;
    EXPECT_EQ(dir.names(), (Names{"PHOTO.JPG"}));
    // Not a script file: message 52, rejected.
    home.write("notes.txt", "hello");
    r = vantor({"--script-file", home.bytes() + "notes.txt", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Этот файл не является файлом скриптов"), std::string::npos) << r.err;
}

TEST_F(Options, JsonLinesParseBackAndNamesThatAreNotUtf8StayExact) {
    dir.write("a.txt", "");
    dir.write("caf\xE9.txt", "");
    ::mkdir((dir.bytes() + "B.txt").c_str(), 0700); // b.txt cannot take its name
    dir.write("b.txt", "");
    const Result r = vantor({"--json", "--line", "RegUp      [Name]: ", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl = r.out.find('\n'); nl != std::string::npos; nl = r.out.find('\n', start)) {
        lines.push_back(r.out.substr(start, nl - start));
        start = nl + 1;
    }
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0], "{\"old\":\"" + dir.bytes() + "a.txt\",\"new\":\"" + dir.bytes() +
                            "A.txt\",\"status\":\"renamed\"}");
    EXPECT_EQ(lines[1].rfind("{\"old\":\"" + dir.bytes() + "b.txt\",\"new\":\"" + dir.bytes() +
                                 "B.txt\",\"status\":\"failed\",\"error\":",
                             0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[2], "{\"old\":\"" + dir.bytes() + "caf\\udce9.txt\",\"new\":\"" + dir.bytes() +
                            "CAF\\udce9.txt\",\"status\":\"renamed\"}");
    EXPECT_EQ(lines[3], "{\"summary\":{\"status\":\"completed\",\"processed\":3,\"renamed\":2,"
                        "\"unchanged\":0,\"kept\":0,\"failed\":1,\"copied\":0,\"exit\":2}}");
    EXPECT_TRUE(dir.exists("CAF\xE9.txt"));
}

TEST_F(Options, QuietVerboseDoneAndDryRun) {
    dir.write("a.txt", "");
    dir.write("A.txt", "taken");
    Result r = vantor({"--quiet", "--line", "RegUp      [Name]: ", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, ""); // the kept name's message 35 is not an error
    dir.write("b.txt", "");
    r = vantor({"--verbose", "--done", "--line", "RegUp      [Name]: ", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find(dir.bytes() + "b.txt -> " + dir.bytes() + "B.txt"), std::string::npos);
    EXPECT_NE(r.err.find("Переименовывание успешно завершено"), std::string::npos) << r.err;
    r = vantor({"--dry-run", "--json", "--line", "RegDown    [Name]: ", "m", "skip", dir.bytes()});
    EXPECT_NE(r.out.find("\"status\":\"renamed\""), std::string::npos) << r.out;
    EXPECT_TRUE(dir.exists("B.txt"));
}

TEST_F(Options, BadOptionValuesAreRejected) {
    EXPECT_EQ(vantor({"--sort"}).exitCode, 1);
    EXPECT_EQ(
        vantor({"--line", "RegUp      [Name]: ", "--sort", "sideways", "m", "skip", dir.bytes()})
            .exitCode,
        1);
    EXPECT_EQ(vantor({"--line", "RegUp      [Name]: ", "--sort", "size", "--sort-param", "3", "m",
                      "skip", dir.bytes()})
                  .exitCode,
              1);
    const Result help = vantor({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--script-file"), std::string::npos);
}

} // namespace
} // namespace vantor
