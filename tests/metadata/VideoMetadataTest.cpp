#include "metadata/VideoMetadata.h"

#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MediaFixtures.h"
#include "fixtures/MemoryFolder.h"
#include "fixtures/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace vantor {
namespace {

using test::mediaFixture;

std::string u8(const Text& text) {
    return toUtf8Lossless(text);
}

// The file of an input of the video reader's fuzz corpus: its bytes after the first, which
// picks the extension.
std::string fuzzFile(std::string_view input) {
    const std::string here = __FILE__;
    const auto bytes = PosixFileSystem::instance().readFile(fromUtf8Lossless(
        here.substr(0, here.rfind("/tests/")) + "/fuzz/corpus/videometa/" + std::string(input)));
    EXPECT_TRUE(bytes.has_value()) << "missing fuzz input " << input;
    return bytes && !bytes->empty() ? bytes->substr(1) : std::string();
}

// Why the reader refuses the file `name` holding `bytes` (it must refuse it).
std::string refusalOf(const char* name, const std::string& bytes) {
    test::MemoryFolder dir;
    VideoMetadata video(dir.fs);
    video.Load(dir.write(name, bytes));
    EXPECT_FALSE(video.Valid()) << name;
    return u8(video.Error());
}

// The local time of the tests: three hours ahead of UTC, without summer time.
constexpr std::pair<const char*, const char*> kThreeHoursAhead{"TZ", "MSK-3"};

// ffmpeg made each video of 1 s, 32 by 24 pixels at 10 frames a second in MPEG-4 Part 2, with
// the creation time it was told in UTC (make-media-fixtures.sh).
TEST(VideoMetadata, ReadsTheRecordingTimeAndTheStreamOfEachContainer) {
    const test::ScopedEnvironment local{kThreeHoursAhead};
    struct Case {
        const char* file;
        const char* recorded;
    };
    for (const Case& c :
         {Case{"clip.mp4", "2022:07:08 12:10:11"}, Case{"clip.mov", "2021:02:03 07:05:06"},
          Case{"clip.mkv", "2020:01:02 06:04:05"},
          // The phone's own wall clock, whatever the local time here.
          Case{"phone.mov", "2021:03:04 05:06:07"}}) {
        SCOPED_TRACE(c.file);
        test::MemoryFolder dir;
        VideoMetadata video(dir.fs);
        ASSERT_TRUE(video.Load(dir.write(c.file, mediaFixture(c.file))));
        EXPECT_TRUE(video.Valid());
        EXPECT_EQ(u8(video.Error()), "");
        EXPECT_EQ(u8(video.Recorded()), c.recorded);
        EXPECT_DOUBLE_EQ(video.Duration(), 1.0);
        EXPECT_EQ(video.Width(), 32u);
        EXPECT_EQ(video.Height(), 24u);
        EXPECT_DOUBLE_EQ(video.Fps(), 10.0);
        EXPECT_EQ(u8(video.Codec()), "MPEG-4 Visual");
    }
}

TEST(VideoMetadata, AContainerUnderAnotherContainersNameOrInMemoryIsFoundByItsContent) {
    const test::ScopedEnvironment utc{{"TZ", "UTC0"}};
    test::MemoryFolder dir;
    VideoMetadata video(dir.fs);
    video.Load(dir.write("clip.mkv", mediaFixture("clip.mp4")));
    EXPECT_EQ(u8(video.Recorded()), "2022:07:08 09:10:11");
    VideoMetadata fromMemory(dir.fs);
    fromMemory.loadFromMemory(mediaFixture("clip.mkv"));
    EXPECT_EQ(u8(fromMemory.Recorded()), "2020:01:02 03:04:05");
    EXPECT_EQ(fromMemory.Width(), 32u);
}

TEST(VideoMetadata, AVideoWithoutATimeOrAFileMediaInfoCannotReadIsNoError) {
    test::MemoryFolder dir;
    // Sound only, no recording time: valid, with its duration.
    VideoMetadata music(dir.fs);
    music.Load(dir.write("song.mp4", mediaFixture("music.m4a")));
    EXPECT_TRUE(music.Valid());
    EXPECT_EQ(u8(music.Recorded()), "");
    EXPECT_EQ(music.Width(), 0u);
    EXPECT_GT(music.Duration(), 0.9);

    const std::string mp4 = mediaFixture("clip.mp4");
    // Bytes of no video container are not handed to MediaInfo (an XML file crashed it).
    for (const std::string& bytes :
         {std::string("no video"), std::string(), fuzzFile("xml_cdata_crash")}) {
        VideoMetadata video(dir.fs);
        EXPECT_NO_THROW(video.Load(dir.write("broken.mp4", bytes)));
        EXPECT_FALSE(video.Valid());
        EXPECT_EQ(u8(video.Error()),
                  "not a video container (MP4, MOV, 3GP, Matroska, WebM, AVI or MPEG-TS)");
        EXPECT_EQ(u8(video.Recorded()), "");
    }
    // A container MediaInfo cannot make sense of.
    VideoMetadata garbled(dir.fs);
    garbled.Load(dir.write("garbled.mkv", std::string("\x1A\x45\xDF\xA3", 4) + "garbage"));
    EXPECT_FALSE(garbled.Valid());
    EXPECT_EQ(u8(garbled.Error()), "not a video that MediaInfo reads");
    // The file type box alone: an MP4 file, but nothing in it.
    VideoMetadata cut(dir.fs);
    EXPECT_NO_THROW(cut.Load(dir.write("cut.mp4", mp4.substr(0, 24))));
    EXPECT_EQ(u8(cut.Recorded()), "");
    EXPECT_EQ(cut.Width(), 0u);
    const Text path = dir.write("locked.mp4", mp4);
    test::FaultyFileSystem faulty(dir.fs);
    faulty.failFrom(test::FaultyFileSystem::Op::Read, 1, EIO);
    VideoMetadata locked(faulty);
    locked.Load(path);
    EXPECT_FALSE(locked.Valid());
    EXPECT_EQ(u8(locked.Error()), "the file cannot be read");
}

// A damaged count in a sample table (an edit list of 1.9 billion entries, a size table of
// 4 billion) would have MediaInfo make room for, or walk, every entry, and a movie box that
// claims 1.9 GB of a small file keeps it busy for a minute: such a file is refused before
// MediaInfo sees it, at once.
TEST(VideoMetadata, ATableCountingMoreEntriesThanItsBoxHoldsIsRefused) {
    struct Case {
        const char* file;
        const char* box;
        std::ptrdiff_t fromType; // from the box type to the count (or size) made too large
        const char* error;
    };
    for (const Case& c : {
             Case{"clip.mp4", "elst", 8, "its elst table holds fewer entries than it counts"},
             Case{"clip.mov", "stsz", 12, "its stsz table holds fewer entries than it counts"},
             Case{"music.m4a", "stco", 8, "its stco table holds fewer entries than it counts"},
             Case{"phone.mov", "moov", -4, "its movie box runs past the end of the file"},
         }) {
        SCOPED_TRACE(c.box);
        std::string bytes = mediaFixture(c.file);
        const std::size_t type = bytes.find(c.box);
        ASSERT_NE(type, std::string::npos);
        bytes.replace(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(type) + c.fromType), 4,
                      "\x73\xff\xff\xf0");
        test::MemoryFolder dir;
        VideoMetadata video(dir.fs);
        video.Load(dir.write(c.file, bytes));
        EXPECT_FALSE(video.Valid());
        EXPECT_EQ(u8(video.Error()), c.error);
        EXPECT_EQ(u8(video.Recorded()), "");
    }
    // The fuzz input: a shadow sync table of 234 bytes counting 3.7 billion entries.
    test::MemoryFolder dir;
    VideoMetadata video(dir.fs);
    video.Load(dir.write("clip.mp4", fuzzFile("damaged_stsh_mp4")));
    EXPECT_EQ(u8(video.Error()), "its stsh table holds fewer entries than it counts");
}

