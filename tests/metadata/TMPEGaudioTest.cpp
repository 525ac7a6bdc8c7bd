#include "metadata/TMPEGaudio.h"

#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

using test::be32;
using test::bytes;

Text fixture(std::string_view name) {
    const std::string here = __FILE__;
    return fromUtf8Lossless(here.substr(0, here.rfind('/')) + "/../fixtures/audio/" +
                            std::string(name));
}

// A frame: its 4 header bytes, then zeros up to `size` bytes.
std::string frame(std::string_view header, std::size_t size) {
    std::string f(header);
    f.resize(size, '\0');
    return f;
}

std::string frames(std::string_view header, std::size_t size, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += frame(header, size);
    }
    return out;
}

// MPEG 1 layer III, 128 kbit/s, 44100 Hz, stereo, without and with the padding bit.
const std::string kMpeg1L3 = bytes({0xFF, 0xFB, 0x90, 0x00});
const std::string kMpeg1L3Padded = bytes({0xFF, 0xFB, 0x92, 0x00});

std::string id3v1Block() {
    return "TAG" + std::string(125, 'v');
}

TEST(TMPEGaudio, RealCbrFileWithBothTags) {
    PosixFileSystem disk;
    // 32 kbit/s, 32000 Hz, mono, 1 s from the encoder: 29 frames of 144 bytes after a
    // 1968-byte ID3v2 tag, then an ID3v1 tag.
    TMPEGaudio mpeg(disk);
    ASSERT_TRUE(mpeg.Load(fixture("mpeg1_l3_cbr32_mono.mp3")));
    ASSERT_TRUE(mpeg.Valid());
    EXPECT_EQ(mpeg.FileLength(), 6272u);
    EXPECT_EQ(mpeg.BitRate(), 32);
    EXPECT_EQ(mpeg.SampleRate(), 32000u);
    EXPECT_EQ(mpeg.FrameHeader().mode, 3); // mono
    EXPECT_EQ(mpeg.FrameHeader().position, 0u);
    EXPECT_EQ(mpeg.FrameHeader().size, 144);
    EXPECT_FALSE(mpeg.VBRHeader().Found);
    EXPECT_DOUBLE_EQ(mpeg.Duration(), (6272.0 - 1968 - 128) * 8 / 32000);
    EXPECT_NEAR(mpeg.Duration(), 1.0, 0.1);
    EXPECT_EQ(mpeg.ID3v2().Size(), 1968u);
    EXPECT_EQ(mpeg.ID3v2().Title(), U"Sine Title");
    EXPECT_EQ(mpeg.ID3v2().Track(), 7);
    EXPECT_TRUE(mpeg.ID3v1().Exists());
    EXPECT_EQ(mpeg.ID3v1().Artist(), U"Tone Artist");
    EXPECT_EQ(mpeg.ID3v1().Track(), 7);
}

TEST(TMPEGaudio, RealVbrFileWithAXingHeader) {
    PosixFileSystem disk;
    // MPEG 2 layer III, 22050 Hz, mono, 2 s: Xing 13 bytes into the frame, 79 frames, 2601 bytes.
    TMPEGaudio mpeg(disk);
    ASSERT_TRUE(mpeg.Load(fixture("mpeg2_l3_vbr_mono.mp3")));
    ASSERT_TRUE(mpeg.Valid());
    ASSERT_TRUE(mpeg.VBRHeader().Found);
    EXPECT_EQ(mpeg.VBRHeader().id, "Xing");
    EXPECT_EQ(mpeg.VBRHeader().frames, 79u);
    EXPECT_EQ(mpeg.VBRHeader().bytes, 2601u);
    EXPECT_EQ(mpeg.SampleRate(), 22050u);
    EXPECT_DOUBLE_EQ(mpeg.Duration(), 72.0 * 8 * 79 / 22050);
    EXPECT_NEAR(mpeg.Duration(), 2.0, 0.1);
    EXPECT_EQ(mpeg.BitRate(), 10); // 2601 / 79 * 22050 / 72 / 1000 = 10.08
    EXPECT_FALSE(mpeg.ID3v1().Exists());
    EXPECT_FALSE(mpeg.ID3v2().Exists());
}

