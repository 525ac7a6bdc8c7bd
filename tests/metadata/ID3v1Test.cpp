#include "metadata/TID3v1.h"

#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::MemoryFolder;
using Op = test::FaultyFileSystem::Op;

// A 128-byte block: "TAG", then the fields as raw bytes, zero-padded to their widths.
std::string block(std::string_view title, std::string_view artist, std::string_view album,
                  std::string_view year, std::string_view comment, int genre) {
    std::string b(128, '\0');
    b.replace(0, 3, "TAG");
    auto put = [&b](std::size_t at, std::string_view field) { b.replace(at, field.size(), field); };
    put(3, title);
    put(33, artist);
    put(63, album);
    put(93, year);
    put(97, comment);
    b[127] = static_cast<char>(genre);
    return b;
}

std::string withTrackBytes(std::string b, int at125, int at126) {
    b[125] = static_cast<char>(at125);
    b[126] = static_cast<char>(at126);
    return b;
}

const std::string k30 = "abcdefghijklmnopqrstuvwxyz0123"; // exactly 30 bytes
// Full-width neighbours that differ at every position, so that a field read from a wrong
// offset or with a wrong width takes in a byte that does not belong to it.
const std::string kArtist30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ4567";
const std::string kAlbum30 = "zyxwvutsrqponmlkjihgfedcba9876";
const std::string kComment30 = "Comment 0123456789 abcdefghij!";

// Every field of the tag is a column.
struct LoadCase {
    const char* name;
    std::string file;
    bool loaded;
    bool exists;
    Text title;
    Text artist;
    Text album;
    Text year;
    Text comment;
    int track;
    int genreId;
    Text genre;
    int version;
};

// A failing row is named, not dumped as bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class ID3v1Load : public testing::TestWithParam<LoadCase> {};

