#include "metadata/TWAVfile.h"

#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vantor {
namespace {

using test::le16;
using test::le32;

Text fixture(std::string_view name) {
    const std::string here = __FILE__;
    return fromUtf8Lossless(here.substr(0, here.rfind('/')) + "/../fixtures/audio/" +
                            std::string(name));
}

struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint32_t bytesPerSecond = 176400;
    std::uint16_t blockAlign = 4;
    std::uint16_t bits = 16;
    std::string extra; // bytes after the 16 standard ones
};

std::string chunk(std::string_view id, std::string_view data) {
    std::string out =
        std::string(id) + le32(static_cast<std::uint32_t>(data.size())) + std::string(data);
    if (data.size() % 2 != 0) {
        out.push_back('\0'); // chunks are padded to an even length
    }
    return out;
}

std::string formatChunk(const Format& f) {
    return chunk("fmt ", le16(f.tag) + le16(f.channels) + le32(f.rate) + le32(f.bytesPerSecond) +
                             le16(f.blockAlign) + le16(f.bits) + f.extra);
}

// "RIFF", a RIFF size (the file's own when 0), "WAVE" and the chunks.
std::string riff(const std::string& chunks, std::uint32_t riffSize = 0) {
    const auto size = riffSize != 0 ? riffSize : static_cast<std::uint32_t>(chunks.size() + 4);
    return "RIFF" + le32(size) + "WAVE" + chunks;
}

TEST(TWAVfile, RealPcmFileWithAListChunkBeforeTheData) {
    PosixFileSystem disk;
    // Unsigned 8-bit PCM, 8000 Hz, mono, 0.5 s. The LIST chunk after the format chunk is not
    // taken for a sample count; the data begins at 78.
    TWAVfile wav(disk);
    ASSERT_TRUE(wav.Load(fixture("pcm_u8_mono8k.wav")));
    ASSERT_TRUE(wav.Valid());
    EXPECT_EQ(wav.Format(), U"Windows PCM");
    EXPECT_EQ(wav.ChannelMode(), U"Mono");
    EXPECT_EQ(wav.ChannelNumber(), 1);
    EXPECT_EQ(wav.SampleRate(), 8000u);
    EXPECT_EQ(wav.BytesPerSecond(), 8000u);
    EXPECT_EQ(wav.BlockAlign(), 1);
    EXPECT_EQ(wav.BitsPerSample(), 8);
    EXPECT_EQ(wav.SampleNumber(), 0u);
    EXPECT_EQ(wav.HeaderSize(), 78u);
    EXPECT_EQ(wav.FileSize(), 4078u);
    EXPECT_DOUBLE_EQ(wav.Duration(), 0.5);
}

TEST(TWAVfile, RealAdpcmFileWithAFactChunk) {
    PosixFileSystem disk;
    // IMA ADPCM, 8000 Hz, mono, 1 s: format (20 bytes), fact (8164 samples), LIST, data at 94.
    TWAVfile wav(disk);
    ASSERT_TRUE(wav.Load(fixture("ima_adpcm_mono8k.wav")));
    ASSERT_TRUE(wav.Valid());
    EXPECT_EQ(wav.Format(), U"DVI/IMA ADPCM");
    EXPECT_EQ(wav.FormatID(), 17);
    EXPECT_EQ(wav.ChannelNumber(), 1);
    EXPECT_EQ(wav.SampleRate(), 8000u);
    EXPECT_EQ(wav.BitsPerSample(), 4);
    EXPECT_EQ(wav.SampleNumber(), 8164u);
    EXPECT_EQ(wav.HeaderSize(), 94u);
    EXPECT_DOUBLE_EQ(wav.Duration(), 8164.0 / 8000);
    EXPECT_NEAR(wav.Duration(), 1.0, 0.05);
}

