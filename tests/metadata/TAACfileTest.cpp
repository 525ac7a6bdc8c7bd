#include "metadata/TAACfile.h"

#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace vantor {
namespace {

Text fixture(std::string_view name) {
    const std::string here = __FILE__;
    return fromUtf8Lossless(here.substr(0, here.rfind('/')) + "/../fixtures/audio/" +
                            std::string(name));
}

// Writes bit fields most significant bit first.
class BitWriter {
public:
    void put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (m_bits % 8 == 0) {
                m_out.push_back('\0');
            }
            if (((value >> i) & 1u) != 0) {
                m_out.back() = static_cast<char>(m_out.back() | (0x80 >> (m_bits % 8)));
            }
            ++m_bits;
        }
    }
    std::string bytes() const { return m_out; }

private:
    std::string m_out;
    int m_bits = 0;
};

struct Adts {
    bool mpeg2 = false;
    std::uint32_t profile = 1; // LC
    std::uint32_t samplingIndex = 4;
    std::uint32_t channels = 2;
    std::uint32_t fullness = 0x7FF;
};

// One ADTS frame of `length` bytes: the 7-byte header, then zeros.
std::string adtsFrame(const Adts& a, std::uint32_t length) {
    BitWriter w;
    w.put(0xFFF, 12);
    w.put(a.mpeg2 ? 1 : 0, 1);
    w.put(0, 2); // layer
    w.put(1, 1); // no checksum
    w.put(a.profile, 2);
    w.put(a.samplingIndex, 4);
    w.put(0, 1);
    w.put(a.channels, 3);
    w.put(0, 4);
    w.put(length, 13); // from bit 30
    w.put(a.fullness, 11);
    w.put(0, 2);
    std::string frame = w.bytes();
    frame.resize(std::max<std::size_t>(length, frame.size()), '\0');
    return frame;
}

std::string adtsStream(const Adts& a, const std::vector<std::uint32_t>& lengths) {
    std::string out;
    for (auto length : lengths) {
        out += adtsFrame(a, length);
    }
    return out;
}

struct Adif {
    bool copyright = false;
    bool variable = false;
    std::uint32_t bitRate = 96000;
    std::uint32_t objectType = 1;
    std::uint32_t samplingIndex = 3;
    std::uint32_t front = 2, side = 1, back = 1, lfe = 1;
};

std::string adifFile(const Adif& a) {
    BitWriter w;
    w.put(a.copyright ? 1 : 0, 1);
    if (a.copyright) {
        w.put(0xFFFFFFFF, 32);
        w.put(0xFFFFFFFF, 32);
        w.put(0xFF, 8);
    }
    w.put(0, 1); // original
    w.put(0, 1); // home
    w.put(a.variable ? 1 : 0, 1);
    w.put(a.bitRate, 23);
    w.put(0, 4); // one program configuration
    if (!a.variable) {
        w.put(0xFFFFF, 20); // buffer fullness
    }
    w.put(0, 4); // element instance tag
    w.put(a.objectType, 2);
    w.put(a.samplingIndex, 4);
    w.put(a.front, 4);
    w.put(a.side, 4);
    w.put(a.back, 4);
    w.put(a.lfe, 2);
    std::string file = "ADIF" + w.bytes();
    file.resize(400, '\0');
    return file;
}

TEST(TAACfile, RealAdtsFileAfterAnId3v2Tag) {
    PosixFileSystem disk;
    // AAC LC, 16 kbit/s, 16000 Hz, mono, 1 s: 17 frames (2487 bytes) after a 1609-byte ID3v2
    // tag, then an ID3v1 tag. The buffer fullness marks every frame variable, so all frames
    // are measured; the ID3v1 tag is an 18th, failed frame.
    TAACfile aac(disk);
    ASSERT_TRUE(aac.Load(fixture("adts_lc16k_mono16k.aac")));
    ASSERT_TRUE(aac.Valid());
    EXPECT_EQ(aac.FileSize(), 4224u);
    EXPECT_EQ(aac.HeaderType(), U"ADTS");
    EXPECT_EQ(aac.MPEGVersion(), U"MPEG-4");
    EXPECT_EQ(aac.Profile(), U"AAC LC");
    EXPECT_EQ(aac.Channels(), 1);
    EXPECT_EQ(aac.SampleRate(), 16000u);
    EXPECT_EQ(aac.BitRateType(), U"VBR");
    EXPECT_EQ(aac.BitRate(), 17271u); // 16000 * (2487 * 8 / 1024 / 18)
    EXPECT_NEAR(aac.BitRate(), 16000, 1600);
    EXPECT_DOUBLE_EQ(aac.Duration(), (4224.0 - 1609) * 8 / 17271);
    EXPECT_EQ(aac.ID3v2().Size(), 1609u);
    EXPECT_EQ(aac.ID3v2().Title(), U"Aac Title");
    EXPECT_TRUE(aac.ID3v1().Exists());
    EXPECT_EQ(aac.ID3v1().Artist(), U"Aac Artist");
    EXPECT_EQ(aac.ID3v1().Track(), 3);
}