TEST_P(ID3v1Load, ReadsTheLastBlock) {
    const LoadCase& c = GetParam();
    MemoryFolder dir;
    TID3v1 tag(dir.fs);
    // A previous load must not leak into this one.
    tag.loadFromMemory(block("old", "old", "old", "1999", "old", 3));
    EXPECT_EQ(tag.Load(dir.write("song.mp3", c.file)), c.loaded);
    EXPECT_EQ(tag.Exists(), c.exists);
    EXPECT_EQ(tag.Title(), c.title);
    EXPECT_EQ(tag.Artist(), c.artist);
    EXPECT_EQ(tag.Album(), c.album);
    EXPECT_EQ(tag.Year(), c.year);
    EXPECT_EQ(tag.Comment(), c.comment);
    EXPECT_EQ(tag.Track(), c.track);
    EXPECT_EQ(tag.GenreID(), c.genreId);
    EXPECT_EQ(tag.Genre(), c.genre);
    EXPECT_EQ(tag.Version(), c.version);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ID3v1Load,
    testing::Values(
        LoadCase{"ShorterThanTheBlock", std::string(127, 'x'), false, false, U"", U"", U"", U"",
                 U"", 0, 255, U"", 1},
        LoadCase{"NoTag", test::audio(300), true, false, U"", U"", U"", U"", U"", 0, 255, U"", 1},
        LoadCase{"Version10FullWidth",
                 test::audio(50) + block(k30, kArtist30, kAlbum30, "2004", kComment30, 17), true,
                 true, U"abcdefghijklmnopqrstuvwxyz0123", U"ABCDEFGHIJKLMNOPQRSTUVWXYZ4567",
                 U"zyxwvutsrqponmlkjihgfedcba9876", U"2004", U"Comment 0123456789 abcdefghij!", 0,
                 17, U"Rock", 1},
        LoadCase{"Version11ByZeroByte",
                 withTrackBytes(block("T", "A", "B", "1987", kComment30, 0), 0, 7), true, true,
                 U"T", U"A", U"B", U"1987", U"Comment 0123456789 abcdefghi", 7, 0, U"Blues", 2},
        // A space at 125 and a letter at 126: version 1.1 with the letter's code as the track.
        LoadCase{"Version11BySpace",
                 withTrackBytes(block("T", kArtist30, "", "", kComment30, 147), ' ', 'A'), true,
                 true, U"T", U"ABCDEFGHIJKLMNOPQRSTUVWXYZ4567", U"", U"",
                 U"Comment 0123456789 abcdefghi", 65, 147, U"Synthpop", 2},
        LoadCase{"TwoSpacesAreVersion10",
                 withTrackBytes(block("T", "", kAlbum30, "", "note", 12), ' ', ' '), true, true,
                 U"T", U"", U"zyxwvutsrqponmlkjihgfedcba9876", U"", U"note", 0, 12, U"Other", 1},
        LoadCase{"ZeroTrackIsVersion10", withTrackBytes(block("T", "", "", "99", "c", 148), 0, 0),
                 true, true, U"T", U"", U"", U"99", U"c", 0, 148, U"", 1},
        LoadCase{"PaddingRemovedInnerZeroKept",
                 block(std::string("A\0B \0 \x01", 7), std::string("x\0y", 3), "  z  ",
                       std::string("1\0 ", 3), "", 255),
                 true, true, Text(U"A\0B", 3), Text(U"x\0y", 3), U"  z", U"1", U"", 0, 255, U"", 1},
        LoadCase{"Windows1251Bytes",
                 block("\xCF\xF0\xE8\xE2\xE5\xF2", "\xC3\xF0\xF3\xEF\xEF\xE0", "\xC0", "", "", 255),
                 true, true, U"Привет", U"Группа", U"А", U"", U"", 0, 255, U"", 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ID3v1, LoadOfAMissingFileFails) {
    MemoryFolder dir;
    TID3v1 tag(dir.fs);
    EXPECT_FALSE(tag.Load(dir.path() + U"missing.mp3"));
    EXPECT_FALSE(tag.Load(dir.path())); // a folder
}

TEST(ID3v1, GenreTableKeepsItsSpellings) {
    const auto& names = TID3v1::genreNames();
    ASSERT_EQ(names.size(), 148u);
    const std::pair<int, std::u32string_view> spot[] = {{0, U"Blues"},
                                                        {14, U"R&B"},
                                                        {29, U"Jazz+Funk"},
                                                        {40, U"AlternRock"},
                                                        {62, U"Pop/Funk"},
                                                        {67, U"Psychadelic"},
                                                        {78, U"Rock & Roll"},
                                                        {85, U"Bebob"},
                                                        {92, U"Progessive Rock"},
                                                        {123, U"A capella"},
                                                        {127, U"Drum & Bass"},
                                                        {133, U"Negerpunk"},
                                                        {136, U"Christian Gangsta Rap"},
                                                        {144, U"Trash Metal"},
                                                        {147, U"Synthpop"}};
    for (const auto& [id, name] : spot) {
        EXPECT_EQ(names[static_cast<std::size_t>(id)], name) << id;
    }
    EXPECT_EQ(TID3v1::genreName(148), U"");
    EXPECT_EQ(TID3v1::genreName(255), U"");
}

TEST(ID3v1, SettersCutTrailingBlanksThenTheWidth) {
    InMemoryFileSystem fs;
    TID3v1 tag(fs);
    tag.setTitle(U"  Title \t\r\n\x01 ");
    EXPECT_EQ(tag.Title(), U"  Title");
    tag.setArtist(fromAscii(k30) + U"XYZ");
    EXPECT_EQ(tag.Artist(), fromAscii(k30));
    tag.setYear(U"20045");
    EXPECT_EQ(tag.Year(), U"2004");
    // Blanks are removed before cutting, so 31 characters ending in a blank keep 30.
    tag.setComment(fromAscii(k30) + U" ");
    EXPECT_EQ(tag.Comment(), fromAscii(k30));
}

TEST(ID3v1, SaveAppendsABlockToAnUntaggedFile) {
    MemoryFolder dir;
    const std::string music = test::audio(1000);
    const Text path = dir.write("a.mp3", music);
    TID3v1 tag(dir.fs);
    tag.setTitle(U"Title");
    tag.setArtist(U"Группа");
    tag.setAlbum(U"中"); // not in Windows-1251
    tag.setYear(U"1999");
    tag.setComment(U"comment");
    tag.setGenreID(17);
    ASSERT_TRUE(tag.Save(path));
    const std::string file = dir.read("a.mp3");
    ASSERT_EQ(file.size(), 1128u);
    EXPECT_TRUE(test::sameBytes(file.substr(0, 1000), music));
    EXPECT_EQ(file.substr(1000),
              block("Title", "\xc3\xf0\xf3\xef\xef\xe0", "?", "1999", "comment", 17));
}

TEST(ID3v1, SaveReplacesAnExistingTag) {
    MemoryFolder dir;
    const std::string music = test::audio(500);
    const Text path = dir.write("a.mp3", music + block("Old title", "Old", "", "", k30, 3));
    TID3v1 tag(dir.fs);
    tag.setTitle(U"New");
    tag.setTrack(9);
    tag.setComment(fromAscii(k30));
    ASSERT_TRUE(tag.Save(path));
    const std::string file = dir.read("a.mp3");
    ASSERT_EQ(file.size(), 628u);
    EXPECT_TRUE(test::sameBytes(file.substr(0, 500), music));
    // A track number takes bytes 125 and 126, the last two comment characters.
    EXPECT_EQ(file.substr(500), withTrackBytes(block("New", "", "", "", k30, 255), 0, 9));

    TID3v1 back(dir.fs);
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Version(), 2);
    EXPECT_EQ(back.Track(), 9);
    EXPECT_EQ(back.Comment(), fromAscii(k30.substr(0, 28)));
}

TEST(ID3v1, SaveWithoutTrackKeepsTheFullComment) {
    MemoryFolder dir;
    const Text path = dir.write("a.mp3", test::audio(200));
    TID3v1 tag(dir.fs);
    tag.setComment(fromAscii(k30));
    ASSERT_TRUE(tag.Save(path));
    TID3v1 back(dir.fs);
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Version(), 1);
    EXPECT_EQ(back.Comment(), fromAscii(k30));
    EXPECT_EQ(back.GenreID(), 255);
}