TEST(TWAVfile, LayoutsAndTheirDurations) {
    InMemoryFileSystem fs;
    Format pcm;
    Format adpcm;
    adpcm.tag = 2;
    adpcm.channels = 1;
    adpcm.rate = 22050;
    adpcm.bytesPerSecond = 11155;
    adpcm.blockAlign = 512;
    adpcm.bits = 4;
    adpcm.extra = le16(0); // an 18-byte format chunk
    struct Case {
        const char* name;
        std::string file;
        std::uint32_t sampleNumber;
        std::uint32_t headerSize;
        double duration;
    };
    const std::vector<Case> cases = {
        // "data" right after the format chunk; the RIFF size stands for one second.
        {"PCM, data at 36", riff(formatChunk(pcm) + "data" + le32(176400) + "abcd", 176436), 0, 44,
         (176444.0 - 44) / 176400},
        // 18-byte format chunk and a fact chunk: the sample count is at 46.
        {"ADPCM with fact",
         riff(formatChunk(adpcm) + chunk("fact", le32(44100)) +
              chunk("data", std::string(64, 'd'))),
         44100, 58, 2.0},
        // Anything between the format chunk and the data, an odd-sized chunk with its pad byte.
        {"PCM, LIST and an odd chunk",
         riff(formatChunk(pcm) + chunk("LIST", "INFOISFTabcdefgh") + chunk("odd!", "xyz") + "data" +
                  le32(176400),
              80 + 176400 - 8),
         0, 36 + 24 + 12 + 8, 1.0},
        // The fact chunk after another chunk is still found.
        {"ADPCM, LIST before fact",
         riff(formatChunk(adpcm) + chunk("LIST", "INFO") + chunk("fact", le32(11025)) +
              chunk("data", std::string(64, 'd'))),
         11025, 38 + 12 + 12 + 8, 0.5},
        // No data chunk: the header is taken as the format chunk size + 40.
        {"no data chunk", riff(formatChunk(pcm) + chunk("LIST", "INFO"), 56 + 176400 - 8), 0, 56,
         1.0},
        // A RIFF size smaller than the header.
        {"RIFF size too small", riff(formatChunk(pcm) + "data" + le32(0), 20), 0, 28, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWAVfile wav(fs);
        ASSERT_TRUE(wav.loadFromMemory(c.file));
        ASSERT_TRUE(wav.Valid());
        EXPECT_EQ(wav.SampleNumber(), c.sampleNumber);
        EXPECT_EQ(wav.HeaderSize(), c.headerSize);
        EXPECT_DOUBLE_EQ(wav.Duration(), c.duration);
    }
}

TEST(TWAVfile, FormatAndChannelTexts) {
    InMemoryFileSystem fs;
    const std::vector<std::pair<std::uint16_t, Text>> formats = {
        {1, U"Windows PCM"},    {2, U"Microsoft ADPCM"}, {6, U"A-LAW"}, {7, U"MU-LAW"},
        {17, U"DVI/IMA ADPCM"}, {85, U"MPEG Layer III"}, {3, U""},      {0xFFFE, U""}};
    for (const auto& [tag, text] : formats) {
        Format f;
        f.tag = tag;
        TWAVfile wav(fs);
        ASSERT_TRUE(wav.loadFromMemory(riff(formatChunk(f) + chunk("data", "ab"))));
        EXPECT_EQ(wav.Format(), text);
        EXPECT_EQ(wav.ChannelMode(), U"Stereo");
    }
}

TEST(TWAVfile, HeadersThatAreNotValid) {
    InMemoryFileSystem fs;
    Format six;
    six.channels = 6;
    Format none;
    none.channels = 0;
    const std::string good = riff(formatChunk(Format{}) + chunk("data", "ab"));
    const auto replaced = [&](std::size_t at, std::string_view with) {
        std::string copy = good;
        copy.replace(at, with.size(), with);
        return copy;
    };
    for (const std::string& file :
         {riff(formatChunk(six) + chunk("data", "ab")),
          riff(formatChunk(none) + chunk("data", "ab")), replaced(0, "RIFX"), replaced(8, "WAVF"),
          replaced(12, "fmt_")}) {
        TWAVfile wav(fs);
        ASSERT_TRUE(wav.loadFromMemory(file));
        EXPECT_FALSE(wav.Valid());
        EXPECT_EQ(wav.SampleRate(), 0u);
        EXPECT_EQ(wav.Duration(), 0.0);
    }
}

TEST(TWAVfile, AHeaderThatCannotBeReadGivesFalse) {
    test::MemoryFolder folder;
    TWAVfile wav(folder.fs);
    EXPECT_FALSE(wav.loadFromMemory(riff(formatChunk(Format{})).substr(0, 39)));
    EXPECT_FALSE(wav.Load(folder.path() + U"missing.wav"));
    const Text path = folder.write("song.wav", riff(formatChunk(Format{}) + chunk("data", "ab")));
    test::FaultyFileSystem fs(folder.fs);
    fs.failFrom(test::FaultyFileSystem::Op::Read, 1, EIO);
    TWAVfile faulty(fs);
    EXPECT_FALSE(faulty.Load(path));
    EXPECT_FALSE(faulty.Valid());
}

} // namespace
} // namespace vantor