TEST(TAACfile, AdtsFrameLengthFromBit30InBothVersions) {
    InMemoryFileSystem fs;
    struct Case {
        const char* name;
        Adts adts;
        std::vector<std::uint32_t> lengths;
        std::uint32_t bitRate;
        const char32_t* type;
    };
    Adts cbr4;
    cbr4.fullness = 0x100;
    Adts cbr2 = cbr4;
    cbr2.mpeg2 = true;
    Adts vbr4;
    Adts vbr2;
    vbr2.mpeg2 = true;
    const std::vector<Case> cases = {
        // A constant rate is measured on the first frame: 44100 * 372 * 8 / 1024.
        {"CBR, MPEG-4", cbr4, {372, 500, 600}, 128166, U"CBR"},
        {"CBR, MPEG-2", cbr2, {372, 500, 600}, 128166, U"CBR"},
        // A variable rate on every frame up to the end: 44100 * 1201 * 8 / 1024 / 3.
        {"VBR, MPEG-4", vbr4, {300, 400, 501}, 137927, U"VBR"},
        {"VBR, MPEG-2", vbr2, {300, 400, 501}, 137927, U"VBR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAACfile aac(fs);
        ASSERT_TRUE(aac.loadFromMemory(adtsStream(c.adts, c.lengths)));
        ASSERT_TRUE(aac.Valid());
        EXPECT_EQ(aac.MPEGVersion(), c.adts.mpeg2 ? U"MPEG-2" : U"MPEG-4");
        EXPECT_EQ(aac.BitRate(), c.bitRate);
        EXPECT_EQ(aac.BitRateType(), c.type);
        EXPECT_EQ(aac.SampleRate(), 44100u);
        EXPECT_EQ(aac.Channels(), 2);
        const double size = std::accumulate(c.lengths.begin(), c.lengths.end(), 0.0);
        EXPECT_DOUBLE_EQ(aac.Duration(), size * 8 / c.bitRate);
    }
}

TEST(TAACfile, AVariableRateIsMeasuredOnAtMost1000Frames) {
    InMemoryFileSystem fs;
    Adts a;
    a.samplingIndex = 11; // 8000 Hz
    std::vector<std::uint32_t> lengths(1000, 8);
    lengths.insert(lengths.end(), 200, 16);
    TAACfile aac(fs);
    ASSERT_TRUE(aac.loadFromMemory(adtsStream(a, lengths)));
    EXPECT_EQ(aac.BitRate(), 500u); // 8000 * 8000 * 8 / 1024 / 1000

    // Frames of length 0 never move on; the walk still ends after 1000 of them.
    ASSERT_TRUE(aac.loadFromMemory(adtsFrame(a, 0) + std::string(200, '\0')));
    EXPECT_EQ(aac.BitRate(), 0u);
    EXPECT_FALSE(aac.Valid());
}

TEST(TAACfile, StreamsThatAreNotValid) {
    InMemoryFileSystem fs;
    Adts index13;
    index13.samplingIndex = 13;
    Adts noChannels;
    noChannels.channels = 0;
    struct Case {
        const char* name;
        std::string file;
        std::uint8_t headerType;
    };
    const std::vector<Case> cases = {
        {"sampling index 13", adtsStream(index13, {300, 300}), 2},
        {"no channels", adtsStream(noChannels, {300, 300}), 2},
        {"0xFF without the sync word", "\xFF\xE1" + std::string(400, '\0'), 0},
        {"neither ADIF nor ADTS", std::string(400, 'a'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAACfile aac(fs);
        ASSERT_TRUE(aac.loadFromMemory(c.file));
        EXPECT_EQ(aac.HeaderTypeID(), c.headerType);
        EXPECT_FALSE(aac.Valid());
    }
    TAACfile aac(fs);
    ASSERT_TRUE(aac.loadFromMemory(adtsStream(index13, {300, 300})));
    EXPECT_EQ(aac.SampleRate(), 0u);
}

TEST(TAACfile, AdifHeaders) {
    InMemoryFileSystem fs;
    struct Case {
        const char* name;
        Adif adif;
        const char32_t* type;
        const char32_t* profile;
        std::uint32_t sampleRate;
        std::uint8_t channels;
    };
    Adif cbr;
    Adif vbr;
    vbr.variable = true;
    vbr.bitRate = 128000;
    vbr.objectType = 0;
    vbr.samplingIndex = 4;
    vbr.front = 1;
    vbr.side = 0;
    vbr.back = 0;
    vbr.lfe = 0;
    Adif copyrighted = cbr;
    copyrighted.copyright = true;
    copyrighted.objectType = 3;
    Adif copyrightedVbr = vbr;
    copyrightedVbr.copyright = true;
    const std::vector<Case> cases = {
        {"CBR", cbr, U"CBR", U"AAC LC", 48000, 5},
        {"VBR", vbr, U"VBR", U"AAC Main", 44100, 1},
        {"CBR with a copyright id", copyrighted, U"CBR", U"AAC LTP", 48000, 5},
        {"VBR with a copyright id", copyrightedVbr, U"VBR", U"AAC Main", 44100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAACfile aac(fs);
        ASSERT_TRUE(aac.loadFromMemory(adifFile(c.adif)));
        ASSERT_TRUE(aac.Valid());
        EXPECT_EQ(aac.HeaderType(), U"ADIF");
        EXPECT_EQ(aac.MPEGVersion(), U"MPEG-4");
        EXPECT_EQ(aac.BitRateType(), c.type);
        EXPECT_EQ(aac.BitRate(), c.adif.bitRate);
        EXPECT_EQ(aac.Profile(), c.profile);
        EXPECT_EQ(aac.SampleRate(), c.sampleRate);
        EXPECT_EQ(aac.Channels(), c.channels);
        EXPECT_DOUBLE_EQ(aac.Duration(), 400.0 * 8 / c.adif.bitRate);
    }
}

TEST(TAACfile, AFileTooShortForAnId3v1TagIsNotRead) {
    test::MemoryFolder folder;
    TAACfile aac(folder.fs);
    EXPECT_FALSE(aac.loadFromMemory(adtsStream(Adts{}, {60, 60})));
    EXPECT_FALSE(aac.Valid());
    EXPECT_FALSE(aac.Load(folder.path() + U"missing.aac"));
}

} // namespace
} // namespace vantor
