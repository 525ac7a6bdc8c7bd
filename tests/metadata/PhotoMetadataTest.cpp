#include "metadata/PhotoMetadata.h"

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

// exiftool wrote the same Exif into each picture of 64 by 48 pixels (make-media-fixtures.sh).
TEST(PhotoMetadata, ReadsTheExifThatExiftoolWroteIntoEachFormat) {
    for (const char* file : {"photo.jpg", "photo.png", "photo.webp", "photo.tif", "photo.heic"}) {
        SCOPED_TRACE(file);
        test::MemoryFolder dir;
        PhotoMetadata photo(dir.fs);
        ASSERT_TRUE(photo.Load(dir.write(file, mediaFixture(file))));
        EXPECT_TRUE(photo.Valid());
        EXPECT_EQ(u8(photo.Error()), "");
        EXPECT_TRUE(photo.HasExif());
        EXPECT_EQ(u8(photo.DateTimeOriginal()), "2004:05:01 10:20:30");
        EXPECT_EQ(u8(photo.Make()), "Nikon");
        EXPECT_EQ(u8(photo.Model()), "D70");
        EXPECT_EQ(u8(photo.Lens()), "18-70mm f/3.5-4.5");
        EXPECT_EQ(photo.Iso(), 200u);
        EXPECT_DOUBLE_EQ(photo.Exposure(), 1.0 / 125);
        EXPECT_DOUBLE_EQ(photo.FNumber(), 5.6);
        EXPECT_DOUBLE_EQ(photo.Focal(), 35.0);
        EXPECT_EQ(photo.Orientation(), 6);
        EXPECT_EQ(u8(photo.OrientationText()), "Rotated 90 right");
        EXPECT_EQ(photo.Width(), 64u);
        EXPECT_EQ(photo.Height(), 48u);
        ASSERT_TRUE(photo.Latitude().has_value());
        ASSERT_TRUE(photo.Longitude().has_value());
        EXPECT_DOUBLE_EQ(*photo.Latitude(), 55.755833);
        EXPECT_DOUBLE_EQ(*photo.Longitude(), 37.617222);
    }
}

TEST(PhotoMetadata, ThePictureIsFoundByItsContentAlsoInMemory) {
    InMemoryFileSystem fs;
    for (const char* file : {"photo.heic", "photo.jpg", "photo.tif"}) {
        PhotoMetadata photo(fs);
        photo.loadFromMemory(mediaFixture(file));
        EXPECT_EQ(u8(photo.Model()), "D70") << file;
    }
    // A HEIF picture under a JPEG name is still read as what it is.
    test::MemoryFolder dir;
    PhotoMetadata photo(dir.fs);
    photo.Load(dir.write("IMG_0001.JPG", mediaFixture("photo.heic")));
    EXPECT_EQ(u8(photo.DateTimeOriginal()), "2004:05:01 10:20:30");
}

TEST(PhotoMetadata, APictureWithoutExifHasItsSizeOnly) {
    test::MemoryFolder dir;
    PhotoMetadata photo(dir.fs);
    photo.Load(dir.write("plain.jpg", mediaFixture("plain.jpg")));
    EXPECT_TRUE(photo.Valid());
    EXPECT_FALSE(photo.HasExif());
    EXPECT_EQ(photo.Width(), 64u);
    EXPECT_EQ(u8(photo.DateTimeOriginal()), "");
    EXPECT_EQ(u8(photo.OrientationText()), "");
    EXPECT_FALSE(photo.Latitude().has_value());
}

TEST(PhotoMetadata, APictureTheLibrariesCannotReadIsNoError) {
    test::MemoryFolder dir;
    const std::string heic = mediaFixture("photo.heic");
    const std::string jpeg = mediaFixture("photo.jpg");
    for (const std::string& bytes :
         {std::string("no picture"), std::string(), heic.substr(0, 100), jpeg.substr(0, 30),
          std::string("\xFF\xD8\xFF\xE1\xFF\xFF", 6) + "Exif" + std::string(40, '\xFF')}) {
        PhotoMetadata photo(dir.fs);
        EXPECT_NO_THROW(photo.Load(dir.write("broken.jpg", bytes)));
        EXPECT_FALSE(photo.HasExif());
        EXPECT_EQ(u8(photo.Model()), "");
        EXPECT_TRUE(photo.Valid() || !photo.Error().empty());
    }
    PhotoMetadata notAPicture(dir.fs);
    notAPicture.Load(dir.write("notes.jpg", "no picture"));
    EXPECT_FALSE(notAPicture.Valid());
    EXPECT_EQ(u8(notAPicture.Error()), "not a picture that Exiv2 reads");

    const Text path = dir.write("locked.heic", heic);
    test::FaultyFileSystem faulty(dir.fs);
    faulty.failFrom(test::FaultyFileSystem::Op::Read, 1, EIO);
    PhotoMetadata locked(faulty);
    locked.Load(path);
    EXPECT_FALSE(locked.Valid());
    EXPECT_NE(u8(locked.Error()), "");
}

} // namespace
} // namespace vantor
