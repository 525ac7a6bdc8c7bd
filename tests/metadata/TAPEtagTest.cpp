#include "metadata/TAPEtag.h"

#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vantor {
namespace {

using test::le32;

std::string apeItem(std::string_view key, std::string_view value) {
    return le32(static_cast<std::uint32_t>(value.size())) + le32(0) + std::string(key) +
           std::string(1, '\0') + std::string(value);
}

std::string apeFooter(std::uint32_t version, std::uint32_t tagSize, std::uint32_t count) {
    return "APETAGEX" + le32(version) + le32(tagSize) + le32(count) + le32(0) +
           std::string(8, '\0');
}

// Items and their footer, the tag size covering both.
std::string apeTag(std::uint32_t version, const std::vector<std::string>& items) {
    std::string body;
    for (const auto& item : items) {
        body += item;
    }
    return body + apeFooter(version, static_cast<std::uint32_t>(body.size() + 32),
                            static_cast<std::uint32_t>(items.size()));
}

std::string id3v1Block() {
    std::string block = "TAG" + std::string(125, '\0');
    block.replace(3, 5, "v1tag");
    return block;
}

TEST(TAPEtag, ReadsTheEightItemsOfATagAtTheEndOrBeforeAnId3v1Tag) {
    InMemoryFileSystem fs;
    const std::string tag = apeTag(
        2000, {apeItem("Title", "A Title"), apeItem("Artist", "An Artist"),
               apeItem("Album", "An Album"), apeItem("Track", "7/12"), apeItem("Year", "1999"),
               apeItem("Genre", "Rock"), apeItem("Comment", "  padded comment \t"),
               apeItem("Copyright", "(c) Someone"), apeItem("Other", "ignored")});
    const std::string audio = test::audio(300);
    for (const std::string& file : {audio + tag, audio + tag + id3v1Block()}) {
        SCOPED_TRACE(file.size());
        TAPEtag ape(fs);
        ASSERT_TRUE(ape.loadFromMemory(file));
        EXPECT_TRUE(ape.Exists());
        EXPECT_EQ(ape.Version(), 2000u);
        EXPECT_EQ(ape.Size(), tag.size());
        EXPECT_EQ(ape.Title(), U"A Title");
        EXPECT_EQ(ape.Artist(), U"An Artist");
        EXPECT_EQ(ape.Album(), U"An Album");
        EXPECT_EQ(ape.Track(), 7);
        EXPECT_EQ(ape.Year(), U"1999");
        EXPECT_EQ(ape.Genre(), U"Rock");
        EXPECT_EQ(ape.Comment(), U"padded comment");
        EXPECT_EQ(ape.Copyright(), U"(c) Someone");
    }
}

TEST(TAPEtag, LoadsFromAFileAndResetsBetweenLoads) {
    test::MemoryFolder folder;
    const Text tagged =
        folder.write("tagged.ape", test::audio(200) + apeTag(2000, {apeItem("Title", "On Disk")}));
    const Text plain = folder.write("plain.ape", test::audio(200));
    TAPEtag ape(folder.fs);
    ASSERT_TRUE(ape.Load(tagged));
    EXPECT_EQ(ape.Title(), U"On Disk");
    ASSERT_TRUE(ape.Load(plain));
    EXPECT_FALSE(ape.Exists());
    EXPECT_EQ(ape.Title(), U"");
    EXPECT_EQ(ape.Size(), 0u);
    EXPECT_FALSE(ape.Load(folder.path() + U"missing.ape"));
}

TEST(TAPEtag, KeysCompareWithoutLetterCaseAndBlanksAroundThem) {
    InMemoryFileSystem fs;
    for (const char* key : {"Title", "TITLE", "title", "tItLe", " Title "}) {
        SCOPED_TRACE(key);
        TAPEtag ape(fs);
        ASSERT_TRUE(ape.loadFromMemory(test::audio(200) + apeTag(2000, {apeItem(key, "x")})));
        EXPECT_EQ(ape.Title(), U"x");
    }
    for (const char* key : {"Titles", "Ti tle", "Tit"}) {
        SCOPED_TRACE(key);
        TAPEtag ape(fs);
        ASSERT_TRUE(ape.loadFromMemory(test::audio(200) + apeTag(2000, {apeItem(key, "x")})));
        EXPECT_EQ(ape.Title(), U"");
    }
}

TEST(TAPEtag, Version2ValuesAreUtf8AndVersion1ValuesKeepTheirBytes) {
    InMemoryFileSystem fs;
    const std::string cyrillicUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"; // Привет
    const std::string cyrillic1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
    struct Case {
        std::uint32_t version;
        std::string value;
        Text expected;
    };
    const std::vector<Case> cases = {
        {2000, cyrillicUtf8, U"Привет"},
        {1000, cyrillic1251, U"Привет"},
        {1000, cyrillicUtf8, U"РџСЂРёРІРµС‚"}, // the bytes unchanged, read as Windows-1251
        {1001, cyrillicUtf8, U"Привет"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TAPEtag ape(fs);
        ASSERT_TRUE(
            ape.loadFromMemory(test::audio(200) + apeTag(c.version, {apeItem("Artist", c.value)})));
        EXPECT_EQ(ape.Artist(), c.expected);
    }
}

TEST(TAPEtag, LongValuesAreCutTo250BytesAndTheNextItemIsStillRead) {
    InMemoryFileSystem fs;
    const std::string longValue = std::string(240, 'a') + std::string(60, 'b');
    TAPEtag ape(fs);
    ASSERT_TRUE(ape.loadFromMemory(test::audio(200) + apeTag(2000, {apeItem("Comment", longValue),
                                                                    apeItem("Title", "after")})));
    EXPECT_EQ(ape.Comment(), Text(240, U'a') + Text(10, U'b'));
    EXPECT_EQ(ape.Title(), U"after");
}

TEST(TAPEtag, TrackIsTheNumberBeforeTheSlashKeptIn8Bits) {
    InMemoryFileSystem fs;
    const std::vector<std::pair<std::string, int>> cases = {
        {"7", 7},  {"7/12", 7},  {"300", 44}, {"256", 0}, {"-1", 255},
        {"x7", 0}, {"7 /12", 0}, {"", 0},     {"/5", 0},  {"$10", 16}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        TAPEtag ape(fs);
        ASSERT_TRUE(ape.loadFromMemory(test::audio(200) + apeTag(2000, {apeItem("Track", text)})));
        EXPECT_EQ(ape.Track(), expected);
    }
}

TEST(TAPEtag, AFileWithoutATagOrTooShortForOne) {
    InMemoryFileSystem fs;
    TAPEtag ape(fs);
    EXPECT_TRUE(ape.loadFromMemory(test::audio(500)));
    EXPECT_FALSE(ape.Exists());
    EXPECT_TRUE(ape.loadFromMemory(test::audio(200) + id3v1Block()));
    EXPECT_FALSE(ape.Exists());

    // Shorter than 128 bytes, even with a whole tag in it.
    EXPECT_FALSE(ape.loadFromMemory(apeTag(2000, {apeItem("Title", "short")})));
    EXPECT_FALSE(ape.Exists());
    EXPECT_EQ(ape.Title(), U"");
    // An ID3v1 tag with fewer than 32 bytes before it.
    EXPECT_FALSE(ape.loadFromMemory(std::string(20, 'x') + id3v1Block()));
}

TEST(TAPEtag, TheItemWalkOverOddAndDamagedItemsKeepsWhatItRead) {
    InMemoryFileSystem fs;
    const std::string good = apeItem("Title", "kept");
    struct Case {
        const char* name;
        std::string tag;
        Text title;
        Text album;
    };
    std::vector<Case> cases;
    // The footer counts more items than there are: the walk reads into the footer and ends.
    {
        std::string body = good + apeItem("Album", "also kept");
        cases.push_back({"count too high",
                         body + apeFooter(2000, static_cast<std::uint32_t>(body.size() + 32), 50),
                         U"kept", U"also kept"});
    }
    // A value that says it runs far past the end of the file.
    {
        std::string body =
            good + le32(0xFFFFFFF0u) + le32(0) + "Album" + std::string(1, '\0') + "cut short";
        cases.push_back({"value past the end",
                         body + apeFooter(2000, static_cast<std::uint32_t>(body.size() + 32), 3),
                         U"kept", U""});
    }
    // A key far longer than any recognised one is scanned to its end; the next item counts.
    {
        std::string body =
            good + apeItem(std::string(1000, 'K'), "v") + apeItem("Album", "after a long key");
        cases.push_back({"long key",
                         body + apeFooter(2000, static_cast<std::uint32_t>(body.size() + 32), 3),
                         U"kept", U"after a long key"});
    }
    // A tag size larger than the file: the tag exists, its items cannot be read.
    cases.push_back({"tag size beyond the file", good + apeFooter(2000, 0x7FFFFFFF, 1), U"", U""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAPEtag ape(fs);
        ASSERT_TRUE(ape.loadFromMemory(test::audio(200) + c.tag));
        EXPECT_TRUE(ape.Exists());
        EXPECT_EQ(ape.Title(), c.title);
        EXPECT_EQ(ape.Album(), c.album);
    }
}

TEST(TAPEtag, AFooterThatCannotBeReadGivesFalse) {
    test::MemoryFolder folder;
    const Text path =
        folder.write("song.ape", test::audio(200) + apeTag(2000, {apeItem("Title", "x")}));
    test::FaultyFileSystem fs(folder.fs);
    fs.failFrom(test::FaultyFileSystem::Op::Read, 1, EIO);
    TAPEtag ape(fs);
    EXPECT_FALSE(ape.Load(path));
    EXPECT_FALSE(ape.Exists());
}

TEST(Utf8ToAnsi, DecodesOneToThreeByteSequencesAndStopsAtABrokenOne) {
    const std::vector<std::pair<std::string, Text>> cases = {
        {"plain", U"plain"},
        {"\xD0\x96", U"Ж"},
        {"\xE2\x82\xAC"
         "5",
         U"€5"},
        {"ab\xD0", U"ab"},     // cut short by the end
        {"ab\xE2\x82", U"ab"}, // cut short by the end
        {"a\xD0"
         "Ab",
         U"a"}, // not a continuation byte
        {"a\xE2\x82"
         "Ab",
         U"a"},
        {"\xED\xA0\x80z", U"\uFFFDz"},         // a surrogate code is no character
        {"\xF0\x9F\x98\x80", Text(1, 0x07D8)}, // four-byte sequences are read as three
        {std::string("a\0b", 3), Text(U"a\0b", 3)},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(Utf8ToAnsi(input), expected);
    }
}

} // namespace
} // namespace vantor
