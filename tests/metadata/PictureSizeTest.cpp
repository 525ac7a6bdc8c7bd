#include "metadata/PictureSize.h"

#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantor {
namespace {

using test::be16;
using test::bytes;
using test::le16;
using test::le32;

// SOI, a start-of-frame of the given size with three components, a start of scan, some data.
std::string jpeg(int width, int height, const std::string& before = {}) {
    return bytes({0xFF, 0xD8}) + before + bytes({0xFF, 0xC0, 0x00, 0x11, 0x08}) +
           be16(static_cast<std::uint32_t>(height)) + be16(static_cast<std::uint32_t>(width)) +
           bytes({0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}) +
           bytes({0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F,
                  0x00}) +
           std::string(64, '\x55') + bytes({0xFF, 0xD9});
}

// An APP1 segment of `length` bytes (at most 65535 each), as a camera writes before the frame.
std::string appSegments(std::size_t total) {
    std::string out;
    while (total > 0) {
        const std::size_t length = std::min<std::size_t>(total, 60000);
        out += bytes({0xFF, 0xE1}) + be16(static_cast<std::uint32_t>(length)) +
               test::audio(length - 2);
        total -= length;
    }
    return out;
}

std::string bmp(std::int32_t width, std::int32_t height, std::uint32_t infoSize = 40) {
    std::string info = le32(infoSize);
    if (infoSize == 12) {
        info += le16(static_cast<std::uint32_t>(width)) + le16(static_cast<std::uint32_t>(height)) +
                le16(1) + le16(24);
    } else {
        info += le32(static_cast<std::uint32_t>(width)) + le32(static_cast<std::uint32_t>(height)) +
                le16(1) + le16(24);
        info.resize(std::max<std::size_t>(infoSize, 16), '\0');
    }
    return "BM" + le32(static_cast<std::uint32_t>(14 + info.size() + 16)) + le32(0) +
           le32(static_cast<std::uint32_t>(14 + info.size())) + info + std::string(16, '\0');
}

std::string gif(std::string_view signature, int width, int height) {
    return std::string(signature) + le16(static_cast<std::uint32_t>(width)) +
           le16(static_cast<std::uint32_t>(height)) + bytes({0xF7, 0, 0}) + std::string(30, '\0');
}

struct Icon {
    int width, height;
    std::uint32_t bytes, offset;
};
std::string ico(std::initializer_list<Icon> icons, int type = 1, std::size_t data = 200) {
    std::string out = le16(0) + le16(static_cast<std::uint32_t>(type)) +
                      le16(static_cast<std::uint32_t>(icons.size()));
    for (const Icon& i : icons) {
        out +=
            bytes({i.width, i.height, 0, 0}) + le16(1) + le16(32) + le32(i.bytes) + le32(i.offset);
    }
    return out + std::string(data, '\0');
}

std::string wmf(int left, int top, int right, int bottom, int inch, bool goodChecksum = true) {
    std::string head =
        le32(0x9AC6CDD7) + le16(0) + le16(static_cast<std::uint16_t>(left)) +
        le16(static_cast<std::uint16_t>(top)) + le16(static_cast<std::uint16_t>(right)) +
        le16(static_cast<std::uint16_t>(bottom)) + le16(static_cast<std::uint32_t>(inch)) + le32(0);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2) {
        sum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(head[i]) |
                                          static_cast<unsigned char>(head[i + 1]) << 8);
    }
    head += le16(goodChecksum ? sum : sum ^ 1u);
    return head + le16(1) + le16(9) + le16(0x300) + std::string(30, '\0');
}

std::string emf(std::int32_t right, std::int32_t bottom, std::uint32_t signature = 0x464D4520) {
    auto i32 = [](std::int32_t v) { return le32(static_cast<std::uint32_t>(v)); };
    return le32(1) + le32(108) + i32(0) + i32(0) + i32(639) + i32(479) + i32(0) + i32(0) +
           i32(right) + i32(bottom) + le32(signature) + std::string(64, '\0');
}

struct Case {
    const char* name;
    PictureFormat format;
    std::string file;
    std::optional<PictureSize> expected;
};

class PictureSizes : public testing::TestWithParam<Case> {};

TEST_P(PictureSizes, FromTheHeader) {
    const Case& c = GetParam();
    EXPECT_EQ(pictureSizeFromMemory(c.file, c.format), c.expected);
}