TEST(ID3v1, AFileShorterThanTheBlockNeverGetsATag) {
    MemoryFolder dir;
    const Text path = dir.write("a.mp3", std::string(100, 'x'));
    TID3v1 tag(dir.fs);
    tag.setTitle(U"T");
    EXPECT_FALSE(tag.Save(path));
    EXPECT_FALSE(tag.Remove(path));
    EXPECT_EQ(dir.read("a.mp3"), std::string(100, 'x'));
}

TEST(ID3v1, RemoveCutsOnlyATag) {
    MemoryFolder dir;
    const std::string music = test::audio(400);
    const Text untagged = dir.write("u.mp3", music);
    const Text tagged = dir.write("t.mp3", music + block("T", "", "", "", "", 1));
    TID3v1 tag(dir.fs);
    EXPECT_TRUE(tag.Remove(untagged));
    EXPECT_TRUE(test::sameBytes(dir.read("u.mp3"), music));
    EXPECT_TRUE(tag.Remove(tagged));
    EXPECT_TRUE(test::sameBytes(dir.read("t.mp3"), music));
    EXPECT_FALSE(tag.Remove(dir.path() + U"missing.mp3"));
}

TEST(ID3v1, ReadOnlyFilesAreMadeWritableAndWritten) {
    MemoryFolder dir;
    const std::string music = test::audio(300);
    const Text a = dir.write("a.mp3", music);
    const Text b = dir.write("b.mp3", music + block("T", "", "", "", "", 1));
    dir.fs.setMode(a, 0444);
    dir.fs.setMode(b, 0444);
    TID3v1 tag(dir.fs);
    tag.setTitle(U"X");
    EXPECT_TRUE(tag.Save(a));
    EXPECT_TRUE(tag.Remove(b));
    EXPECT_EQ(dir.read("a.mp3").size(), 428u);
    EXPECT_TRUE(test::sameBytes(dir.read("b.mp3"), music));
    EXPECT_NE(dir.fs.mode(a).value_or(0) & 0200u, 0u);
}

TEST(ID3v1, FailedWritesReportFalseAndKeepTheFile) {
    MemoryFolder dir;
    const std::string file = test::audio(300) + block("Keep", "", "", "", "", 1);
    const Text path = dir.write("a.mp3", file);
    {
        test::FaultyFileSystem fs(dir.fs);
        fs.failFrom(Op::WriteRange, 1, ENOSPC);
        TID3v1 tag(fs);
        tag.setTitle(U"New");
        EXPECT_FALSE(tag.Save(path));
    }
    {
        test::FaultyFileSystem fs(dir.fs);
        fs.failFrom(Op::Truncate, 1, EIO);
        EXPECT_FALSE(TID3v1(fs).Remove(path));
    }
    {
        test::FaultyFileSystem fs(dir.fs);
        fs.failFrom(Op::OwnerWritable, 1, EPERM);
        EXPECT_FALSE(TID3v1(fs).Save(path));
        EXPECT_FALSE(TID3v1(fs).Remove(path));
    }
    EXPECT_TRUE(test::sameBytes(dir.read("a.mp3"), file));
}

} // namespace
} // namespace vantor
