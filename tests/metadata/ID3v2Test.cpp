#include "metadata/TID3v2.h"

#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MemoryFolder.h"
#include "fixtures/TempFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>
#include <vector>

namespace vantor {
namespace {

using test::bytes;
using test::frame22;
using test::frame23;
using test::frame24;
using test::id3Header;
using test::id3Tag;
using test::TempFolder;
using Op = test::FaultyFileSystem::Op;

std::string s(const char* data, std::size_t n) {
    return std::string(data, n);
}

enum class Field {
    Exists,
    Version,
    Size,
    Title,
    Artist,
    Album,
    Track,
    TrackText,
    Year,
    Genre,
    Comment,
    Composer,
    Encoder,
    Copyright,
    Language,
    Link
};

Text get(const TID3v2& tag, Field field) {
    switch (field) {
    case Field::Exists:
        return tag.Exists() ? U"yes" : U"no";
    case Field::Version:
        return toText(tag.Version());
    case Field::Size:
        return toText(tag.Size());
    case Field::Title:
        return tag.Title();
    case Field::Artist:
        return tag.Artist();
    case Field::Album:
        return tag.Album();
    case Field::Track:
        return toText(tag.Track());
    case Field::TrackText:
        return tag.TrackText();
    case Field::Year:
        return tag.Year();
    case Field::Genre:
        return tag.Genre();
    case Field::Comment:
        return tag.Comment();
    case Field::Composer:
        return tag.Composer();
    case Field::Encoder:
        return tag.Encoder();
    case Field::Copyright:
        return tag.Copyright();
    case Field::Language:
        return tag.Language();
    case Field::Link:
        return tag.Link();
    }
    return U"?";
}

struct LoadCase {
    const char* name;
    std::string file;
    std::vector<std::pair<Field, Text>> expected;
};

class ID3v2Load : public testing::TestWithParam<LoadCase> {};

TEST_P(ID3v2Load, ReadsTheFrames) {
    const LoadCase& c = GetParam();
    test::MemoryFolder dir;
    TID3v2 fromMemory(dir.fs);
    ASSERT_TRUE(fromMemory.loadFromMemory(c.file));
    TID3v2 fromFile(dir.fs);
    ASSERT_TRUE(fromFile.Load(dir.write("song.mp3", c.file)));
    for (const auto& [field, value] : c.expected) {
        EXPECT_EQ(get(fromMemory, field), value) << static_cast<int>(field);
        EXPECT_EQ(get(fromFile, field), value) << static_cast<int>(field);
    }
}

const std::string kAudio = test::audio(600);

std::string text0(std::string_view t) {
    return std::string(1, '\0') + std::string(t);
}

const std::string kAllRows23 =
    frame23("TIT2", text0("Title")) + frame23("TPE1", text0("Artist")) +
    frame23("TALB", text0("Album")) + frame23("TRCK", text0("3/12")) +
    frame23("TYER", text0("2004")) + frame23("TCON", text0("(17)Rock")) +
    frame23("COMM", s("\0eng\0Nice", 9)) + frame23("TCOM", text0("Composer")) +
    frame23("TENC", text0("Encoder")) + frame23("TCOP", text0("(c) Me")) +
    frame23("TLAN", text0("rus")) + frame23("WXXX", s("\0\0http://x.ru", 13));

const std::string kAllRows22 =
    frame22("TT2", text0("Title")) + frame22("TP1", text0("Artist")) +
    frame22("TAL", text0("Album")) + frame22("TRK", text0("7")) + frame22("TYE", text0("1999")) +
    frame22("TCO", text0("Rock")) + frame22("COM", s("\0eng\0Nice", 9)) +
    frame22("TCM", text0("Composer")) + frame22("TEN", text0("Encoder")) +
    frame22("TCR", text0("(c) Me")) + frame22("TLA", text0("rus")) +
    frame22("WXX", s("\0\0http://x.ru", 13));

const std::vector<std::pair<Field, Text>> kAllRowsExpected = {
    {Field::Exists, U"yes"},       {Field::Title, U"Title"},       {Field::Artist, U"Artist"},
    {Field::Album, U"Album"},      {Field::Composer, U"Composer"}, {Field::Encoder, U"Encoder"},
    {Field::Copyright, U"(c) Me"}, {Field::Language, U"rus"},      {Field::Link, U"http://x.ru"},
    {Field::Comment, U"Nice"}};

// A 2.4 frame of 200 bytes: its synchsafe size 00 00 01 48 read as a plain number is 328.
const std::string kPicture200 = frame24("APIC", std::string(1, '\0') + std::string(199, 'p'));

std::vector<std::pair<Field, Text>> plus(std::vector<std::pair<Field, Text>> a,
                                         std::vector<std::pair<Field, Text>> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ID3v2Load,
    testing::Values(
        LoadCase{"NoHeader", kAudio, {{Field::Exists, U"no"}, {Field::Size, U"0"}}},
        LoadCase{"Version23AllRows", id3Tag(3, kAllRows23, 400) + kAudio,
                 plus(kAllRowsExpected, {{Field::Version, U"3"},
                                         {Field::Size, U"400"},
                                         {Field::Track, U"3"},
                                         {Field::TrackText, U"3/12"},
                                         {Field::Year, U"2004"},
                                         {Field::Genre, U"Rock"}})},
        LoadCase{"Version22AllRows", id3Tag(2, kAllRows22, 300) + kAudio,
                 plus(kAllRowsExpected, {{Field::Version, U"2"},
                                         {Field::Track, U"7"},
                                         {Field::Year, U"1999"},
                                         {Field::Genre, U"Rock"}})},
        LoadCase{"FallbackRows",
                 id3Tag(3, frame23("TDRC", text0("2004-05-01T10:00")) +
                               frame23("TOPE", text0("Orig artist")) +
                               frame23("TIT1", text0("Group")) +
                               frame23("TOAL", text0("Orig album"))) +
                     kAudio,
                 {{Field::Year, U"2004"},
                  {Field::Artist, U"Orig artist"},
                  {Field::Title, U"Group"},
                  {Field::Album, U"Orig album"}}},
        LoadCase{"Version22FallbackRows",
                 id3Tag(2, frame22("TOR", text0("1975")) + frame22("TT1", text0("Group"))) + kAudio,
                 {{Field::Year, U"1975"}, {Field::Title, U"Group"}}},
        LoadCase{"FirstRowWinsOverItsFallback",
                 id3Tag(3, frame23("TIT1", text0("Group")) + frame23("TIT2", text0("Title")) +
                               frame23("TDRC", text0("2010")) + frame23("TYER", text0("1999"))) +
                     kAudio,
                 {{Field::Title, U"Title"}, {Field::Year, U"1999"}}},
        LoadCase{"Utf16TitleWithMark",
                 id3Tag(3, frame23("TIT2", s("\x01\xFF\xFET\0i\0\x2F\x04", 9))) + kAudio,
                 {{Field::Title, U"TiЯ"}}},
        LoadCase{"Utf16BigEndianMark",
                 id3Tag(3, frame23("TIT2", s("\x01\xFE\xFF\x04\x2F\0A", 7))) + kAudio,
                 {{Field::Title, U"ЯA"}}},
        LoadCase{"Encoding2BigEndian",
                 id3Tag(4, frame24("TIT2", s("\x02\x04\x2F\0A\0\0", 7))) + kAudio,
                 {{Field::Title, U"ЯA"}}},
        LoadCase{"Encoding3Utf8",
                 id3Tag(4, frame24("TIT2", "\x03Привет") + frame24("TPE1", "\x03Группа")) + kAudio,
                 {{Field::Title, U"Привет"}, {Field::Artist, U"Группа"}}},
        LoadCase{"Encoding0IsWindows1251",
                 id3Tag(3, frame23("TIT2", s("\0\xCF\xF0\xE8\0\0", 6))) + kAudio,
                 {{Field::Title, U"При"}}},
        LoadCase{"UnknownEncodingLeavesTheRowEmpty",
                 id3Tag(3, frame23("TIT2", "\x04Title") + frame23("TIT1", text0("Group"))) + kAudio,
                 {{Field::Title, U"Group"}}},
        LoadCase{"LaterCommentWins",
                 id3Tag(3, frame23("COMM", s("\0eng\0first", 10)) +
                               frame23("COMM", s("\0eng\0second", 11))) +
                     kAudio,
                 {{Field::Comment, U"second"}}},
        LoadCase{"CommentAfterItsDescription",
                 id3Tag(3, frame23("COMM", s("\0engdesc\0text", 13))) + kAudio,
                 {{Field::Comment, U"text"}}},
        // The description "A" ends in 41 00 | 00 00: the terminator is the aligned pair.
        LoadCase{"Utf16CommentAfterItsDescription",
                 id3Tag(3, frame23("COMM", s("\x01"
                                             "eng\xFF\xFE"
                                             "A\0\0\0\xFF\xFEt\0",
                                             14))) +
                     kAudio,
                 {{Field::Comment, U"t"}}},
        LoadCase{"LinkIsEightBitWhateverTheEncoding",
                 id3Tag(3, frame23("WXXX", s("\x01\xFF\xFE"
                                             "d\0\0\0http://a.b",
                                             17))) +
                     kAudio,
                 {{Field::Link, U"http://a.b"}}},
        LoadCase{"TrackNotANumber",
                 id3Tag(3, frame23("TRCK", text0("A1"))) + kAudio,
                 {{Field::Track, U"0"}, {Field::TrackText, U"A1"}}},
        LoadCase{"GenreNumberAlone",
                 id3Tag(3, frame23("TCON", text0("(17)"))) + kAudio,
                 {{Field::Genre, U""}}},
        LoadCase{"PlainGenre",
                 id3Tag(3, frame23("TCON", text0("Rock"))) + kAudio,
                 {{Field::Genre, U"Rock"}}},
        LoadCase{
            "CompressedFrameIsNotStored",
            id3Tag(3, frame23("TIT2", text0("Packed"), 0x80) + frame23("TIT1", text0("Group"))) +
                kAudio,
            {{Field::Title, U"Group"}}},
        LoadCase{"Version24PictureThenTitle",
                 id3Tag(4, kPicture200 + frame24("TIT2", "\x03Title"), 600) + kAudio,
                 {{Field::Title, U"Title"}}},
        // A writer that stores 2.4 sizes as plain numbers: 00 00 00 80 cannot be synchsafe.
        LoadCase{"Version24PlainSize",
                 id3Tag(4, "APIC" + test::be32(128) + bytes({0, 0}) + std::string(128, 'p') +
                               frame24("TIT2", text0("Title"))) +
                     kAudio,
                 {{Field::Title, U"Title"}}},
        LoadCase{"OnlyTheFirst500BytesOfAFrame",
                 id3Tag(3, frame23("TIT2", text0(std::string(599, 'a')))) + kAudio,
                 {{Field::Title, fromAscii(std::string(499, 'a'))}}},
        LoadCase{"PaddingEndsTheWalk",
                 id3Tag(3, frame23("TIT2", text0("T")) + std::string(20, '\0') +
                               frame23("TALB", text0("Lost"))) +
                     kAudio,
                 {{Field::Title, U"T"}, {Field::Album, U""}}},
        LoadCase{"FrameRunningPastTheFile",
                 id3Header(3, 30) + frame23("TIT2", text0("T")) + "TALB" + test::be32(1000) +
                     bytes({0, 0}) + std::string(7, '\0') + "abc",
                 {{Field::Title, U"T"}, {Field::Album, U""}}},
        LoadCase{"HugeFrameSize",
                 id3Tag(3, "TIT2" + test::be32(0xFFFFFFFF) + bytes({0, 0}) + text0("Big") +
                               std::string(600, '\0')) +
                     kAudio,
                 {{Field::Title, U"Big"}}},
        LoadCase{"SizeBeyondTheFile",
                 id3Header(3, 5000) + frame23("TIT2", text0("T")),
                 {{Field::Exists, U"yes"}, {Field::Size, U"0"}, {Field::Title, U""}}},
        LoadCase{"UnknownVersion",
                 id3Tag(5, frame23("TIT2", text0("T"))) + kAudio,
                 {{Field::Exists, U"yes"}, {Field::Version, U"5"}, {Field::Title, U""}}},
        LoadCase{"FooterAddsTen",
                 id3Header(4, 20, 0x10) + std::string(40, '\0'),
                 {{Field::Size, U"40"}}},
        // The size bytes are combined as they stand: 0x80 in the last one counts 128.
        LoadCase{"SizeBytesUnmasked",
                 "ID3" + bytes({3, 0, 0, 0, 0, 0, 0x80}) + kAudio,
                 {{Field::Size, U"138"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ID3v2, LoadFailsOnlyWithoutTenBytes) {
    test::MemoryFolder dir;
    TID3v2 tag(dir.fs);
    tag.loadFromMemory(id3Tag(3, frame23("TIT2", text0("Old"))) + kAudio);
    EXPECT_FALSE(tag.Load(dir.write("short.mp3", "ID3\x03")));
    EXPECT_EQ(tag.Title(), U""); // reset even so
    EXPECT_FALSE(tag.Exists());
    EXPECT_FALSE(tag.Load(dir.path() + U"missing.mp3"));
}

// The frame data of a large picture spans the window the file is read in.
TEST(ID3v2, FramesAfterALargePictureAreRead) {
    test::MemoryFolder dir;
    const std::string picture = frame24("APIC", std::string(1, '\0') + test::audio(150000));
    const Text path = dir.write("cover.mp3", id3Tag(4, picture + frame24("TIT2", "\x03Title") +
                                                           frame24("TPE1", "\x03"
                                                                           "Artist")) +
                                                 kAudio);
    TID3v2 tag(dir.fs);
    ASSERT_TRUE(tag.Load(path));
    EXPECT_EQ(tag.Title(), U"Title");
    EXPECT_EQ(tag.Artist(), U"Artist");
}

TEST(ID3v2, DecodeTagText) {
    const std::pair<std::string, Text> cases[] = {
        {"", U""},
        {s("\0  Title \0\0\0", 12), U"Title"},
        {s("\0A\0B\0", 5), Text(U"A\0B", 3)}, // zero bytes inside an 8-bit text stay
        {s("\x01\xFF\xFE"
           "A\0B\0\0\0C\0",
           11),
         U"AB"}, // ends at the zero unit
        {s("\x01"
           "A\0B\0",
           5),
         U"AB"}, // no mark: low byte first
        {s("\x01\xFF\xFE\x3D\xD8\x00\xDE", 7), U"\U0001F600"},
        {s("\x01\xFF\xFE\x00\xD8"
           "A\0",
           7),
         U"\uFFFDA"},                              // a lone surrogate
        {s("\x01\xFF\xFE\xFF\x00", 5), U"\u00FF"}, // ÿ is a letter, not a mark
        {s("\x02\x04\x2F", 3), U"Я"},
        {"\x03 Привет ", U"Привет"},
        {s("\x03\xCF\xF0\xE8", 4), U"При"}, // not UTF-8: read as Windows-1251
        {s("\x03"
           "ab\xD0",
           4),
         U"ab"}, // a character cut by the 500-byte buffer
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(TID3v2::DecodeTagText(value), expected) << testing::PrintToString(value);
    }
}

TEST(ID3v2, TagSize) {
    EXPECT_EQ(TID3v2::tagSize(id3Header(3, 100), 110), 110u);
    EXPECT_EQ(TID3v2::tagSize(id3Header(3, 100), 109), 0u);
    EXPECT_EQ(TID3v2::tagSize(id3Header(4, 100, 0x10), 120), 120u);
    EXPECT_EQ(TID3v2::tagSize("ID3" + bytes({3, 0, 0, 1, 0, 0, 0}), 1u << 30), 2097162u);
    EXPECT_EQ(TID3v2::tagSize("XYZ" + bytes({3, 0, 0, 0, 0, 0, 1}), 1000), 0u);
    EXPECT_EQ(TID3v2::tagSize("ID3", 1000), 0u);
}

template <class Folder> std::string read(Folder& dir, const char* name) {
    return dir.read(name);
}

TEST(ID3v2Save, WritesVersion23FramesInRowOrder) {
    test::MemoryFolder dir;
    const Text path = dir.write("a.mp3", id3Tag(3, frame23("TIT2", text0("Old")), 200) + kAudio);
    TID3v2 tag(dir.fs);
    tag.setLink(U" http://x ");
    tag.setComment(U"c");
    tag.setTrack(7);
    tag.setTitle(U"T");
    tag.setLanguage(U"Я");
    ASSERT_TRUE(tag.Save(path));
    const std::string expected = id3Header(3, 190) + frame23("TIT2", text0("T")) +
                                 frame23("TRCK", text0("7")) + frame23("COMM", s("\0eng\0c", 6)) +
                                 frame23("TLAN", s("\x01\xFF\xFE\x2F\x04", 5)) +
                                 frame23("WXXX", s("\0\0http://x", 10));
    const std::string file = read(dir, "a.mp3");
    ASSERT_EQ(file.size(), 200 + kAudio.size());
    EXPECT_EQ(file.substr(0, expected.size()), expected);
    EXPECT_EQ(file.substr(expected.size(), 200 - expected.size()),
              std::string(200 - expected.size(), '\0'));
    EXPECT_TRUE(test::sameBytes(file.substr(200), kAudio));
}

TEST(ID3v2Save, RoundTripsEveryFieldWithUnicode) {
    test::MemoryFolder dir;
    const Text path = dir.write("a.mp3", kAudio);
    TID3v2 tag(dir.fs);
    tag.setTitle(U"Песня №1");
    tag.setArtist(U"Artist");
    tag.setAlbum(U"Альбом 😀");
    tag.setTrack(12);
    tag.setYear(U"2004");
    tag.setGenre(U"Рок");
    tag.setComment(U"Комментарий");
    tag.setComposer(U"Composer");
    tag.setEncoder(U"Кодер");
    tag.setCopyright(U"© 2004");
    tag.setLanguage(U"rus");
    tag.setLink(U"http://пример.рф");
    ASSERT_TRUE(tag.Save(path));
    TID3v2 back(dir.fs);
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Version(), 3);
    EXPECT_EQ(back.Title(), U"Песня №1");
    EXPECT_EQ(back.Artist(), U"Artist");
    EXPECT_EQ(back.Album(), U"Альбом 😀");
    EXPECT_EQ(back.Track(), 12);
    EXPECT_EQ(back.TrackText(), U"12");
    EXPECT_EQ(back.Year(), U"2004");
    EXPECT_EQ(back.Genre(), U"Рок");
    EXPECT_EQ(back.Comment(), U"Комментарий");
    EXPECT_EQ(back.Composer(), U"Composer");
    EXPECT_EQ(back.Encoder(), U"Кодер");
    EXPECT_EQ(back.Copyright(), U"© 2004");
    EXPECT_EQ(back.Language(), U"rus");
    EXPECT_EQ(back.Link(), U"http://пример.рф"); // 8-bit, so Windows-1251
}

TEST(ID3v2Save, ATagWithRoomIsRewrittenInPlace) {
    test::MemoryFolder dir;
    const std::string old = id3Tag(3, frame23("TIT2", text0("Old")), 3000);
    const Text path = dir.write("a.mp3", old + kAudio);
    TID3v2 tag(dir.fs);
    tag.setTitle(U"T");
    ASSERT_TRUE(tag.Save(path));
    const std::string file = read(dir, "a.mp3");
    ASSERT_EQ(file.size(), old.size() + kAudio.size());
    EXPECT_EQ(file.substr(0, 22),
              "ID3" + bytes({3, 0, 0, 0, 0, 0x17, 0x2E}) + frame23("TIT2", text0("T")));
    EXPECT_TRUE(file.substr(22, 3000 - 22) == std::string(3000 - 22, '\0'));
    EXPECT_TRUE(test::sameBytes(file.substr(3000), kAudio));
}

TEST(ID3v2Save, ALargeTagIsRebuiltTo4096) {
    TempFolder dir;
    PosixFileSystem disk;
    const std::string music = test::audio(200000);
    const Text path = dir.write("a.mp3", id3Tag(3, frame23("TIT2", text0("Old")), 5000) + music);
    TID3v2 tag(disk);
    tag.setTitle(U"New");
    ASSERT_TRUE(tag.Save(path));
    const std::string file = read(dir, "a.mp3");
    ASSERT_EQ(file.size(), 4096 + music.size());
    EXPECT_EQ(file.substr(0, 10), "ID3" + bytes({3, 0, 0, 0, 0, 0x1F, 0x76}));
    EXPECT_TRUE(test::sameBytes(file.substr(4096), music));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.mp3"}); // no temporary file left
    TID3v2 back(disk);
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Title(), U"New");
    EXPECT_EQ(back.Size(), 4096u);
}

TEST(ID3v2Save, AnUntaggedFileGetsA4096ByteTagInFront) {
    test::MemoryFolder dir;
    const std::string music = test::audio(5000) + "TAG" + std::string(125, 'v'); // an ID3v1 too
    const Text path = dir.write("a.mp3", music);
    TID3v2 tag(dir.fs);
    tag.setArtist(U"A");
    ASSERT_TRUE(tag.Save(path));
    const std::string file = read(dir, "a.mp3");
    ASSERT_EQ(file.size(), 4096 + music.size());
    EXPECT_TRUE(test::sameBytes(file.substr(4096), music));
}

TEST(ID3v2Save, FramesBeyond4096AreAllWrittenWithoutPadding) {
    test::MemoryFolder dir;
    const Text path = dir.write("a.mp3", kAudio);
    TID3v2 tag(dir.fs);
    tag.setTitle(fromAscii(std::string(3000, 'a')));
    tag.setAlbum(fromAscii(std::string(3000, 'b')));
    ASSERT_TRUE(tag.Save(path));
    const std::string file = read(dir, "a.mp3");
    const std::size_t tagSize = 10 + 2 * (3000 + 11);
    ASSERT_EQ(file.size(), tagSize + kAudio.size());
    EXPECT_EQ(file.substr(0, 10), id3Header(3, static_cast<std::uint32_t>(tagSize - 10)));
    EXPECT_EQ(file.substr(tagSize - 3000, 3000), std::string(3000, 'b'));
    EXPECT_TRUE(test::sameBytes(file.substr(tagSize), kAudio));
}

TEST(ID3v2Save, AFileTooShortForAHeaderIsLeftAlone) {
    test::MemoryFolder dir;
    const Text path = dir.write("a.mp3", "abc");
    TID3v2 tag(dir.fs);
    tag.setTitle(U"T");
    EXPECT_FALSE(tag.Save(path));
    EXPECT_EQ(read(dir, "a.mp3"), "abc");
    EXPECT_FALSE(tag.Save(dir.path() + U"missing.mp3"));
    EXPECT_FALSE(dir.exists("missing.mp3"));
}

TEST(ID3v2Save, FailuresLeaveTheFileAsItWas) {
    test::MemoryFolder dir;
    const std::string small = id3Tag(3, frame23("TIT2", text0("Old")), 100) + kAudio;
    const std::string large = id3Tag(3, frame23("TIT2", text0("Old")), 5000) + kAudio;
    const Text inPlace = dir.write("small.mp3", small);
    const Text rebuilt = dir.write("large.mp3", large);
    {
        test::FaultyFileSystem fs(dir.fs);
        fs.failFrom(Op::ReplaceHead, 1, ENOSPC);
        TID3v2 tag(fs);
        tag.setTitle(U"New");
        EXPECT_FALSE(tag.Save(rebuilt));
        EXPECT_FALSE(tag.Remove(rebuilt));
    }
    {
        test::FaultyFileSystem fs(dir.fs);
        fs.failFrom(Op::OwnerWritable, 1, EPERM);
        TID3v2 tag(fs);
        tag.setTitle(U"New");
        EXPECT_FALSE(tag.Save(inPlace));
        EXPECT_FALSE(tag.Save(rebuilt));
        EXPECT_FALSE(tag.Remove(rebuilt));
    }
    {
        test::FaultyFileSystem fs(dir.fs);
        fs.failFrom(Op::WriteRange, 1, ENOSPC);
        TID3v2 tag(fs);
        tag.setTitle(U"New");
        EXPECT_FALSE(tag.Save(inPlace));
    }
    EXPECT_TRUE(test::sameBytes(read(dir, "small.mp3"), small));
    EXPECT_TRUE(test::sameBytes(read(dir, "large.mp3"), large));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"large.mp3", "small.mp3"}));
}

TEST(ID3v2Save, AFileNamedLikeTheOldTemporaryIsUntouched) {
    TempFolder dir;
    PosixFileSystem disk;
    const Text path = dir.write("a.mp3", kAudio);
    dir.write("a.mp3~", "the user's own file");
    TID3v2 tag(disk);
    tag.setTitle(U"T");
    ASSERT_TRUE(tag.Save(path));
    EXPECT_EQ(read(dir, "a.mp3~"), "the user's own file");
    ASSERT_TRUE(tag.Remove(path));
    EXPECT_TRUE(test::sameBytes(read(dir, "a.mp3"), kAudio));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.mp3", "a.mp3~"}));
}

TEST(ID3v2Remove, CutsTheTagAndKeepsTheAudio) {
    TempFolder dir;
    PosixFileSystem disk;
    const std::string music = test::audio(100000);
    const Text tagged = dir.write("t.mp3", id3Tag(3, kAllRows23, 2000) + music);
    const Text footer = dir.write("f.mp3", id3Header(4, 30, 0x10) + std::string(40, 'x') + music);
    const Text plain = dir.write("p.mp3", music);
    TID3v2 tag(disk);
    EXPECT_TRUE(tag.Remove(tagged));
    EXPECT_TRUE(test::sameBytes(read(dir, "t.mp3"), music));
    EXPECT_TRUE(tag.Remove(footer));
    EXPECT_TRUE(test::sameBytes(read(dir, "f.mp3"), music));
    EXPECT_FALSE(tag.Remove(plain));
    EXPECT_TRUE(test::sameBytes(read(dir, "p.mp3"), music));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"f.mp3", "p.mp3", "t.mp3"}));
}

TEST(ID3v2Remove, ALinkKeepsPointingAtTheRebuiltFile) {
    TempFolder dir;
    PosixFileSystem disk;
    dir.write("real.mp3", id3Tag(3, kAllRows23, 200) + kAudio);
    ASSERT_EQ(::symlink("real.mp3", (dir.bytes() + "link.mp3").c_str()), 0);
    TID3v2 tag(disk);
    ASSERT_TRUE(tag.Remove(dir.path() + U"link.mp3"));
    EXPECT_TRUE(test::sameBytes(read(dir, "real.mp3"), kAudio));
    char target[64] = {};
    ASSERT_GT(::readlink((dir.bytes() + "link.mp3").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "real.mp3");
}

TEST(ID3v2Save, ReadOnlyFileIsMadeWritable) {
    test::MemoryFolder dir;
    const Text path = dir.write("a.mp3", id3Tag(3, "", 100) + kAudio);
    dir.fs.setMode(path, 0444);
    TID3v2 tag(dir.fs);
    tag.setTitle(U"T");
    ASSERT_TRUE(tag.Save(path));
    TID3v2 back(dir.fs);
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Title(), U"T");
}

} // namespace
} // namespace vantor