constexpr PictureSize k640x480{640, 480};

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureSizes,
    testing::Values(
        Case{"Jpeg", PictureFormat::Jpeg, jpeg(640, 480), k640x480},
        // The frame header lies beyond the first window the file is read in.
        Case{"JpegAfterLargeSegments", PictureFormat::Jpeg, jpeg(4000, 3000, appSegments(150000)),
             PictureSize{4000, 3000}},
        Case{"JpegCutBeforeItsFrame", PictureFormat::Jpeg, jpeg(640, 480).substr(0, 12),
             std::nullopt},
        Case{"JpegZeroWidth", PictureFormat::Jpeg, jpeg(0, 480), std::nullopt},
        Case{"JpegNotAJpeg", PictureFormat::Jpeg, bmp(640, 480), std::nullopt},
        Case{"JpegEmpty", PictureFormat::Jpeg, "", std::nullopt},
        Case{"Bmp", PictureFormat::Bmp, bmp(640, 480), k640x480},
        Case{"BmpTopDown", PictureFormat::Bmp, bmp(640, -480), k640x480},
        Case{"BmpCoreHeader", PictureFormat::Bmp, bmp(32, 16, 12), PictureSize{32, 16}},
        Case{"BmpVersion5Header", PictureFormat::Bmp, bmp(7, 9, 124), PictureSize{7, 9}},
        Case{"BmpZeroWidth", PictureFormat::Bmp, bmp(0, 480), std::nullopt},
        Case{"BmpUnknownHeader", PictureFormat::Bmp, bmp(640, 480, 8), std::nullopt},
        Case{"BmpCut", PictureFormat::Bmp, bmp(640, 480).substr(0, 20), std::nullopt},
        Case{"Gif87", PictureFormat::Gif, gif("GIF87a", 640, 480), k640x480},
        Case{"Gif89", PictureFormat::Gif, gif("GIF89a", 1, 2), PictureSize{1, 2}},
        Case{"GifUnknownVersion", PictureFormat::Gif, gif("GIF90a", 640, 480), std::nullopt},
        Case{"IcoLargestImage", PictureFormat::Ico,
             ico({{16, 16, 40, 38}, {48, 48, 40, 78}, {32, 32, 40, 118}}), PictureSize{48, 48}},
        Case{"IcoZeroMeans256", PictureFormat::Ico, ico({{16, 16, 40, 22}, {0, 0, 40, 62}}),
             PictureSize{256, 256}},
        // The 48-pixel image's data would lie past the end of the file: it does not count.
        Case{"IcoImageOutsideTheFile", PictureFormat::Ico,
             ico({{16, 16, 40, 38}, {48, 48, 40, 5000}}), PictureSize{16, 16}},
        Case{"IcoCursor", PictureFormat::Ico, ico({{16, 16, 40, 22}}, 2), std::nullopt},
        Case{"IcoNoImages", PictureFormat::Ico, ico({}), std::nullopt},
        Case{"IcoDirectoryCut", PictureFormat::Ico, ico({{16, 16, 40, 22}}, 1, 0).substr(0, 12),
             std::nullopt},
        Case{"Wmf", PictureFormat::Wmf, wmf(0, 0, 9600, 7200, 1440), k640x480},
        Case{"WmfReversedBox", PictureFormat::Wmf, wmf(9600, 7200, 0, 0, 1440), k640x480},
        Case{"WmfBadChecksum", PictureFormat::Wmf, wmf(0, 0, 9600, 7200, 1440, false),
             std::nullopt},
        Case{"WmfNoUnits", PictureFormat::Wmf, wmf(0, 0, 9600, 7200, 0), std::nullopt},
        Case{"WmfNotPlaceable", PictureFormat::Wmf, le16(1) + le16(9) + std::string(40, '\0'),
             std::nullopt},
        // 16933 hundredths of a millimetre are 639.99 pixels at 96 per inch.
        Case{"Emf", PictureFormat::Emf, emf(16933, 12700), k640x480},
        Case{"EmfBadSignature", PictureFormat::Emf, emf(16933, 12700, 0x12345678), std::nullopt},
        Case{"EmfCut", PictureFormat::Emf, emf(16933, 12700).substr(0, 40), std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PictureSize, TheExtensionChoosesTheReader) {
    test::MemoryFolder dir;
    const std::string photo = jpeg(640, 480);
    EXPECT_EQ(readPictureSize(dir.write("img.jpg", photo), dir.fs), k640x480);
    EXPECT_EQ(readPictureSize(dir.write("IMG.JPEG", photo), dir.fs), k640x480);
    EXPECT_EQ(readPictureSize(dir.write("a.b.Gif", gif("GIF89a", 640, 480)), dir.fs), k640x480);
    EXPECT_EQ(readPictureSize(dir.write("notes.txt", photo), dir.fs), std::nullopt);
    EXPECT_EQ(readPictureSize(dir.write("photo.bmp", photo), dir.fs), std::nullopt);
    EXPECT_EQ(readPictureSize(dir.write("x.jpg/inside", photo), dir.fs), std::nullopt);
    EXPECT_EQ(readPictureSize(dir.path() + U"missing.jpg", dir.fs), std::nullopt);
    EXPECT_EQ(readPictureSize(dir.path() + U"x.jpg", dir.fs), std::nullopt); // a folder
}

TEST(PictureSize, LargeJpegFromAFile) {
    test::MemoryFolder dir;
    EXPECT_EQ(readPictureSize(dir.write("big.jpg", jpeg(1024, 768, appSegments(200000))), dir.fs),
              (PictureSize{1024, 768}));
}

} // namespace
} // namespace vantor