// A sample description box whose 64-bit size (8) is smaller than its 16-byte header kept
// MediaInfo busy for more than a minute; nothing after such a box can be found, so the file is
// refused before MediaInfo sees it, whatever it is named. The first file is the fuzz input that
// found it (its first byte picks the extension).
TEST(VideoMetadata, ABoxShorterThanItsOwnHeaderIsRefused) {
    const std::string fuzzInput = fuzzFile("damaged_stsd_size_m4a");
    ASSERT_FALSE(fuzzInput.empty());
    std::string m4a = mediaFixture("music.m4a");
    const std::size_t stsd = m4a.find("stsd");
    ASSERT_NE(stsd, std::string::npos);
    m4a.replace(stsd - 4, 4, std::string("\0\0\0\1", 4));
    m4a.replace(stsd + 4, 8, std::string("\0\0\0\0\0\0\0\x08", 8));
    for (const auto& [name, bytes] :
         {std::pair{"clip.mp4", fuzzInput}, std::pair{"clip.mkv", fuzzInput},
          std::pair{"song.m4a", m4a}}) {
        SCOPED_TRACE(name);
        test::MemoryFolder dir;
        VideoMetadata video(dir.fs);
        video.Load(dir.write(name, bytes));
        EXPECT_FALSE(video.Valid());
        EXPECT_EQ(u8(video.Error()), "its stsd box is shorter than its own header");
        EXPECT_EQ(video.Duration(), 0);
    }
}

