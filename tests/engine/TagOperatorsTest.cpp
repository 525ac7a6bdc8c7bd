#include "FileOperatorFixture.h"

#include "metadata/TID3v1.h"
#include "metadata/TID3v2.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::audio;
using test::FileRun;
using test::frame23;
using test::id3Tag;
using test::id3v1;
using test::shown;
using test::textFrame;

// ID3v1: title "T", artist "A", genre 17 (Rock), track 5.
const std::string kV1 = id3v1({.title = "T", .artist = "A", .track = 5, .genre = 17});
// ID3v2 whose title and artist are blanks.
const std::string kBlankV2 = id3Tag(3, textFrame("TIT2", "   ") + textFrame("TPE1", " "), 200);

TEST(Mp3TagOperator, FillsItsTemplateByTheTagRule) {
    struct Case {
        const char32_t* line;
        const char32_t* file;
        std::string content;
        const char32_t* result;
    };
    const std::string music = audio(600);
    const std::string v2Full =
        id3Tag(3,
               textFrame("TIT2", "V2 title") + textFrame("TCOM", "Comp") +
                   textFrame("TENC", "Enc") + textFrame("TCOP", "Copy") + textFrame("TLAN", "rus") +
                   frame23("WXXX", std::string("\0\0site", 6)) +
                   frame23("COMM", std::string("\0engdesc\0note", 13)),
               300);
    const Case cases[] = {
        {U"MP3tag     [Name]: %artist% - %title%", U"song.MP3", music + kV1, U"A - T.MP3"},
        {U"MP3tag     [Name]: %artist% - %title%", U"song.mp3x", music + kV1, U"song.mp3x"},
        // A blank ID3v2 value gives way to ID3v1, unless only ID3v2 may count.
        {U"MP3tag     [Name]: %artist% - %title%", U"song.mp3", kBlankV2 + music + kV1,
         U"A - T.mp3"},
        {U"MP3tag     [Name]: %artist% - %title%|1", U"song.mp3", kBlankV2 + music + kV1,
         U" - .mp3"},
        {U"MP3tag     [Name]: %title%|1", U"song.mp3", v2Full + music + kV1, U"V2 title.mp3"},
        // Without any tag the template still applies and the placeholders go.
        {U"MP3tag     [Name]: %name%_%title%", U"song.mp3", music, U"song_.mp3"},
        {U"MP3tag     [Name]: %name%_%title%", U"tiny.mp3", "short", U"tiny_.mp3"},
        {U"MP3tag     [Name]: %TITLE%+%Artist%", U"song.mp3", music + kV1, U"T+A.mp3"},
        // A value that holds a later placeholder is filled by the later step, not an earlier.
        {U"MP3tag     [Name]: %title%", U"song.mp3",
         music + id3v1({.title = "x%album%", .artist = "%title%", .album = "Y"}), U"xY.mp3"},
        {U"MP3tag     [Name]: %artist%", U"song.mp3",
         music + id3v1({.title = "x%album%", .artist = "%title%", .album = "Y"}), U"%title%.mp3"},
        // The track by the same rule: an ID3v2 tag without a track number gives "0".
        {U"MP3tag     [Name]: [%track%]", U"song.mp3", music + kV1, U"[5].mp3"},
        {U"MP3tag     [Name]: [%track%]", U"song.mp3", v2Full + music + kV1, U"[0].mp3"},
        {U"MP3tag     [Name]: [%track%]", U"song.mp3", music, U"[].mp3"},
        // The genre name by the rule; the genre index from ID3v1 always, 255 without one.
        {U"MP3tag     [Name]: %genre%-%genreid%", U"song.mp3", music + kV1, U"Rock-17.mp3"},
        {U"MP3tag     [Name]: %genre%-%genreid%|1", U"song.mp3", music + kV1, U"-17.mp3"},
        {U"MP3tag     [Name]: %genre%-%genreid%", U"song.mp3", music, U"-255.mp3"},
        // What only ID3v2 has.
        {U"MP3tag     [Name]: %composer%,%encoder%,%copyright%,%language%,%link%,%comment%",
         U"song.mp3", v2Full + music, U"Comp,Enc,Copy,rus,site,note.mp3"},
        // Whatever the target, the name part is written.
        {U"MP3tag     [Ext ]: %title%", U"song.mp3", music + kV1, U"T.mp3"},
        {U"MP3tag     [All ]: %title%", U"song.mp3", music + kV1, U"T.mp3"},
    };
    for (const auto& c : cases) {
        FileRun r;
        EXPECT_EQ(r.run({c.line}, c.file, c.content), c.result)
            << shown(c.line) << " on " << shown(c.file);
    }
}

