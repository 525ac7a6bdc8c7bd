#include "metadata/TMonkey.h"

#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

using test::le16;
using test::le32;

struct Mac {
    std::uint16_t version = 3990;
    std::uint16_t level = 2000;
    std::uint16_t flags = 0;
    std::uint16_t channels = 2;
    std::uint32_t sampleRate = 44100;
    std::uint32_t frames = 10;
    std::uint32_t finalFrameSamples = 1000;
    std::uint32_t peakLevel = 0;
    std::uint32_t seekElements = 0;
};

std::string header(const Mac& m, std::string_view id = "MAC ") {
    return std::string(id) + le16(m.version) + le16(m.level) + le16(m.flags) + le16(m.channels) +
           le32(m.sampleRate) + le32(24) + le32(0) + le32(m.frames) + le32(m.finalFrameSamples) +
           le32(m.peakLevel) + le32(m.seekElements);
}

// A header and `size - 40` bytes of stream.
std::string macFile(const Mac& m, std::size_t size = 400) {
    return header(m) + std::string(size - 40, '\0');
}

TEST(TMonkey, BlocksPerFrameByVersionAndCompressionLevel) {
    InMemoryFileSystem fs;
    struct Case {
        std::uint16_t version;
        std::uint16_t level;
        std::uint32_t blocks;
    };
    const std::vector<Case> cases = {
        {3990, 2000, 294912}, {3950, 1000, 294912}, {3949, 2000, 73728},
        {3900, 1000, 73728},  {3810, 4000, 73728},  {3800, 4000, 73728},
        {3810, 2000, 9216},   {3799, 4000, 9216},   {3700, 5000, 9216},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Mac m;
        m.version = c.version;
        m.level = c.level;
        TMonkey ape(fs);
        ASSERT_TRUE(ape.loadFromMemory(macFile(m)));
        ASSERT_TRUE(ape.Valid());
        EXPECT_EQ(ape.BlocksPerFrame(), c.blocks);
        EXPECT_EQ(ape.Samples(), 9 * std::int64_t{c.blocks} + 1000);
        EXPECT_DOUBLE_EQ(ape.Duration(), (9.0 * c.blocks + 1000) / 44100);
    }
}

TEST(TMonkey, BitsPeakAndRatio) {
    InMemoryFileSystem fs;
    struct Case {
        std::uint16_t flags;
        std::uint8_t bits;
        double peak;
    };
    // A peak level of 16384 and the seek elements count only with their flags.
    const std::vector<Case> cases = {
        {0x00, 16, 0.0},
        {0x04, 16, 16384.0 / 32768 * 100},
        {0x01 | 0x04, 8, 16384.0 / 128 * 100},
        {0x08 | 0x04, 24, 16384.0 / 8388608 * 100},
        {0x08 | 0x01, 24, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Mac m;
        m.flags = c.flags;
        m.frames = 1;
        m.finalFrameSamples = 4410;
        m.peakLevel = 16384;
        m.seekElements = 7;
        TMonkey ape(fs);
        ASSERT_TRUE(ape.loadFromMemory(macFile(m, 400)));
        EXPECT_EQ(ape.Bits(), c.bits);
        EXPECT_DOUBLE_EQ(ape.Peak(), c.peak);
        EXPECT_EQ(ape.header().peakLevel, (c.flags & 0x04) != 0 ? 16384u : 0u);
        EXPECT_EQ(ape.header().seekElements, 0u);
        // 400 bytes of 4410 samples, 2 channels and a WAV header.
        EXPECT_DOUBLE_EQ(ape.Ratio(), 400.0 / (4410.0 * 2 * c.bits / 8 + 44) * 100);
    }
}

TEST(TMonkey, ChannelModesAndHeadersThatAreNotValid) {
    InMemoryFileSystem fs;
    TMonkey ape(fs);
    for (const auto& [channels, text] : std::vector<std::pair<std::uint16_t, Text>>{
             {1, U"Mono"}, {2, U"Stereo"}, {6, U"Unknown"}}) {
        Mac m;
        m.channels = channels;
        ASSERT_TRUE(ape.loadFromMemory(macFile(m)));
        EXPECT_TRUE(ape.Valid());
        EXPECT_EQ(ape.ChannelMode(), text);
    }

    Mac noRate;
    noRate.sampleRate = 0;
    Mac noChannels;
    noChannels.channels = 0;
    Mac peaked;
    peaked.flags = 0x04;
    peaked.peakLevel = 100;
    for (const std::string& file :
         {macFile(noRate), macFile(noChannels), header(peaked, "MAC_") + std::string(360, '\0')}) {
        ASSERT_TRUE(ape.loadFromMemory(file));
        EXPECT_FALSE(ape.Valid());
        EXPECT_EQ(ape.Bits(), 0);
        EXPECT_EQ(ape.ChannelMode(), U"Unknown");
        EXPECT_EQ(ape.Peak(), 0.0);
        EXPECT_EQ(ape.Samples(), 0);
        EXPECT_EQ(ape.Duration(), 0.0);
        EXPECT_EQ(ape.Ratio(), 0.0);
    }
}

TEST(TMonkey, TheHeaderFollowsTheId3v2TagAndTheTagsAreLoaded) {
    test::MemoryFolder folder;
    const std::string apeItem = le32(4) + le32(0) + "Title" + std::string(1, '\0') + "Ape!";
    const std::string apeTag = apeItem + "APETAGEX" + le32(2000) +
                               le32(static_cast<std::uint32_t>(apeItem.size() + 32)) + le32(1) +
                               le32(0) + std::string(8, '\0');
    const Text path = folder.write("song.ape", test::id3Tag(3, "", 64) + macFile(Mac{}) + apeTag +
                                                   "TAG" + std::string(125, 'x'));
    TMonkey ape(folder.fs);
    ASSERT_TRUE(ape.Load(path));
    ASSERT_TRUE(ape.Valid());
    EXPECT_EQ(ape.ID3v2().Size(), 64u);
    EXPECT_EQ(ape.header().version, 3990);
    EXPECT_EQ(ape.APEtag().Title(), U"Ape!");
    EXPECT_TRUE(ape.ID3v1().Exists());
    EXPECT_EQ(ape.FileSize(), 64u + 400 + apeTag.size() + 128);
}

TEST(TMonkey, FilesTooShortGiveFalseWithEverythingReset) {
    test::MemoryFolder folder;
    TMonkey ape(folder.fs);
    // Shorter than 128 bytes: the ID3v1 tag cannot be read.
    EXPECT_FALSE(ape.loadFromMemory(header(Mac{}) + std::string(40, '\0')));
    EXPECT_FALSE(ape.Valid());
    EXPECT_EQ(ape.FileSize(), 0u);
    // Fewer than 40 header bytes after the ID3v2 tag.
    EXPECT_FALSE(ape.loadFromMemory(test::id3Tag(3, "", 200) + "MAC "));
    EXPECT_FALSE(ape.ID3v2().Exists());
    EXPECT_FALSE(ape.Load(folder.path() + U"missing.ape"));
}

} // namespace
} // namespace vantor
