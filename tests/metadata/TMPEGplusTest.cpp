#include "metadata/TMPEGplus.h"

#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

using test::bytes;
using test::le32;

// A stream version 7 header: "MP+" 7, frame count, two bytes, profile byte, channel byte.
std::string sv7(std::uint32_t frames, int profile, int channelByte) {
    return std::string("MP+\x07", 4) + le32(frames) + bytes({0, 0, profile, channelByte});
}

std::string apeTag(std::string_view title) {
    const std::string item = le32(static_cast<std::uint32_t>(title.size())) + le32(0) + "Title" +
                             std::string(1, '\0') + std::string(title);
    return item + "APETAGEX" + le32(2000) + le32(static_cast<std::uint32_t>(item.size() + 32)) +
           le32(1) + le32(0) + std::string(8, '\0');
}

std::string id3v1Block() {
    return "TAG" + std::string(30, 't') + std::string(95, '\0');
}

TEST(TMPEGplus, StreamVersion7) {
    InMemoryFileSystem fs;
    struct Case {
        int profile;
        int channelByte;
        const char32_t* profileText;
        const char32_t* channelMode;
    };
    const std::vector<Case> cases = {
        {0xA0, 0x00, U"Standard", U"Stereo"},     {0x80, 0x3F, U"Thumb", U"Stereo"},
        {0x90, 0x40, U"Radio", U"Joint Stereo"},  {0xB0, 0x80, U"Xtreme", U"Stereo"},
        {0xC0, 0x7F, U"Insane", U"Joint Stereo"}, {0xD0, 0x00, U"Unknown", U"Stereo"},
        {0xA1, 0x00, U"Unknown", U"Stereo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        TMPEGplus mpc(fs);
        ASSERT_TRUE(mpc.loadFromMemory(sv7(1000, c.profile, c.channelByte) + test::audio(500)));
        ASSERT_TRUE(mpc.Valid());
        EXPECT_EQ(mpc.StreamVersion(), 7);
        EXPECT_EQ(mpc.Profile(), c.profileText);
        EXPECT_EQ(mpc.ChannelMode(), c.channelMode);
        EXPECT_EQ(mpc.FrameCount(), 1000u);
        EXPECT_DOUBLE_EQ(mpc.Duration(), 1000.0 * 1152 / 44100);
    }
}

TEST(TMPEGplus, AComputedBitRateLeavesTheTagsOut) {
    InMemoryFileSystem fs;
    // 100 frames; 4000 stream bytes between a 100-byte ID3v2 tag and the APE and ID3v1 tags:
    // 4000 * 8 * 44.1 / 100 / 1152 = 12.25. With any of the tags counted it would be 13.
    const std::string stream = sv7(100, 0xA0, 0) + test::audio(4000 - 12);
    const std::string ape = apeTag(std::string(200, 'a'));
    ASSERT_EQ(ape.size(), 246u);
    TMPEGplus mpc(fs);
    ASSERT_TRUE(mpc.loadFromMemory(test::id3Tag(3, "", 100) + stream + ape + id3v1Block()));
    ASSERT_TRUE(mpc.Valid());
    EXPECT_EQ(mpc.ID3v2().Size(), 100u);
    EXPECT_EQ(mpc.APEtag().Size(), ape.size());
    EXPECT_EQ(mpc.APEtag().Title(), Text(200, U'a'));
    EXPECT_TRUE(mpc.ID3v1().Exists());
    EXPECT_EQ(mpc.StoredBitRate(), 0);
    EXPECT_EQ(mpc.BitRate(), 12);
    EXPECT_EQ(mpc.BitRate(), 12); // asking again changes nothing
    EXPECT_EQ(mpc.StoredBitRate(), 0);

    // Without frames there is nothing to divide by: the stored 0.
    ASSERT_TRUE(mpc.loadFromMemory(sv7(0, 0xA0, 0) + test::audio(500)));
    EXPECT_EQ(mpc.BitRate(), 0);
}

TEST(TMPEGplus, StreamVersions4To6) {
    InMemoryFileSystem fs;
    struct Case {
        const char* name;
        std::string header;
        std::uint8_t version;
        const char32_t* channelMode;
        std::uint32_t frames;
        std::uint16_t storedBitRate;
    };
    // Versions by bits 1-4 of byte 1: 3 is 4, 7 is 5, 11 is 6. The bit rate is the top 9 bits
    // of the first word: byte 3 * 2 + the top bit of byte 2.
    const std::vector<Case> cases = {
        {"version 4", bytes({0, 0x06, 0x80, 64}) + le32(0x01230000) + le32(0), 4, U"Stereo", 0x0123,
         129},
        {"version 4, other low bit", bytes({0, 0x07, 0x81, 10}) + le32(0x00050007) + le32(0), 4,
         U"Joint Stereo", 5, 21},
        {"version 5", bytes({0, 0x0E, 0x00, 100}) + le32(5000) + le32(0), 5, U"Stereo", 5000, 200},
        {"version 6", bytes({0, 0x16, 0x05, 100}) + le32(5000) + le32(0), 6, U"Joint Stereo", 5000,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMPEGplus mpc(fs);
        ASSERT_TRUE(mpc.loadFromMemory(c.header + test::audio(500)));
        ASSERT_TRUE(mpc.Valid());
        EXPECT_EQ(mpc.StreamVersion(), c.version);
        EXPECT_EQ(mpc.ChannelMode(), c.channelMode);
        EXPECT_EQ(mpc.FrameCount(), c.frames);
        EXPECT_EQ(mpc.StoredBitRate(), c.storedBitRate);
        EXPECT_EQ(mpc.Profile(), U"Unknown");
        if (c.storedBitRate != 0) {
            EXPECT_EQ(mpc.BitRate(), c.storedBitRate);
        }
    }
}

TEST(TMPEGplus, HeadersOfNoVersionAndFilesTooShort) {
    test::MemoryFolder folder;
    TMPEGplus mpc(folder.fs);
    // Version 7 needs the byte 7 exactly; bits 1-4 of byte 1 give no other version.
    for (const std::string& header : {std::string("MP+\x17", 4) + std::string(8, '\0'),
                                      bytes({0, 0x08, 0, 0}) + std::string(8, '\0')}) {
        ASSERT_TRUE(mpc.loadFromMemory(header + test::audio(200) + id3v1Block()));
        EXPECT_FALSE(mpc.Valid());
        EXPECT_EQ(mpc.StreamVersion(), 0);
        EXPECT_EQ(mpc.FileSize(), 0u);
        EXPECT_FALSE(mpc.ID3v1().Exists()); // not loaded
    }
    // The ID3v2 tag stays loaded.
    ASSERT_TRUE(mpc.loadFromMemory(test::id3Tag(3, "", 50) + std::string(200, '\0')));
    EXPECT_FALSE(mpc.Valid());
    EXPECT_TRUE(mpc.ID3v2().Exists());

    // Fewer than 12 bytes after the ID3v2 tag, or in the file.
    EXPECT_FALSE(mpc.loadFromMemory(std::string("MP+\x07", 4)));
    EXPECT_FALSE(mpc.Valid());
    EXPECT_FALSE(mpc.loadFromMemory(test::id3Tag(3, "", 50) + "MP+"));
    EXPECT_FALSE(mpc.Load(folder.path() + U"missing.mpc"));
    const Text path = folder.write("song.mpc", sv7(441, 0xA0, 0) + test::audio(500));
    ASSERT_TRUE(mpc.Load(path));
    EXPECT_DOUBLE_EQ(mpc.Duration(), 441.0 * 1152 / 44100);
}

} // namespace
} // namespace vantor
