#include "metadata/TOggVorbis.h"

#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vantor {
namespace {

using test::bytes;
using test::le32;

Text fixture(std::string_view name) {
    const std::string here = __FILE__;
    return fromUtf8Lossless(here.substr(0, here.rfind('/')) + "/../fixtures/audio/" +
                            std::string(name));
}

std::string readFixture(std::string_view name) {
    return PosixFileSystem::instance().readFile(fixture(name)).value_or(std::string());
}

// A page holding one packet (the checksum is not looked at).
std::string page(std::uint32_t granule, std::string_view packet) {
    std::string lacing;
    std::size_t left = packet.size();
    while (left >= 255) {
        lacing.push_back(static_cast<char>(255));
        left -= 255;
    }
    lacing.push_back(static_cast<char>(left));
    return "OggS" + bytes({0, 0}) + le32(granule) + le32(0) + le32(1) + le32(0) + le32(0) +
           std::string(1, static_cast<char>(lacing.size())) + lacing + std::string(packet);
}

std::string identification(int channels, std::uint32_t rate, std::uint32_t nominal) {
    return "\x01vorbis" + le32(0) + bytes({channels}) + le32(rate) + le32(0) + le32(nominal) +
           le32(0) + bytes({0xB8, 1});
}

std::string commentPacket(std::string_view vendor, const std::vector<std::string>& comments) {
    std::string packet = "\x03vorbis" + le32(static_cast<std::uint32_t>(vendor.size())) +
                         std::string(vendor) + le32(static_cast<std::uint32_t>(comments.size()));
    for (const auto& c : comments) {
        packet += le32(static_cast<std::uint32_t>(c.size())) + c;
    }
    return packet + bytes({1});
}

// Identification and comment pages, some audio, and a last page with the granule position.
std::string oggFile(const std::vector<std::string>& comments, std::uint32_t granule = 44100,
                    int channels = 2, std::uint32_t rate = 44100) {
    return page(0, identification(channels, rate, 128000)) +
           page(0, commentPacket("test vendor", comments)) + std::string(400, 'a') +
           page(granule, std::string(20, 'a'));
}

TEST(TOggVorbis, RealFileAgreesWithTheEncoder) {
    PosixFileSystem disk;
    // Quality 0 (24 kbit/s nominal), 16000 Hz, mono, 1 s; 4350 bytes.
    TOggVorbis ogg(disk);
    ASSERT_TRUE(ogg.Load(fixture("vorbis_q0_mono16k.ogg")));
    ASSERT_TRUE(ogg.Valid());
    EXPECT_EQ(ogg.FileSize(), 4350u);
    EXPECT_EQ(ogg.ChannelModeID(), 1);
    EXPECT_EQ(ogg.ChannelMode(), U"Mono");
    EXPECT_EQ(ogg.SampleRate(), 16000);
    EXPECT_EQ(ogg.BitRateNominal(), 24);
    EXPECT_EQ(ogg.Samples(), 16000);
    EXPECT_DOUBLE_EQ(ogg.Duration(), 1.0);
    EXPECT_EQ(ogg.BitRate(), 35); // 4350 bytes over 1 s
    EXPECT_EQ(ogg.Title(), U"Ogg Title");
    EXPECT_EQ(ogg.Artist(), U"Ogg Artist");
    EXPECT_EQ(ogg.Album(), U"Ogg Album");
    EXPECT_EQ(ogg.Track(), 5);
    EXPECT_EQ(ogg.Date(), U"2020");
    EXPECT_EQ(ogg.Genre(), U"Jazz");
    EXPECT_EQ(ogg.Comment(), U"Ogg comment");
    EXPECT_EQ(ogg.Vendor(), U"Xiph.Org libVorbis I 20200704 (Reducing Environment)");
}

TEST(TOggVorbis, ChangedRealFiles) {
    InMemoryFileSystem fs;
    const std::string real = readFixture("vorbis_q0_mono16k.ogg");
    ASSERT_EQ(real.size(), 4350u);
    const std::size_t id = real.find("\x01vorbis");
    ASSERT_NE(id, std::string::npos);
    const auto patched = [&](std::size_t at, std::string_view with) {
        std::string copy = real;
        copy.replace(at, with.size(), with);
        return copy;
    };

    {
        SCOPED_TRACE("an ID3v2 tag in front");
        TOggVorbis ogg(fs);
        ASSERT_TRUE(ogg.loadFromMemory(test::id3Tag(3, "", 100) + real));
        EXPECT_EQ(ogg.ID3v2Size(), 100u);
        EXPECT_TRUE(ogg.Valid());
        EXPECT_EQ(ogg.Title(), U"Ogg Title");
        EXPECT_DOUBLE_EQ(ogg.Duration(), 1.0);
        EXPECT_EQ(ogg.BitRate(), 35);
    }
    {
        SCOPED_TRACE("96000 Hz kept in 16 bits");
        TOggVorbis ogg(fs);
        ASSERT_TRUE(ogg.loadFromMemory(patched(id + 12, le32(96000))));
        EXPECT_EQ(ogg.SampleRate(), 30464);
        EXPECT_DOUBLE_EQ(ogg.Duration(), 16000.0 / 30464);
    }
    {
        SCOPED_TRACE("6 channels");
        TOggVorbis ogg(fs);
        ASSERT_TRUE(ogg.loadFromMemory(patched(id + 11, bytes({6}))));
        EXPECT_EQ(ogg.ChannelModeID(), 6);
        EXPECT_EQ(ogg.ChannelMode(), U"Unknown");
        EXPECT_FALSE(ogg.Valid());
    }
    {
        SCOPED_TRACE("no page in the last 12 KB");
        TOggVorbis ogg(fs);
        ASSERT_TRUE(ogg.loadFromMemory(real + std::string(12100, '\0')));
        EXPECT_EQ(ogg.Samples(), 0);
        // (16450 bytes) / 24 kbit/s / 1 channel / 125 * 2
        EXPECT_DOUBLE_EQ(ogg.Duration(), 16450.0 / 24 / 1 / 125 * 2);
        EXPECT_EQ(ogg.BitRate(), 12);
        EXPECT_TRUE(ogg.Valid());
    }
}

TEST(TOggVorbis, CommentRules) {
    InMemoryFileSystem fs;
    struct Case {
        const char* name;
        std::vector<std::string> comments;
        Text title;
        Text artist;
        Text comment;
        std::uint16_t track;
    };
    const std::vector<Case> cases = {
        {"the later of two titles", {"TITLE=One", "TITLE=Two"}, U"Two", U"", U"", 0},
        {"names in any case", {"title=low", "Artist=Mixed"}, U"low", U"Mixed", U"", 0},
        {"performer for a missing artist", {"PERFORMER=Perf"}, U"", U"Perf", U"", 0},
        {"artist before performer", {"PERFORMER=Perf", "ARTIST=Art"}, U"", U"Art", U"", 0},
        {"description for a missing comment", {"DESCRIPTION=Desc"}, U"", U"", U"Desc", 0},
        {"comment before description", {"COMMENT=Com", "DESCRIPTION=Desc"}, U"", U"", U"Com", 0},
        {"track before the slash", {"TRACKNUMBER=5/12"}, U"", U"", U"", 5},
        {"track modulo 256", {"TRACKNUMBER=300"}, U"", U"", U"", 44},
        {"track that is no number", {"TRACKNUMBER=five"}, U"", U"", U"", 0},
        {"UTF-8 value, blanks trimmed",
         {"TITLE=  \xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F "},
         U"Песня",
         U"",
         U"",
         0},
        {"value with an equals sign", {"TITLE=a=b"}, U"a=b", U"", U"", 0},
        {"unknown names and no name", {"MOOD=x", "=y", "noequals"}, U"", U"", U"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOggVorbis ogg(fs);
        ASSERT_TRUE(ogg.loadFromMemory(oggFile(c.comments)));
        EXPECT_TRUE(ogg.Valid());
        EXPECT_EQ(ogg.Title(), c.title);
        EXPECT_EQ(ogg.Artist(), c.artist);
        EXPECT_EQ(ogg.Comment(), c.comment);
        EXPECT_EQ(ogg.Track(), c.track);
        EXPECT_EQ(ogg.Vendor(), U"test vendor");
    }
}

TEST(TOggVorbis, LongCommentsAndACommentCountAboveTheCommentsThereAre) {
    InMemoryFileSystem fs;
    // A comment of 306 bytes keeps its first 250; the next comment is still found.
    const std::string longTitle = "TITLE=" + std::string(300, 'x');
    TOggVorbis ogg(fs);
    ASSERT_TRUE(ogg.loadFromMemory(oggFile({longTitle, "ALBUM=after"})));
    EXPECT_EQ(ogg.Title(), Text(244, U'x'));
    EXPECT_EQ(ogg.Album(), U"after");

    // A comment count far above the comments there are: the walk ends with the file.
    std::string counted = commentPacket("v", {"TITLE=only"});
    counted.replace(7 + 4 + 1, 4, le32(0x7FFFFFFF));
    const std::string file = page(0, identification(2, 44100, 128000)) + page(0, counted) +
                             std::string(400, 'a') + page(44100, std::string(20, 'a'));
    ASSERT_TRUE(ogg.loadFromMemory(file));
    EXPECT_EQ(ogg.Title(), U"only");
    EXPECT_TRUE(ogg.Valid());
}

TEST(TOggVorbis, TheLastPageIsLookedForInWindowsFromTheEnd) {
    InMemoryFileSystem fs;
    TOggVorbis ogg(fs);
    // The granule of the page nearest the end counts, 2000 bytes before the end: 88200
    // samples at 44100 Hz.
    ASSERT_TRUE(ogg.loadFromMemory(oggFile({}, 44100) + page(88200, std::string(2000, 'a'))));
    EXPECT_EQ(ogg.Samples(), 88200);
    EXPECT_DOUBLE_EQ(ogg.Duration(), 2.0);

    // "OggS" in the last 9 bytes lies beyond every window.
    ASSERT_TRUE(ogg.loadFromMemory(oggFile({}, 44100) + std::string(200, 'a') + "OggS" +
                                   std::string(5, '\xFF')));
    EXPECT_EQ(ogg.Samples(), 44100);

    // A file shorter than one window has no last page: the nominal bit rate gives the
    // duration ((size) / 128 kbit/s / 2 channels / 125 * 2).
    const std::string shortFile = page(0, identification(2, 44100, 128000)) +
                                  page(0, commentPacket("v", {})) + page(500, "a");
    ASSERT_LT(shortFile.size(), 251u);
    ASSERT_TRUE(ogg.loadFromMemory(shortFile));
    EXPECT_EQ(ogg.Samples(), 0);
    EXPECT_DOUBLE_EQ(ogg.Duration(), static_cast<double>(shortFile.size()) / 128 / 2 / 125 * 2);

    // A granule position of -1 (no packet ends on the page) counts as no samples.
    ASSERT_TRUE(ogg.loadFromMemory(oggFile({}, 0xFFFFFFFFu)));
    EXPECT_EQ(ogg.Samples(), -1);
    EXPECT_DOUBLE_EQ(ogg.Duration(), static_cast<double>(ogg.FileSize()) / 128 / 2 / 125 * 2);
}

TEST(TOggVorbis, FilesThatAreNotVorbisGiveFalseWithEverythingReset) {
    InMemoryFileSystem fs;
    struct Case {
        const char* name;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"not Ogg", std::string(500, 'a')},
        {"no identification header",
         page(0, "\x01vorbiz" + std::string(23, '\0')) + std::string(400, 'a')},
        {"empty", ""},
        {"only a page mark", "OggS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOggVorbis ogg(fs);
        ASSERT_TRUE(ogg.loadFromMemory(oggFile({"TITLE=before"})));
        EXPECT_FALSE(ogg.loadFromMemory(c.file));
        EXPECT_EQ(ogg.FileSize(), 0u);
        EXPECT_EQ(ogg.Title(), U"");
        EXPECT_EQ(ogg.SampleRate(), 0);
        EXPECT_FALSE(ogg.Valid());
    }
}

TEST(TOggVorbis, AFileThatCannotBeOpenedOrReadGivesFalse) {
    test::MemoryFolder folder;
    TOggVorbis ogg(folder.fs);
    EXPECT_FALSE(ogg.Load(folder.path() + U"missing.ogg"));
    const Text path = folder.write("song.ogg", oggFile({"TITLE=x"}));
    test::FaultyFileSystem fs(folder.fs);
    fs.failFrom(test::FaultyFileSystem::Op::Read, 1, EIO);
    TOggVorbis faulty(fs);
    EXPECT_FALSE(faulty.Load(path));
    EXPECT_EQ(faulty.Title(), U"");
}

} // namespace
} // namespace vantor
