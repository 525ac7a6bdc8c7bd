#include "MediaFileSupport.h"

#include "metadata/TExif.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::bytes;
using test::exifSegment;
using test::FileRun;
using test::jpeg;
using test::le16;
using test::le32;
using test::shown;

std::string bmp(int width, int height) {
    const std::string info = le32(40) + le32(static_cast<std::uint32_t>(width)) +
                             le32(static_cast<std::uint32_t>(height)) + le16(1) + le16(24) +
                             std::string(24, '\0');
    return "BM" + le32(14 + 40 + 16) + le32(0) + le32(14 + 40) + info + std::string(16, '\0');
}

std::string gif(int width, int height) {
    return "GIF89a" + le16(static_cast<std::uint32_t>(width)) +
           le16(static_cast<std::uint32_t>(height)) + bytes({0xF7, 0, 0}) + std::string(30, '\0');
}

TEST(PictSizeOperator, FillsWidthAndHeight) {
    struct Case {
        const char32_t* line;
        const char32_t* file;
        std::string content;
        const char32_t* result;
    };
    const std::string photo = jpeg(640, 480);
    const Case cases[] = {
        {U"PictSize   [Name]: %name%_%width%x%height%", U"img.jpg", photo, U"img_640x480.jpg"},
        {U"PictSize   [Name]: %name%_%width%x%height%", U"IMG.JPEG", photo, U"IMG_640x480.JPEG"},
        {U"PictSize   [Name]: %WIDTH%-%Height%", U"img.jpg", photo, U"640-480.jpg"},
        {U"PictSize   [Name]: %name%_%width%x%height%", U"a.bmp", bmp(3, 2), U"a_3x2.bmp"},
        {U"PictSize   [Name]: %name%_%width%x%height%", U"a.gif", gif(10, 20), U"a_10x20.gif"},
        // The decoder goes by the extension: nothing for any other, nothing for a damaged
        // picture, and then not even the template applies.
        {U"PictSize   [Name]: %name%_%width%x%height%", U"notes.txt", photo, U"notes.txt"},
        {U"PictSize   [Name]: x_%width%", U"img.jpg", photo.substr(0, 12), U"img.jpg"},
        {U"PictSize   [Name]: x_%width%", U"img.bmp", photo, U"img.bmp"},
        // Whatever the target, the name part is written.
        {U"PictSize   [Ext ]: %width%", U"img.jpg", photo, U"640.jpg"},
    };
    for (const auto& c : cases) {
        FileRun r;
        EXPECT_EQ(r.run({c.line}, c.file, c.content), c.result)
            << shown(c.line) << " on " << shown(c.file);
    }

    FileRun missing;
    EXPECT_EQ(missing.run({U"PictSize   [Name]: x_%width%"}, U"gone.jpg"), U"gone.jpg");

    FileRun variable;
    EXPECT_EQ(variable.run({U"PictSize   [Var ]: %$s%=%width% by %height%"}, U"img.jpg", photo),
              U"img.jpg");
    EXPECT_EQ(variable.variable(U"s"), U"640 by 480");
}

TEST(JpegExifOperator, FillsTheExifEntries) {
    const std::string photo = jpeg(640, 480, exifSegment());
    struct Case {
        const char32_t* line;
        const char32_t* file;
        std::string content;
        const char32_t* result;
    };
    const Case cases[] = {
        // The final clean-up turns each ":" of the date into a blank.
        {U"JpegExif   [Name]: %datetimeorig%", U"photo.jpg", photo, U"2004 05 01 10 20 30.jpg"},
        {U"JpegExif   [Name]: %make% %model%, %orient%", U"photo.JPEG", photo,
         U"Canon EOS 300D, Rotated 90 right.JPEG"},
        {U"JpegExif   [Name]: %imagedesk%;%copyright%;%usercomment%", U"photo.jpg", photo,
         U"A view;Me;Note.jpg"},
        {U"JpegExif   [Name]: %Make% %width%", U"photo.jpg", photo, U"Canon %width%.jpg"},
        // No Exif block, another extension, a missing file: no effect at all.
        {U"JpegExif   [Name]: x%make%", U"plain.jpg", jpeg(640, 480), U"plain.jpg"},
        {U"JpegExif   [Name]: x%make%", U"photo.png", photo, U"photo.png"},
    };
    for (const auto& c : cases) {
        FileRun r;
        EXPECT_EQ(r.run({c.line}, c.file, c.content), c.result)
            << shown(c.line) << " on " << shown(c.file);
    }

    FileRun dates;
    dates.run({U"JpegExif   [Var ]: %$d%=%datetime% %datetimeorig% %datetimedig%"}, U"p.jpg",
              photo);
    EXPECT_EQ(dates.variable(U"d"), U"2004:05:02 11:00:00 2004:05:01 10:20:30 2004:05:01 10:20:31");

    FileRun missing;
    EXPECT_EQ(missing.run({U"JpegExif   [Name]: x%make%"}, U"gone.jpg"), U"gone.jpg");
}

// A file the Exif reader fails on is named by the template with every Exif value empty; the file's
// run warns once, naming the file as listed and the reader's reason, and shows no box. The next
// file starts without a warning.
TEST(JpegExifOperator, AnExifErrorLeavesItsPlaceholdersEmptyAndWarns) {
    const std::string photo = jpeg(640, 480, exifSegment());
    struct Case {
        const char* what;
        std::string content;
    };
    // The Exif directory's entries run past the end of the file; no byte at all.
    const Case cases[] = {{"cut", photo.substr(0, 40)}, {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileRun r;
        EXPECT_EQ(r.run({U"JpegExif   [Name]: %name% [%make%,%model%,%orient%,%datetimeorig%]",
                         U"JpegExif   [Var ]: %$v%=<%make%>"},
                        U"bad.jpg", c.content),
                  U"bad [,,,].jpg");
        EXPECT_EQ(r.variable(U"v"), U"<>");
        // Named by its own name; never by its temporary name.
        EXPECT_EQ(r.f.interpreter.warnings(),
                  std::vector<Text>{r.f.messages.format(
                      Message::ReaderFailed,
                      {U"JpegExif", U"Exif: read beyond the end of '/home/user/music/bad.jpg'"})});
        EXPECT_TRUE(r.f.prompter.records.empty());

        r.put(U"good.jpg", photo);
        EXPECT_EQ(r.run({U"JpegExif   [Name]: [%make%]"}, U"good.jpg"), U"[Canon].jpg");
        EXPECT_TRUE(r.f.interpreter.warnings().empty());
    }
}

} // namespace
} // namespace vantor
