#include "metadata/MusicTags.h"

#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MediaFixtures.h"
#include "fixtures/MemoryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vantor {
namespace {

using test::mediaFixture;

std::string u8(const Text& text) {
    return toUtf8Lossless(text);
}

// ffmpeg wrote the same tags into each file (make-media-fixtures.sh): 1 s of sound, 8000 Hz
// mono (Opus: 48000 Hz).
TEST(MusicTags, ReadsTheTagsFfmpegWroteIntoEachFormat) {
    struct Case {
        const char* file;
        std::uint32_t sampleRate;
    };
    for (const Case& c : {Case{"music.flac", 8000}, Case{"music.m4a", 8000},
                          Case{"music.opus", 48000}, Case{"music.wv", 8000}}) {
        test::MemoryFolder dir;
        MusicTags tags(dir.fs);
        ASSERT_TRUE(tags.Load(dir.write(c.file, mediaFixture(c.file))));
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(tags.Valid());
        EXPECT_EQ(u8(tags.Error()), "");
        EXPECT_TRUE(tags.HasTags());
        EXPECT_EQ(u8(tags.Title()), "Innuendo");
        EXPECT_EQ(u8(tags.Artist()), "Queen");
        EXPECT_EQ(u8(tags.Album()), "Greatest Hits II");
        EXPECT_EQ(u8(tags.AlbumArtist()), "Various Artists");
        EXPECT_EQ(u8(tags.Year()), "1991");
        EXPECT_EQ(u8(tags.Track()), "7");
        EXPECT_EQ(u8(tags.Disc()), "2");
        EXPECT_EQ(u8(tags.Genre()), "Rock");
        EXPECT_EQ(u8(tags.Composer()), "Freddie Mercury");
        EXPECT_EQ(u8(tags.Comment()), "Remastered");
        EXPECT_EQ(tags.SampleRate(), c.sampleRate);
        // AAC in MP4 counts the encoder's priming samples in: a little more than 1 s.
        EXPECT_GE(tags.Duration(), 1.0);
        EXPECT_LT(tags.Duration(), 1.2);
        EXPECT_GT(tags.BitRate(), 0u);
        EXPECT_GE(tags.Channels(), 1u);
    }
}

TEST(MusicTags, TheStreamAndTheLessCommonTagsAreReadOnlyWhenAskedFor) {
    test::MemoryFolder dir;
    const Text path = dir.write("music.flac", mediaFixture("music.flac"));
    MusicTags tags(dir.fs);
    tags.setParts({.stream = false, .moreTags = false});
    tags.Load(path);
    EXPECT_EQ(u8(tags.Title()), "Innuendo");
    EXPECT_EQ(u8(tags.Year()), "1991");
    EXPECT_EQ(tags.Duration(), 0.0);
    EXPECT_EQ(tags.SampleRate(), 0u);
    EXPECT_EQ(u8(tags.AlbumArtist()), "");
    EXPECT_EQ(u8(tags.Composer()), "");
}

TEST(MusicTags, TheFormatIsFoundByContentWithoutAKnownExtension) {
    InMemoryFileSystem fs;
    for (const char* file : {"music.flac", "music.m4a", "music.opus", "music.wv"}) {
        MusicTags tags(fs);
        tags.loadFromMemory(mediaFixture(file));
        EXPECT_EQ(u8(tags.Artist()), "Queen") << file;
    }
    // A name whose extension names no format.
    test::MemoryFolder dir;
    MusicTags tags(dir.fs);
    tags.Load(dir.write("song.download", mediaFixture("music.flac")));
    EXPECT_EQ(u8(tags.Title()), "Innuendo");
}

TEST(MusicTags, AFileTheLibraryCannotReadIsNoError) {
    test::MemoryFolder dir;
    MusicTags tags(dir.fs);
    const std::string flac = mediaFixture("music.flac");
    for (const std::string& bytes :
         {std::string("not music at all"), std::string(), flac.substr(0, 40),
          std::string("fLaC") + std::string(100, '\xFF')}) {
        EXPECT_TRUE(tags.Load(dir.write("broken.flac", bytes)));
        EXPECT_FALSE(tags.Valid());
        EXPECT_NE(u8(tags.Error()), "");
        EXPECT_EQ(u8(tags.Title()), "");
    }
    // A file that cannot be read at all.
    const Text path = dir.write("locked.flac", flac);
    test::FaultyFileSystem faulty(dir.fs);
    faulty.failFrom(test::FaultyFileSystem::Op::Read, 1, EIO);
    MusicTags locked(faulty);
    locked.Load(path);
    EXPECT_FALSE(locked.Valid());
    EXPECT_EQ(u8(locked.Error()), "the file cannot be read");
    EXPECT_FALSE(MusicTags(dir.fs).Load(dir.path() + U"missing.flac"));
}

} // namespace
} // namespace vantor
