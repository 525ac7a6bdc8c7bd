#include "metadata/TTwinVQ.h"

#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

using test::be32;

// Numbers are written with their upper two bytes set, which the reader ignores.
std::string number(std::uint32_t value) {
    return be32(0xAB120000u | value);
}

struct Twin {
    std::uint32_t headerSize = 100;
    std::uint32_t channelMode = 1;
    std::uint32_t bitRate = 20;
    std::uint32_t rateCode = 22;
};

// Header with its COMM chunk (16 bytes of data, so the next chunk starts at 40).
std::string twinHeader(const Twin& t) {
    return "TWIN97012000" + number(t.headerSize) + "COMM" + number(16) + number(t.channelMode) +
           number(t.bitRate) + number(t.rateCode) + number(0);
}

std::string chunk(std::string_view id, std::string_view data) {
    return std::string(id) + number(static_cast<std::uint32_t>(data.size())) + std::string(data);
}

TEST(TTwinVQ, HeaderNumbersAreReadThroughTheirLastTwoBytes) {
    InMemoryFileSystem fs;
    struct Case {
        std::uint32_t channelMode;
        std::uint32_t bitRate;
        std::uint32_t rateCode;
        std::uint8_t channelModeId;
        const char32_t* channelText;
        std::uint8_t storedBitRate;
        std::uint16_t sampleRate;
    };
    const std::vector<Case> cases = {
        {0, 20, 22, 1, U"Mono", 20, 22050},  {1, 48, 44, 2, U"Stereo", 48, 44100},
        {1, 8, 11, 2, U"Stereo", 8, 11025},  {2, 20, 48, 0, U"Unknown", 20, 48000},
        {0, 20, 8, 1, U"Mono", 20, 8000},    {0, 20, 96, 1, U"Mono", 20, 30464},
        {0, 300, 16, 1, U"Mono", 44, 16000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rateCode);
        Twin t;
        t.channelMode = c.channelMode;
        t.bitRate = c.bitRate;
        t.rateCode = c.rateCode;
        const std::string file = twinHeader(t) + chunk("DATA", std::string(2000, 'd'));
        TTwinVQ vqf(fs);
        ASSERT_TRUE(vqf.loadFromMemory(file));
        ASSERT_TRUE(vqf.Valid());
        EXPECT_EQ(vqf.ChannelModeID(), c.channelModeId);
        EXPECT_EQ(vqf.ChannelMode(), c.channelText);
        EXPECT_EQ(vqf.BitRate(), c.storedBitRate);
        EXPECT_EQ(vqf.SampleRate(), c.sampleRate);
        EXPECT_EQ(vqf.FileSize(), file.size());
        // The duration takes the 16-bit bit rate, not the 8 bits kept.
        EXPECT_DOUBLE_EQ(vqf.Duration(),
                         (static_cast<double>(file.size()) - 100 - 20) / 125 / c.bitRate);
    }
}

TEST(TTwinVQ, DurationEdges) {
    InMemoryFileSystem fs;
    Twin t;
    t.bitRate = 0;
    TTwinVQ vqf(fs);
    ASSERT_TRUE(vqf.loadFromMemory(twinHeader(t) + chunk("DATA", "x")));
    EXPECT_EQ(vqf.Duration(), 0.0);
    // A header size beyond the file: the distance counts.
    t.bitRate = 10;
    t.headerSize = 1000;
    const std::string file = twinHeader(t) + chunk("DATA", "x");
    ASSERT_TRUE(vqf.loadFromMemory(file));
    EXPECT_DOUBLE_EQ(vqf.Duration(), (1000.0 + 20 - static_cast<double>(file.size())) / 125 / 10);
}

TEST(TTwinVQ, TextChunksUpToData) {
    InMemoryFileSystem fs;
    const std::string comment300 = std::string(200, 'c') + std::string(100, 'C');
    const std::string file = twinHeader(Twin{}) + chunk("NAME", "  A Title\t") +
                             chunk("COMT", comment300) + chunk("AUTH", "An Author") +
                             chunk("(c) ", "\xA9 Someone") + chunk("FILE", "orig.wav") +
                             chunk("ALBM", "An Album") + chunk("DSIZ", "1234") +
                             chunk("DATA", std::string(100, 'd')) + chunk("NAME", "after data");
    TTwinVQ vqf(fs);
    ASSERT_TRUE(vqf.loadFromMemory(file));
    EXPECT_EQ(vqf.Title(), U"A Title");
    EXPECT_EQ(vqf.Comment(), Text(200, U'c') + Text(50, U'C'));
    EXPECT_EQ(vqf.Author(), U"An Author");
    EXPECT_EQ(vqf.Copyright(), U"© Someone"); // Windows-1251 0xA9
    EXPECT_EQ(vqf.OrigName(), U"orig.wav");
    EXPECT_EQ(vqf.Album(), U"An Album");
}

TEST(TTwinVQ, TheChunkWalkEndsAtStrangeIdsAndAtTheEndOfTheFile) {
    InMemoryFileSystem fs;
    struct Case {
        const char* name;
        std::string chunks;
        Text title;
        Text author;
    };
    const std::vector<Case> cases = {
        {"an ID with a control byte",
         chunk("NAME", "kept") + chunk("AU\x01H", "") + chunk("AUTH", "not read"), U"kept", U""},
        {"a chunk running past the end", chunk("NAME", "kept") + "AUTH" + number(500) + "short",
         U"kept", U""},
        {"no DATA chunk", chunk("NAME", "kept") + chunk("AUTH", "also kept"), U"kept",
         U"also kept"},
        {"a later chunk replaces an earlier one", chunk("NAME", "one") + chunk("NAME", "two"),
         U"two", U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTwinVQ vqf(fs);
        ASSERT_TRUE(vqf.loadFromMemory(twinHeader(Twin{}) + c.chunks));
        EXPECT_EQ(vqf.Title(), c.title);
        EXPECT_EQ(vqf.Author(), c.author);
    }
}

TEST(TTwinVQ, FilesThatAreNotTwinVqOrTooShort) {
    test::MemoryFolder folder;
    TTwinVQ vqf(folder.fs);
    EXPECT_TRUE(vqf.loadFromMemory(std::string(100, 'x')));
    EXPECT_FALSE(vqf.Valid());
    EXPECT_FALSE(vqf.loadFromMemory(twinHeader(Twin{}).substr(0, 39)));
    EXPECT_FALSE(vqf.Valid());
    EXPECT_FALSE(vqf.Load(folder.path() + U"missing.vqf"));
    const Text path = folder.write("song.vqf", twinHeader(Twin{}) + chunk("NAME", "On disk"));
    ASSERT_TRUE(vqf.Load(path));
    EXPECT_EQ(vqf.Title(), U"On disk");
}

} // namespace
} // namespace vantor
