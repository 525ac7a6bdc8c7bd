// The operators over the media libraries, on the real files of tests/fixtures/media.

#include "MediaFileSupport.h"

#include "fixtures/MediaFixtures.h"
#include "fixtures/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::FileRun;
using test::mediaFixture;
using test::PromptRecord;
using test::shown;

struct Case {
    const char32_t* line;
    const char32_t* file;
    const char* fixture;
    Text result;
};

void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        FileRun r;
        EXPECT_EQ(shown(r.run({c.line}, c.file, mediaFixture(c.fixture))), shown(c.result))
            << shown(c.line) << " on " << shown(c.file);
        EXPECT_TRUE(r.f.prompter.records.empty()) << shown(c.line) << " on " << shown(c.file);
    }
}

// make-media-fixtures.sh told ffmpeg these tags for every music file.
TEST(MusicTag, FillsEveryPlaceholderFromTheFilesOfEachFormat) {
    const char32_t* tags = U"MusicTag   [Name]: %title%;%artist%;%album%;%albumartist%;%year%;"
                           U"%track%;%disc%;%genre%;%composer%;%comment%";
    const char32_t* named = U"Innuendo;Queen;Greatest Hits II;Various Artists;1991;7;2;"
                            U"Rock;Freddie Mercury;Remastered";
    const char32_t* stream = U"MusicTag   [Name]: %duration%s %bitrate%k %samplerate%Hz %channels%";
    runCases({
        {tags, U"a.flac", "music.flac", Text(named) + U".flac"},
        {tags, U"a.m4a", "music.m4a", Text(named) + U".m4a"},
        {tags, U"a.opus", "music.opus", Text(named) + U".opus"},
        {tags, U"a.wv", "music.wv", Text(named) + U".wv"},
        {stream, U"a.flac", "music.flac", U"1s 31k 8000Hz 1.flac"},
        {stream, U"a.opus", "music.opus", U"1s 15k 48000Hz 1.opus"},
        {stream, U"a.wv", "music.wv", U"1s 50k 8000Hz 1.wv"},
        // The encoder's priming samples count into the length TagLib gives for AAC in MP4.
        {U"MusicTag   [Name]: %duration%", U"a.m4a", "music.m4a", U"1.128.m4a"},
        // The extension in any letter case; placeholders likewise; a macro expands first.
        {U"MusicTag   [Name]: %TRACK% %Title% (%name%)", U"Song.FLAC", "music.flac",
         U"7 Innuendo (Song).FLAC"},
        // Another extension: nothing happens, not even the template.
        {U"MusicTag   [Name]: %title%", U"a.txt", "music.flac", U"a.txt"},
        // Placeholders of other operators stay.
        {U"MusicTag   [Name]: %title% %width%", U"a.flac", "music.flac", U"Innuendo %width%.flac"},
        {U"MusicTag   [Var ]: %$t%=%artist%", U"a.flac", "music.flac", U"a.flac"},
    });
}

TEST(MusicTag, ReadsTheFileOnceAndOnlyWhatTheTemplateAsksFor) {
    FileRun r;
    r.put(U"a.flac", mediaFixture("music.flac"));
    r.run({U"MusicTag   [Var ]: %$a%=%artist%", U"MusicTag   [Name]: %$a% - %title%"}, U"a.flac");
    EXPECT_EQ(r.f.fs.opens, 1);
    EXPECT_EQ(shown(r.variable(U"a")), shown(U"Queen"));
}