TEST(TMPEGaudio, ConstantBitRateDurationFromTheAudioBytes) {
    InMemoryFileSystem fs;
    struct Case {
        const char* name;
        std::string file;
        std::uint16_t frameSize;
        double duration;
    };
    const std::string tag = test::id3Tag(3, test::frame23("TIT2", std::string(1, '\0') + "t"), 300);
    const std::vector<Case> cases = {
        {"without padding", frames(kMpeg1L3, 417, 10), 417, 4170.0 * 8 / 128000},
        {"with padding", frames(kMpeg1L3Padded, 418, 10), 418, 4180.0 * 8 / 128000},
        {"between tags", tag + frames(kMpeg1L3, 417, 10) + id3v1Block(), 417, 4170.0 * 8 / 128000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMPEGaudio mpeg(fs);
        ASSERT_TRUE(mpeg.loadFromMemory(c.file));
        ASSERT_TRUE(mpeg.Valid());
        EXPECT_EQ(mpeg.FrameHeader().size, c.frameSize);
        EXPECT_EQ(mpeg.BitRate(), 128);
        EXPECT_EQ(mpeg.SampleRate(), 44100u);
        EXPECT_DOUBLE_EQ(mpeg.Duration(), c.duration);
    }
}

TEST(TMPEGaudio, BitRateAndSampleRateTablesByVersionAndLayer) {
    InMemoryFileSystem fs;
    struct Case {
        std::string header;
        std::uint16_t frameSize;
        std::uint16_t bitRate;
        std::uint32_t sampleRate;
    };
    const std::vector<Case> cases = {
        {bytes({0xFF, 0xFF, 0xE8, 0x00}), 672, 448, 32000},  // MPEG 1 layer I, index 14
        {bytes({0xFF, 0xFD, 0x14, 0x00}), 96, 32, 48000},    // MPEG 1 layer II, index 1
        {bytes({0xFF, 0xFB, 0xE0, 0x00}), 1044, 320, 44100}, // MPEG 1 layer III, index 14
        {bytes({0xFF, 0xF3, 0x80, 0x00}), 208, 64, 22050},   // MPEG 2 layer III, index 8
        {bytes({0xFF, 0xF5, 0xE4, 0x00}), 960, 160, 24000},  // MPEG 2 layer II, index 14
        {bytes({0xFF, 0xF7, 0xE4, 0x00}), 256, 256, 24000},  // MPEG 2 layer I: 24 * 256000 / 24000
        {bytes({0xFF, 0xE3, 0x18, 0x00}), 72, 8, 8000},      // MPEG 2.5 layer III, index 1
        {bytes({0xFF, 0xE3, 0x94, 0x00}), 480, 80, 12000},   // MPEG 2.5 layer III, index 9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameSize);
        TMPEGaudio mpeg(fs);
        ASSERT_TRUE(mpeg.loadFromMemory(frames(c.header, c.frameSize, 4) + std::string(200, '\0')));
        ASSERT_TRUE(mpeg.FrameHeader().Found);
        EXPECT_EQ(mpeg.FrameHeader().size, c.frameSize);
        EXPECT_EQ(mpeg.BitRate(), c.bitRate);
        EXPECT_EQ(mpeg.SampleRate(), c.sampleRate);
    }
}

TEST(TMPEGaudio, VariableBitRateHeaders) {
    InMemoryFileSystem fs;
    // Xing sits 36 bytes into a stereo MPEG 1 frame: flags, frame count, byte count.
    const auto xing = [](std::uint32_t frameCount, std::uint32_t byteCount) {
        std::string first = frame(kMpeg1L3, 417);
        first.replace(36, 16, "Xing" + be32(15) + be32(frameCount) + be32(byteCount));
        return first + frames(kMpeg1L3, 417, 4);
    };
    // VBRI: version, delay, quality (2 each), byte count, frame count.
    const auto vbri = [](std::uint32_t frameCount, std::uint32_t byteCount) {
        std::string first = frame(kMpeg1L3, 417);
        first.replace(36, 18, "VBRI" + std::string(6, '\1') + be32(byteCount) + be32(frameCount));
        return first + frames(kMpeg1L3, 417, 4);
    };
    struct Case {
        const char* name;
        std::string file;
        std::uint16_t bitRate;
        double duration;
        bool valid;
    };
    const std::vector<Case> cases = {
        // 417 * 44100 / 144 / 1000 = 127.7
        {"Xing, 1000 frames", xing(1000, 417000), 128, 1000.0 * 1152 / 44100, true},
        {"VBRI, 500 frames", vbri(500, 208000), 127, 500.0 * 1152 / 44100, true},
        // 4000 * 44100 / 144 / 1000 = 1225: above 448
        {"bit rate too high", xing(1000, 4000000), 1225, 1000.0 * 1152 / 44100, false},
        // No frames: the table bit rate and the audio bytes count.
        {"Xing without frames", xing(0, 0), 128, 2085.0 * 8 / 128000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMPEGaudio mpeg(fs);
        ASSERT_TRUE(mpeg.loadFromMemory(c.file));
        EXPECT_TRUE(mpeg.VBRHeader().Found);
        EXPECT_EQ(mpeg.BitRate(), c.bitRate);
        EXPECT_DOUBLE_EQ(mpeg.Duration(), c.duration);
        EXPECT_EQ(mpeg.Valid(), c.valid);
    }
}

TEST(TMPEGaudio, GarbageBeforeTheFirstFrameMakesItSearchTheMiddle) {
    InMemoryFileSystem fs;
    // 4000 bytes without a frame, then 20 frames: the first 3458 bytes hold no frame, so the
    // search goes on at 12340 / 2 = 6170, where the seventh frame (at 4000 + 6 * 417 = 6502)
    // is 332 bytes in. The audio bytes are counted from there.
    TMPEGaudio mpeg(fs);
    ASSERT_TRUE(mpeg.loadFromMemory(std::string(4000, 'g') + frames(kMpeg1L3, 417, 20)));
    ASSERT_TRUE(mpeg.Valid());
    EXPECT_EQ(mpeg.FrameHeader().position, 332u);
    EXPECT_DOUBLE_EQ(mpeg.Duration(), (12340.0 - 332) * 8 / 128000);
}

TEST(TMPEGaudio, AHeaderCountsOnlyWithASecondOneAFrameLater) {
    InMemoryFileSystem fs;
    struct Case {
        const char* name;
        std::string file;
    };
    std::string twoApart = frame(kMpeg1L3, 400) + frame(kMpeg1L3, 400); // 17 bytes short
    const std::vector<Case> cases = {
        {"a lone header in garbage", std::string(100, 'g') + kMpeg1L3 + std::string(2000, 'g')},
        {"headers at the wrong distance", twoApart + std::string(1000, 'g')},
        {"no header at all", std::string(3000, 'g')},
        // Bit-rate index 15, sample-rate index 3, emphasis 2, reserved version, reserved layer.
        {"rejected headers", frames(bytes({0xFF, 0xFB, 0xF0, 0x00}), 417, 3) +
                                 frames(bytes({0xFF, 0xFB, 0x9C, 0x00}), 417, 3) +
                                 frames(bytes({0xFF, 0xFB, 0x90, 0x02}), 417, 3) +
                                 frames(bytes({0xFF, 0xEB, 0x90, 0x00}), 417, 3) +
                                 frames(bytes({0xFF, 0xF9, 0x90, 0x00}), 417, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMPEGaudio mpeg(fs);
        EXPECT_TRUE(mpeg.loadFromMemory(c.file + id3v1Block()));
        EXPECT_FALSE(mpeg.FrameHeader().Found);
        EXPECT_FALSE(mpeg.Valid());
        EXPECT_EQ(mpeg.FileLength(), 0u);
        EXPECT_FALSE(mpeg.ID3v1().Exists()); // reset with everything else
        EXPECT_EQ(mpeg.Duration(), 0.0);
    }
}

TEST(TMPEGaudio, AFileTooShortForAnId3v1TagIsNotRead) {
    test::MemoryFolder folder;
    TMPEGaudio mpeg(folder.fs);
    EXPECT_FALSE(mpeg.loadFromMemory(frames(kMpeg1L3, 40, 3)));
    EXPECT_FALSE(mpeg.Valid());
    EXPECT_FALSE(mpeg.Load(folder.path() + U"missing.mpa"));
    EXPECT_FALSE(mpeg.Load(folder.path()));
}

} // namespace
} // namespace vantor