// A box in a sample table whose 64-bit size claims exabytes kept MediaInfo busy for most of a
// minute: it is refused at once, under any extension. A movie box cut short by the end of the
// file is another matter (its last box runs past the bytes there are).
TEST(VideoMetadata, ABoxRunningPastTheBoxThatHoldsItIsRefused) {
    const std::string fuzzInput = fuzzFile("damaged_long_box_mov");
    ASSERT_FALSE(fuzzInput.empty());
    for (const char* name : {"clip.mov", "clip.mp4", "clip.mkv"}) {
        EXPECT_EQ(refusalOf(name, fuzzInput), "its stbl box holds a box that runs past its end")
            << name;
    }
}

// A sample table with no sample description box made MediaInfo read through a null pointer:
// the fuzz input (an M4A whose stbl holds a subs box in the stsd box's place) and the fixture
// with its stsd box renamed are refused under any extension; the fixture itself is read.
TEST(VideoMetadata, ASampleTableWithoutASampleDescriptionIsRefused) {
    const std::string fuzzInput = fuzzFile("damaged_no_stsd_mts");
    ASSERT_FALSE(fuzzInput.empty());
    std::string m4a = mediaFixture("music.m4a");
    const std::size_t stsd = m4a.find("stsd");
    ASSERT_NE(stsd, std::string::npos);
    std::string renamed = m4a;
    renamed.replace(stsd, 4, "free");
    for (const auto& [name, bytes] :
         {std::pair{"clip.mts", fuzzInput}, std::pair{"clip.mp4", fuzzInput},
          std::pair{"song.m4a", renamed}}) {
        EXPECT_EQ(refusalOf(name, bytes), "its stbl box holds no stsd box") << name;
    }
    test::MemoryFolder dir;
    VideoMetadata video(dir.fs);
    video.Load(dir.write("song.m4a", m4a));
    EXPECT_TRUE(video.Valid()) << u8(video.Error());
}

// A shadow sync table of version 115 (a sample size box's type where its version should be)
// kept MediaInfo busy for a minute: a table of a version no format defines has no known layout,
// so the file is refused; a sample table's first table given version 2 in the fixture too.
TEST(VideoMetadata, ATableOfAVersionNoFormatDefinesIsRefused) {
    const std::string fuzzInput = fuzzFile("damaged_stsh_version_mp4");
    ASSERT_FALSE(fuzzInput.empty());
    std::string m4a = mediaFixture("music.m4a");
    const std::size_t stts = m4a.find("stts");
    ASSERT_NE(stts, std::string::npos);
    m4a[stts + 4] = '\x02';
    for (const auto& [name, bytes, error] :
         {std::tuple{"clip.mov", fuzzInput, "its stsh table has a version no format defines"},
          std::tuple{"clip.mp4", fuzzInput, "its stsh table has a version no format defines"},
          std::tuple{"song.m4a", m4a, "its stts table has a version no format defines"}}) {
        EXPECT_EQ(refusalOf(name, bytes), error) << name;
    }
}

// A Matroska file whose picture claims 366 billion pixels across is read, without that width.
TEST(VideoMetadata, APictureSideNoPictureHasIsNoSize) {
    test::MemoryFolder dir;
    VideoMetadata video(dir.fs);
    video.Load(dir.write("clip.mkv", fuzzFile("damaged_width_mkv")));
    EXPECT_TRUE(video.Valid());
    EXPECT_EQ(video.Width(), 0U);
}

} // namespace
} // namespace vantor