// A file the library cannot read among good ones: it gets empty placeholders, the first such
// file of the run is named in one warning, and the other files are named as always.
TEST(MusicTag, AnUnreadableFileGetsEmptyPlaceholdersAndOneWarningAndTheRunGoesOn) {
    FileRun r;
    const std::string flac = mediaFixture("music.flac");
    r.put(U"1.flac", flac);
    r.put(U"2.flac", "this is no FLAC file");
    r.put(U"3.opus", mediaFixture("music.opus"));
    r.put(U"4.flac", mediaFixture("untagged.flac"));
    r.put(U"5.flac", flac.substr(0, 50));
    r.f.compile({U"MusicTag   [Name]: %track% %artist% - %title%"});
    const std::vector<Text> names =
        r.f.runAll({U"1.flac", U"2.flac", U"3.opus", U"4.flac", U"5.flac"});
    EXPECT_EQ(shown(names),
              shown(std::vector<Text>{U"7 Queen - Innuendo.flac", U"  - .flac",
                                      U"7 Queen - Innuendo.opus", U"  - .flac", U"  - .flac"}));
    ASSERT_EQ(r.f.prompter.records.size(), 1u);
    EXPECT_EQ(r.f.prompter.records[0].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(r.f.prompter.records[0].messageKind, MessageKind::Warning);
    EXPECT_EQ(shown(r.f.prompter.records[0].text),
              shown(U"Файл \"2.flac\": not a music file that TagLib reads. Метки оператора "
                    U"MusicTag в его имени пусты; о других таких файлах этого запуска сообщений "
                    U"не будет."));

    // A new run warns again; a file without tags is named in the warning too.
    r.f.state.ResetRunState();
    r.f.prompter.records.clear();
    EXPECT_EQ(shown(r.f.run(U"4.flac")), shown(U"  - .flac"));
    ASSERT_EQ(r.f.prompter.records.size(), 1u);
    EXPECT_NE(r.f.prompter.records[0].text.find(U"\"4.flac\": it holds no tags"), Text::npos);
    // Asking for its stream only, a file without tags is no reason to warn.
    r.f.state.ResetRunState();
    r.f.prompter.records.clear();
    r.f.compile({U"MusicTag   [Name]: %name% %samplerate%"});
    EXPECT_EQ(shown(r.f.run(U"4.flac")), shown(U"4 8000.flac"));
    EXPECT_TRUE(r.f.prompter.records.empty());
}

// make-media-fixtures.sh told exiftool these values for every photograph.
TEST(PhotoMeta, FillsEveryPlaceholderFromThePicturesOfEachFormat) {
    const char32_t* line = U"PhotoMeta  [Name]: %datetimeorig%;%make%;%model%;%lens%;%iso%;"
                           U"%exposure%;%fnumber%;%focal%;%orient%;%width%;%height%;%lat%;%lon%";
    // The colons of the date and the slash of the lens become blanks at the end.
    const Text named = U"2004 05 01 10 20 30;Nikon;D70;18-70mm f 3.5-4.5;200;0.008;5.6;35;"
                       U"Rotated 90 right;64;48;55.755833;37.617222";
    runCases({
        {line, U"a.jpg", "photo.jpg", named + U".jpg"},
        {line, U"a.png", "photo.png", named + U".png"},
        {line, U"a.webp", "photo.webp", named + U".webp"},
        {line, U"a.tif", "photo.tif", named + U".tif"},
        {line, U"a.HEIC", "photo.heic", named + U".HEIC"},
        {U"PhotoMeta  [Name]: %datetimeorig% %model%", U"IMG_0001.jpeg", "photo.jpg",
         U"2004 05 01 10 20 30 D70.jpeg"},
        // The picture's size needs no Exif data.
        {U"PhotoMeta  [Name]: %name% %width%x%height%", U"plain.jpg", "plain.jpg",
         U"plain 64x48.jpg"},
        {U"PhotoMeta  [Name]: %model%", U"a.gif", "photo.jpg", U"a.gif"},
        {U"PhotoMeta  [Name]: %model% %title%", U"a.jpg", "photo.jpg", U"D70 %title%.jpg"},
    });
}

TEST(PhotoMeta, AnUnreadablePictureAmongGoodOnesGetsEmptyPlaceholdersAndOneWarning) {
    FileRun r;
    r.put(U"1.jpg", mediaFixture("photo.jpg"));
    r.put(U"2.jpg", "not a picture");
    r.put(U"3.heic", mediaFixture("photo.heic"));
    r.put(U"4.jpg", mediaFixture("plain.jpg"));
    r.put(U"5.heic", mediaFixture("photo.heic").substr(0, 200));
    r.f.compile({U"PhotoMeta  [Name]: %name% %model%"});
    const std::vector<Text> names =
        r.f.runAll({U"1.jpg", U"2.jpg", U"3.heic", U"4.jpg", U"5.heic"});
    EXPECT_EQ(shown(names), shown(std::vector<Text>{U"1 D70.jpg", U"2 .jpg", U"3 D70.heic",
                                                    U"4 .jpg", U"5 .heic"}));
    ASSERT_EQ(r.f.prompter.records.size(), 1u);
    EXPECT_EQ(r.f.prompter.records[0].messageKind, MessageKind::Warning);
    EXPECT_NE(r.f.prompter.records[0].text.find(U"\"2.jpg\": not a picture that Exiv2 reads"),
              Text::npos)
        << shown(r.f.prompter.records[0].text);
    EXPECT_NE(r.f.prompter.records[0].text.find(U"PhotoMeta"), Text::npos);

    r.f.state.ResetRunState();
    r.f.prompter.records.clear();
    EXPECT_EQ(shown(r.f.run(U"4.jpg")), shown(U"4 .jpg"));
    ASSERT_EQ(r.f.prompter.records.size(), 1u);
    EXPECT_NE(r.f.prompter.records[0].text.find(U"\"4.jpg\": it holds no Exif data"), Text::npos);
}

TEST(PhotoMeta, ReadsThePictureOnce) {
    for (const char* file : {"photo.jpg", "photo.heic", "photo.tif"}) {
        FileRun r;
        const Text name = U"a." + fromUtf8Lossless(std::string(file).substr(6));
        r.put(name, mediaFixture(file));
        r.run({U"PhotoMeta  [Name]: %model% %width%", U"PhotoMeta  [Name]: %make% %name%"}, name);
        EXPECT_EQ(r.f.fs.opens, 1) << file;
    }
}

// ffmpeg made each video of 1 s, 32 by 24 pixels at 10 frames a second, with the creation time
// it was told in UTC; the phone's video also keeps its own wall clock (make-media-fixtures.sh).
TEST(VideoMeta, FillsEveryPlaceholderFromTheVideosOfEachContainer) {
    const test::ScopedEnvironment utc{{"TZ", "UTC0"}};
    const char32_t* line =
        U"VideoMeta  [Name]: %recorded%;%duration%;%width%;%height%;%fps%;%codec%";
    runCases({
        {line, U"a.mp4", "clip.mp4", U"2022 07 08 09 10 11;1;32;24;10;MPEG-4 Visual.mp4"},
        {line, U"a.MOV", "clip.mov", U"2021 02 03 04 05 06;1;32;24;10;MPEG-4 Visual.MOV"},
        {line, U"a.mkv", "clip.mkv", U"2020 01 02 03 04 05;1;32;24;10;MPEG-4 Visual.mkv"},
        {U"VideoMeta  [Name]: %recorded%", U"IMG_0001.mov", "phone.mov",
         U"2021 03 04 05 06 07.mov"},
        {U"VideoMeta  [Name]: %recorded%", U"a.jpg", "clip.mp4", U"a.jpg"},
        {U"VideoMeta  [Name]: %recorded% %model%", U"a.mp4", "clip.mp4",
         U"2022 07 08 09 10 11 %model%.mp4"},
    });
}

TEST(VideoMeta, AVideoItCannotReadOrWithoutATimeGetsEmptyPlaceholdersAndOneWarning) {
    const test::ScopedEnvironment utc{{"TZ", "UTC0"}};
    FileRun r;
    r.put(U"1.mp4", mediaFixture("clip.mp4"));
    r.put(U"2.mp4", "not a video");
    r.put(U"3.mov", mediaFixture("phone.mov"));
    r.put(U"4.mp4", mediaFixture("music.m4a"));
    r.f.compile({U"VideoMeta  [Name]: %recorded% %name%"});
    const std::vector<Text> names = r.f.runAll({U"1.mp4", U"2.mp4", U"3.mov", U"4.mp4"});
    EXPECT_EQ(shown(names), shown(std::vector<Text>{U"2022 07 08 09 10 11 1.mp4", U" 2.mp4",
                                                    U"2021 03 04 05 06 07 3.mov", U" 4.mp4"}));
    ASSERT_EQ(r.f.prompter.records.size(), 1u);
    EXPECT_NE(r.f.prompter.records[0].text.find(U"\"2.mp4\": not a video container"), Text::npos)
        << shown(r.f.prompter.records[0].text);

    r.f.state.ResetRunState();
    r.f.prompter.records.clear();
    EXPECT_EQ(shown(r.f.run(U"4.mp4")), shown(U" 4.mp4"));
    ASSERT_EQ(r.f.prompter.records.size(), 1u);
    EXPECT_NE(r.f.prompter.records[0].text.find(U"\"4.mp4\": it holds no recording time"),
              Text::npos);
    EXPECT_EQ(r.f.fs.opens, 5);
}

} // namespace
} // namespace vantor