TEST(Mp3TagOperator, AMissingFileChangesNothing) {
    FileRun r;
    r.f.state.SetVariable(U"t", U"kept", false);
    EXPECT_EQ(r.run({U"MP3tag     [Name]: x%title%"}, U"gone.mp3"), U"gone.mp3");
    EXPECT_EQ(r.run({U"MP3tag     [Var ]: %$t%=x%title%"}, U"gone.mp3"), U"gone.mp3");
    EXPECT_EQ(r.variable(U"t"), U"kept");
}

TEST(Mp3TagOperator, AllBecomesThirteenLines) {
    const std::string v2 = id3Tag(
        3,
        textFrame("TIT2", "V2 Title") + textFrame("TCON", "(17)Rock") + textFrame("TCOM", "Comp") +
            textFrame("TENC", "Enc") + textFrame("TCOP", "Copy") + textFrame("TLAN", "rus") +
            frame23("WXXX", std::string("\0\0site", 6)) + textFrame("TRCK", "3/9"),
        400);
    const std::string v1 = id3v1({.title = "V1 Title",
                                  .artist = "V1 Artist",
                                  .album = "Alb",
                                  .year = "1999",
                                  .comment = "c1",
                                  .track = 5,
                                  .genre = 12});
    const std::string file = v2 + audio(500) + v1;
    const Text lines = U"V2 Title\r\nV1 Artist\r\nAlb\r\n1999\r\nc1\r\n3\r\n12\r\nRock\r\nComp\r\n"
                       U"Enc\r\nCopy\r\nrus\r\nsite\r\n";

    FileRun r;
    // The rest of the template goes; the version flag is not consulted.
    EXPECT_EQ(
        r.run({U"MP3tag     [Var ]: %$t%=before %all% after", U"MP3tag     [Var ]: %$u%=%all%|1"},
              U"song.mp3", file),
        U"song.mp3");
    EXPECT_EQ(r.variable(U"t"), lines);
    EXPECT_EQ(r.variable(U"u"), lines);

    // In a name the line breaks become blanks at the final clean-up.
    EXPECT_EQ(r.run({U"MP3tag     [Name]: %all%"}, U"song.mp3"),
              U"V2 Title  V1 Artist  Alb  1999  c1  3  12  Rock  Comp  Enc  Copy  rus  site  .mp3");

    // Only ID3v1: the ID3v2 lines are empty. Only the exact lower case "%all%" counts.
    FileRun v1Only;
    EXPECT_EQ(v1Only.run({U"MP3tag     [Var ]: %$t%=%all%", U"MP3tag     [Var ]: %$u%=%ALL%"},
                         U"song.mp3", audio(500) + v1),
              U"song.mp3");
    EXPECT_EQ(v1Only.variable(U"t"),
              U"V1 Title\r\nV1 Artist\r\nAlb\r\n1999\r\nc1\r\n5\r\n12\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(v1Only.variable(U"u"), U"%ALL%");

    // Without any tag "%all%" stays as it is.
    FileRun none;
    EXPECT_EQ(none.run({U"MP3tag     [Name]: %all%"}, U"song.mp3", audio(500)), U"%all%.mp3");
}

// The audio of an MP3 file: the bytes between its ID3v2 tag and its ID3v1 tag.
std::string audioOf(const std::string& file) {
    TID3v2 v2(PosixFileSystem::instance());
    v2.loadFromMemory(file);
    TID3v1 v1(PosixFileSystem::instance());
    v1.loadFromMemory(file);
    const std::size_t end = file.size() - (v1.Exists() ? TID3v1::kBlockSize : 0);
    return file.substr(v2.Size(), end - v2.Size());
}

TEST(ChangeMp3Operator, RewritesTheTagsOfARealFileThroughAVariable) {
    const std::string real = test::audioFixture("mpeg1_l3_cbr32_mono.mp3");
    TID3v1 before1(PosixFileSystem::instance());
    TID3v2 before2(PosixFileSystem::instance());
    ASSERT_TRUE(before1.loadFromMemory(real) && before1.Exists());
    ASSERT_TRUE(before2.loadFromMemory(real) && before2.Exists());
    ASSERT_EQ(before2.Title(), U"Sine Title");

    FileRun r;
    EXPECT_EQ(
        r.run({U"MP3tag     [Var ]: %$t%=%all%", U"Replace    [Var ]: %$t%=Sine Title|New Title",
               U"Replace    [Var ]: %$t%=Tone Artist|Новый артист", U"ChangeMP3  [Var ]: %$t%"},
              U"song.mp3", real),
        U"song.mp3");

    const std::string after = r.content(U"song.mp3");
    EXPECT_TRUE(test::sameBytes(audioOf(after), audioOf(real)));
    EXPECT_NE(audioOf(real).size(), 0u);

    TID3v1 v1(PosixFileSystem::instance());
    TID3v2 v2(PosixFileSystem::instance());
    ASSERT_TRUE(v1.loadFromMemory(after) && v1.Exists());
    ASSERT_TRUE(v2.loadFromMemory(after) && v2.Exists());
    for (const auto& [tag, title, artist, album, year, comment] :
         {std::tuple{"v1", v1.Title(), v1.Artist(), v1.Album(), v1.Year(), v1.Comment()},
          std::tuple{"v2", v2.Title(), v2.Artist(), v2.Album(), v2.Year(), v2.Comment()}}) {
        EXPECT_EQ(title, U"New Title") << tag;
        EXPECT_EQ(artist, U"Новый артист") << tag;
        EXPECT_EQ(album, U"Test Album") << tag;
        EXPECT_EQ(year, U"2021") << tag;
        EXPECT_EQ(comment, U"A comment") << tag;
    }
    EXPECT_EQ(v1.Track(), 7);
    EXPECT_EQ(v2.Track(), 7);
    EXPECT_EQ(v1.GenreID(), 17);

    // Read back by the next mp3tag of the same run.
    EXPECT_EQ(r.run({U"MP3tag     [Name]: %artist% - %title%"}, U"song.mp3"),
              U"Новый артист - New Title.mp3");
}

// The readers of one file's run through the script share one open file: both tags of mp3tag,
// the next mp3tag, and the stream reader with the tags it owns. A write opens it afresh, so the
// next reader sees what was written.
TEST(Mp3TagOperator, EveryReaderOfAFilesRunReadsFromOneOpenFile) {
    const std::string real = test::audioFixture("mpeg1_l3_cbr32_mono.mp3");
    FileRun r;
    EXPECT_EQ(r.run({U"MP3tag     [Var ]: %$a%=%artist%", U"MP3tag     [Name]: %$a% - %title%"},
                    U"song.mp3", real),
              U"Tone Artist - Sine Title.mp3");
    EXPECT_EQ(r.f.fs.opens, 1);
    EXPECT_EQ(r.f.fs.pathReads, 0);

    FileRun stream;
    EXPECT_EQ(stream.run({U"MpegAudio  [Name]: %title% %track%"}, U"x.mpa", real),
              U"Sine Title 7.mpa");
    EXPECT_EQ(stream.f.fs.opens, 1);

    FileRun written;
    EXPECT_EQ(written.run({U"MP3tag     [Var ]: %$t%=%all%",
                           U"Replace    [Var ]: %$t%=Sine Title|New Title",
                           U"ChangeMP3  [Var ]: %$t%", U"MP3tag     [Name]: %title%"},
                          U"song.mp3", real),
              U"New Title.mp3");
}

TEST(ChangeMp3Operator, WritesOnlyAThirteenLineText) {
    struct Case {
        const char32_t* text;
        bool written;
    };
    const Case cases[] = {
        {U"t\r\na\r\nal\r\n2001\r\nc\r\n300\r\nx\r\ng2\r\ncp\r\nen\r\ncr\r\nla\r\nli\r\n", true},
        // LF or CR alone break lines too; a last line without its break counts.
        {U"t\na\nal\n2001\nc\n300\nx\ng2\ncp\nen\ncr\nla\nli", true},
        {U"t\ra\ral\r2001\rc\r300\rx\rg2\rcp\ren\rcr\rla\rli\r", true},
        {U"t\r\na\r\nal\r\n2001\r\nc\r\n300\r\nx\r\ng2\r\ncp\r\nen\r\ncr\r\nla\r\n", false},
        {U"t\r\na\r\nal\r\n2001\r\nc\r\n300\r\nx\r\ng2\r\ncp\r\nen\r\ncr\r\nla\r\nli\r\nmore",
         false},
        {U"one line", false},
        {U"", false},
    };
    const std::string original = audio(700);
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.text));
        FileRun r;
        r.f.state.SetVariable(U"t", c.text, false);
        r.run({U"ChangeMP3  [Var ]: %$t%"}, U"song.mp3", original);
        const std::string after = r.content(U"song.mp3");
        EXPECT_EQ(r.variable(U"t"), c.text);
        if (!c.written) {
            EXPECT_TRUE(test::sameBytes(after, original));
            continue;
        }
        EXPECT_TRUE(test::sameBytes(audioOf(after), original));
        TID3v1 v1(PosixFileSystem::instance());
        TID3v2 v2(PosixFileSystem::instance());
        v1.loadFromMemory(after);
        v2.loadFromMemory(after);
        EXPECT_EQ(v1.Title(), U"t");
        EXPECT_EQ(v2.Year(), U"2001");
        // Track 300 keeps its low 8 bits in ID3v1; a genre index that is no number is 255.
        EXPECT_EQ(v1.Track(), 44);
        EXPECT_EQ(v2.Track(), 300);
        EXPECT_EQ(v1.GenreID(), 255);
        // Lines 7 to 12 go into ID3v2 only.
        EXPECT_EQ(v2.Genre(), U"g2");
        EXPECT_EQ(v2.Composer(), U"cp");
        EXPECT_EQ(v2.Encoder(), U"en");
        EXPECT_EQ(v2.Copyright(), U"cr");
        EXPECT_EQ(v2.Language(), U"la");
        EXPECT_EQ(v2.Link(), U"li");
    }
}

TEST(ChangeMp3Operator, LeavesOtherFilesAlone) {
    const Text lines = U"t\na\nal\n2001\nc\n3\n1\ng\ncp\nen\ncr\nla\nli\n";
    const std::string original = audio(700);
    FileRun r;
    r.f.state.SetVariable(U"t", lines, false);
    r.run({U"ChangeMP3  [Var ]: %$t%"}, U"song.mp3x", original);
    EXPECT_TRUE(test::sameBytes(r.content(U"song.mp3x"), original));
    // A missing file is not made.
    r.run({U"ChangeMP3  [Var ]: %$t%"}, U"gone.mp3");
    EXPECT_FALSE(r.dir.exists(r.diskName(U"gone.mp3")));
}

TEST(DelMp3TagOperator, RemovesBothTags) {
    const std::string music = audio(900);
    const std::string v2 = id3Tag(3, textFrame("TIT2", "x"), 300);
    struct Case {
        const char32_t* file;
        std::string content;
        std::string expected;
    };
    const Case cases[] = {
        {U"song.mp3", v2 + music + kV1, music},
        {U"song.MP3", music + kV1, music},
        {U"song.mp3", v2 + music, music},
        {U"song.mp3", music, music},
        {U"song.mp3x", v2 + music + kV1, v2 + music + kV1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.file));
        FileRun r;
        EXPECT_EQ(r.run({U"DelMP3tag  [Name]"}, c.file, c.content), c.file);
        EXPECT_TRUE(test::sameBytes(r.content(c.file), c.expected));
    }
}

TEST(Mp3WritingOperators, NeverTouchTheFileInPreview) {
    const std::string file = id3Tag(3, textFrame("TIT2", "x"), 300) + audio(900) + kV1;
    const std::vector<Text> script = {U"MP3tag     [Var ]: %$t%=%all%",
                                      U"Replace    [Var ]: %$t%=x|Changed",
                                      U"ChangeMP3  [Var ]: %$t%", U"DelMP3tag  [Name]"};
    FileRun preview;
    preview.f.preview = true;
    EXPECT_EQ(preview.run(script, U"song.mp3", file), U"song.mp3");
    EXPECT_TRUE(test::sameBytes(preview.content(U"song.mp3"), file));
    // The reading operator still reads the file under its own name.
    EXPECT_NE(preview.variable(U"t").find(U"Changed"), Text::npos);

    // The same script in a batch run does write.
    FileRun batch;
    batch.run(script, U"song.mp3", file);
    EXPECT_TRUE(test::sameBytes(batch.content(U"song.mp3"), audio(900)));
}

} // namespace
} // namespace vantor
