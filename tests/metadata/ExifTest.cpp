#include "metadata/TExif.h"

#include "fixtures/ExceptionSupport.h"
#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MemoryFolder.h"
#include "fixtures/TempFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantor {
namespace {

using test::be16;
using test::bytes;
using test::TempFolder;

// A directory entry; a string entry's value is the offset of `text` in the string pool, or,
// for a text of up to four bytes, the text itself, as TIFF keeps it.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;
    std::string text;
};

Entry str(std::uint16_t tag, const std::string& text) {
    return {tag, 2, static_cast<std::uint32_t>(text.size() + 1), 0, text + '\0'};
}
Entry shortValue(std::uint16_t tag, std::uint32_t value) {
    return {tag, 3, 1, value, {}};
}
Entry longValue(std::uint16_t tag, std::uint32_t value) {
    return {tag, 4, 1, value, {}};
}

// A TIFF block: header, the main directory at 8, the Exif directory after it (pointed to by an
// added entry 34665), then the strings.
class Tiff {
public:
    explicit Tiff(bool bigEndian) : m_be(bigEndian) {}

    std::string u16(std::uint32_t v) const { return m_be ? be16(v) : test::le16(v); }
    std::string u32(std::uint32_t v) const { return m_be ? test::be32(v) : test::le32(v); }

    std::string build(std::vector<Entry> main, std::vector<Entry> exif = {}) const {
        const bool hasExif = !exif.empty();
        const std::size_t mainSize = 2 + 12 * (main.size() + (hasExif ? 1 : 0)) + 4;
        const std::size_t exifSize = hasExif ? 2 + 12 * exif.size() + 4 : 0;
        std::size_t pool = 8 + mainSize + exifSize;
        std::string strings;
        auto directory = [&](std::vector<Entry>& entries, std::uint32_t exifAt) {
            std::string out = u16(static_cast<std::uint32_t>(entries.size() + (exifAt ? 1 : 0)));
            for (auto& e : entries) {
                if (e.text.size() > 4) {
                    e.value = static_cast<std::uint32_t>(pool + strings.size());
                    strings += e.text;
                }
                out += entry(e);
            }
            if (exifAt != 0) {
                out += entry(longValue(34665, exifAt));
            }
            return out + u32(0);
        };
        std::string tiff = (m_be ? "MM" : "II") + u16(42) + u32(8);
        tiff += directory(main, hasExif ? static_cast<std::uint32_t>(8 + mainSize) : 0);
        if (hasExif) {
            tiff += directory(exif, 0);
        }
        return tiff + strings;
    }

    std::string entry(const Entry& e) const {
        std::string field = e.type == 3 ? u16(e.value) + u16(0) : u32(e.value);
        if (!e.text.empty() && e.text.size() <= 4) {
            field = e.text + std::string(4 - e.text.size(), '\0');
        }
        return u16(e.tag) + u16(e.type) + u32(e.count) + field;
    }

private:
    bool m_be;
};

std::string app1(const std::string& tiff) {
    return bytes({0xFF, 0xE1}) + be16(static_cast<std::uint32_t>(tiff.size() + 8)) +
           std::string("Exif\0\0", 6) + tiff;
}
std::string segment(int marker, std::size_t length) {
    return bytes({0xFF, marker}) + be16(static_cast<std::uint32_t>(length)) +
           std::string(length - 2, 'j');
}
const std::string kSoi = bytes({0xFF, 0xD8});
const std::string kEoi = bytes({0xFF, 0xD9}) + std::string(100, '\0');

const std::vector<Entry> kMain = {str(270, "A view"),
                                  str(271, "Canon"),
                                  str(272, "EOS 300D"),
                                  shortValue(274, 6),
                                  str(306, "2004:05:02 11:00:00"),
                                  str(33432, "Me")};
const std::vector<Entry> kExif = {longValue(33434, 100), str(36867, "2004:05:01 10:20:30"),
                                  str(36868, "2004:05:01 10:20:31"), str(37510, "Note")};

enum class Field {
    Valid,
    BigEndian,
    ImageDescription,
    Make,
    Model,
    Orientation,
    OrientationText,
    DateTime,
    Copyright,
    DateTimeOriginal,
    DateTimeDigitized,
    UserComment,
    ExifOffset
};

Text get(const TExif& exif, Field field) {
    switch (field) {
    case Field::Valid:
        return exif.Valid() ? U"yes" : U"no";
    case Field::BigEndian:
        return exif.BigEndian() ? U"yes" : U"no";
    case Field::ImageDescription:
        return exif.ImageDescription();
    case Field::Make:
        return exif.Make();
    case Field::Model:
        return exif.Model();
    case Field::Orientation:
        return toText(exif.Orientation());
    case Field::OrientationText:
        return exif.OrientationText();
    case Field::DateTime:
        return exif.DateTime();
    case Field::Copyright:
        return exif.Copyright();
    case Field::DateTimeOriginal:
        return exif.DateTimeOriginal();
    case Field::DateTimeDigitized:
        return exif.DateTimeDigitized();
    case Field::UserComment:
        return exif.UserComment();
    case Field::ExifOffset:
        return toText(exif.ExifOffset());
    }
    return U"?";
}

const std::vector<std::pair<Field, Text>> kAll = {
    {Field::Valid, U"yes"},
    {Field::ImageDescription, U"A view"},
    {Field::Make, U"Canon"},
    {Field::Model, U"EOS 300D"},
    {Field::Orientation, U"6"},
    {Field::OrientationText, U"Rotated 90 right"},
    {Field::DateTime, U"2004:05:02 11:00:00"},
    {Field::Copyright, U"Me"},
    {Field::DateTimeOriginal, U"2004:05:01 10:20:30"},
    {Field::DateTimeDigitized, U"2004:05:01 10:20:31"},
    {Field::UserComment, U"Note"}};

std::vector<std::pair<Field, Text>> with(std::vector<std::pair<Field, Text>> a,
                                         std::vector<std::pair<Field, Text>> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct LoadCase {
    const char* name;
    std::string file;
    std::vector<std::pair<Field, Text>> expected;
};

class ExifLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(ExifLoad, ReadsTheEntries) {
    test::MemoryFolder dir;
    const LoadCase& c = GetParam();
    TExif fromFile(dir.fs);
    ASSERT_NO_THROW(fromFile.Load(dir.write("photo.jpg", c.file)));
    TExif fromMemory(dir.fs);
    ASSERT_NO_THROW(fromMemory.loadFromMemory(c.file));
    for (const auto& [field, value] : c.expected) {
        EXPECT_EQ(get(fromFile, field), value) << static_cast<int>(field);
        EXPECT_EQ(get(fromMemory, field), value) << static_cast<int>(field);
    }
}

// A main directory whose offset is 16: the count is still taken at 8, the entries at 18.
std::string mainAtSixteen() {
    const Tiff t(false);
    const std::string make = "Olympus";
    std::string tiff = "II" + t.u16(42) + t.u32(16) + t.u16(1) + std::string(8, 'x');
    tiff += t.entry({271, 2, 8, static_cast<std::uint32_t>(18 + 12 + 4), {}}) + t.u32(0);
    return tiff + make + '\0';
}

// Entry count 0 means 100; the directory then ends at the first entry with tag 0.
std::string countZero() {
    const Tiff t(true);
    std::string full = t.build({str(271, "Pentax"), shortValue(274, 1)});
    full.replace(8, 2, t.u16(0));
    full.replace(8 + 2 + 24, 4, t.u32(0)); // the "next directory" link reads as a tag-0 entry
    return full;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExifLoad,
    testing::Values(
        LoadCase{"NotAJpeg",
                 "\x89PNG\r\n\x1a\n" + std::string(100, '\0'),
                 {{Field::Valid, U"no"}, {Field::Make, U""}}},
        LoadCase{"LittleEndian", kSoi + app1(Tiff(false).build(kMain, kExif)) + kEoi,
                 with(kAll, {{Field::BigEndian, U"no"}, {Field::ExifOffset, U"98"}})},
        LoadCase{"BigEndian", kSoi + app1(Tiff(true).build(kMain, kExif)) + kEoi,
                 with(kAll, {{Field::BigEndian, U"yes"}, {Field::ExifOffset, U"98"}})},
        LoadCase{"AfterTheUsualApp0",
                 kSoi + segment(0xE0, 16) + app1(Tiff(false).build(kMain, kExif)) + kEoi, kAll},
        // APP0 ends at 20, a comment at 20..28, APP1 at the odd offset 29: the search finds it.
        LoadCase{"SearchFindsAnOddOffset",
                 kSoi + segment(0xE0, 16) + segment(0xFE, 7) + app1(Tiff(false).build(kMain)) +
                     kEoi,
                 {{Field::Valid, U"yes"}, {Field::Make, U"Canon"}}},
        LoadCase{"SearchMissesAnEvenOffset",
                 kSoi + segment(0xE0, 16) + segment(0xFE, 8) + app1(Tiff(false).build(kMain)) +
                     kEoi,
                 {{Field::Valid, U"no"}, {Field::Make, U""}}},
        LoadCase{"SearchWithoutApp0",
                 kSoi + segment(0xE2, 7) + app1(Tiff(true).build(kMain)) + kEoi,
                 {{Field::Valid, U"yes"}, {Field::Model, U"EOS 300D"}}},
        LoadCase{
            "NoExifDirectoryWithoutItsEntry",
            kSoi + app1(Tiff(false).build(kMain)) + kEoi,
            {{Field::Make, U"Canon"}, {Field::ExifOffset, U"0"}, {Field::DateTimeOriginal, U""}}},
        LoadCase{"ExifEntryOfZeroIsNotFollowed",
                 kSoi + app1(Tiff(false).build({str(271, "Canon"), longValue(34665, 0)})) + kEoi,
                 {{Field::Make, U"Canon"}, {Field::ExifOffset, U"0"}}},
        LoadCase{"CountZeroReadsUntilTagZero",
                 kSoi + app1(countZero()) + kEoi,
                 {{Field::Make, U"Pentax"}, {Field::OrientationText, U"Normal"}}},
        LoadCase{"MainDirectoryNotAtEight",
                 kSoi + app1(mainAtSixteen()) + kEoi,
                 {{Field::Make, U"Olympus"}}},
        LoadCase{
            "TagZeroEndsTheDirectory",
            kSoi +
                app1(Tiff(false).build({str(271, "Canon"), shortValue(0, 0), str(272, "Lost")})) +
                kEoi,
            {{Field::Make, U"Canon"}, {Field::Model, U""}}},
        LoadCase{"StringEndsAtItsZeroByte",
                 kSoi + app1(Tiff(false).build({{271, 2, 20, 0, std::string("Canon\0junk", 10)}})) +
                     kEoi,
                 {{Field::Make, U"Canon"}}},
        LoadCase{"StringEndsBeforeItsCount",
                 kSoi + app1(Tiff(false).build({{271, 2, 6, 0, "ABCDEFG"}})) + kEoi,
                 {{Field::Make, U"ABCDE"}}},
        // Strings of up to four bytes stand in the value field, in either byte order.
        LoadCase{"ShortStringsInTheValueField",
                 kSoi +
                     app1(Tiff(true).build({{271, 2, 4, 0x44373000, {}},
                                            {272, 2, 3, 0x41424300, {}},
                                            {306, 2, 1, 0x58000000, {}}},
                                           {{36867, 2, 4, 0x41000000, {}}})) +
                     kEoi,
                 {{Field::Make, U"D70"},
                  {Field::Model, U"AB"},
                  {Field::DateTime, U""},
                  {Field::DateTimeOriginal, U"A"}}},
        LoadCase{"StringOutsideTheFileIsEmpty",
                 kSoi + app1(Tiff(false).build({{271, 2, 6, 100000, {}}, str(272, "Model")})) +
                     kEoi,
                 {{Field::Make, U""}, {Field::Model, U"Model"}}},
        LoadCase{"StringTrailingBlanksAndCodePage",
                 kSoi + app1(Tiff(false).build({str(271, "Nikon \t "), str(272, "\xCF\xF0\xE8")})) +
                     kEoi,
                 {{Field::Make, U"Nikon"}, {Field::Model, U"При"}}}),
    [](const auto& p) { return std::string(p.param.name); });

// A Nikon D70's block, little-endian, written out byte by byte: the make stands at an offset,
// the model "D70" with its zero byte fills the four bytes of the value field.
TEST(Exif, ANikonModelOfThreeLettersIsReadFromTheValueField) {
    const std::string file("\xFF\xD8"                                         // SOI
                           "\xFF\xE1\x00\x40"                                 // APP1, 64 bytes
                           "Exif\0\0"                                         // its signature
                           "II\x2A\x00\x08\x00\x00\x00"                       // TIFF header
                           "\x02\x00"                                         // two entries
                           "\x0F\x01\x02\x00\x12\x00\x00\x00\x26\x00\x00\x00" // make: 18 at 38
                           "\x10\x01\x02\x00\x04\x00\x00\x00"
                           "D70\0"               // model: 4 in the field
                           "\x00\x00\x00\x00"    // no next directory
                           "NIKON CORPORATION\0" // at 38
                           "\xFF\xD9",
                           2 + 4 + 6 + 8 + 2 + 24 + 4 + 18 + 2);
    InMemoryFileSystem fs;
    TExif exif(fs);
    exif.loadFromMemory(file);
    EXPECT_TRUE(exif.Valid());
    EXPECT_FALSE(exif.BigEndian());
    EXPECT_EQ(exif.Make(), U"NIKON CORPORATION");
    EXPECT_EQ(exif.Model(), U"D70");
}

TEST(Exif, OrientationTexts) {
    InMemoryFileSystem fs;
    const std::pair<int, std::u32string_view> cases[] = {{0, U"Unknown"},
                                                         {1, U"Normal"},
                                                         {2, U"Mirrored"},
                                                         {3, U"Rotated 180"},
                                                         {4, U"Rotated 180, mirrored"},
                                                         {5, U"Rotated 90 left, mirrored"},
                                                         {6, U"Rotated 90 right"},
                                                         {7, U"Rotated 90 right, mirrored"},
                                                         {8, U"Rotated 90 left"},
                                                         {9, U"Unknown"},
                                                         {255, U"Unknown"}};
    for (const auto& [value, text] : cases) {
        for (bool be : {false, true}) {
            TExif exif(fs);
            exif.loadFromMemory(
                kSoi + app1(Tiff(be).build({shortValue(274, static_cast<std::uint32_t>(value))})) +
                kEoi);
            EXPECT_EQ(exif.Orientation(), value);
            EXPECT_EQ(exif.OrientationText(), text) << value << (be ? " MM" : " II");
        }
    }
}

TEST(Exif, FileErrorsReachTheCallerWithWhatWasRead) {
    InMemoryFileSystem fs;
    // Five entries announced; the file ends inside the second. The first one's string lies
    // between the count and the entries (the directory offset is 16), so it can be read.
    const Tiff t(false);
    const std::string tiff = "II" + t.u16(42) + t.u32(16) + t.u16(5) + std::string("Canon\0xx", 8) +
                             t.entry({271, 2, 6, 10, {}}) +
                             t.entry({272, 2, 6, 10, {}}).substr(0, 5);
    TExif exif(fs);
    EXPECT_THROW(exif.loadFromMemory(kSoi + app1(tiff)), ExifError);
    EXPECT_TRUE(exif.Valid());
    EXPECT_EQ(exif.Make(), U"Canon");
    EXPECT_EQ(exif.Model(), U"");

    // The Exif directory pointer leads outside the file.
    EXPECT_THROW(exif.loadFromMemory(kSoi + app1(Tiff(false).build({longValue(34665, 1u << 30)}))),
                 ExifError);
    EXPECT_EQ(exif.ExifOffset(), 1u << 30);

    EXPECT_THROW(exif.loadFromMemory(""), ExifError);
    EXPECT_THROW(exif.loadFromMemory(kSoi + bytes({0xFF, 0xE1, 0})), ExifError);
    EXPECT_FALSE(exif.Valid());
}

TEST(Exif, TheFileIsClosedAfterAnError) {
    PosixFileSystem disk;
    TempFolder dir;
    const Text path = dir.write("cut.jpg", kSoi + app1(Tiff(false).build(kMain)).substr(0, 30));
    TExif exif(disk);
    EXPECT_THROW_MESSAGE(exif.Load(path), ExifError, testing::HasSubstr("cut.jpg"));
    // Nothing keeps the file: it can be removed and the folder is empty.
    EXPECT_EQ(::unlink((dir.bytes() + "cut.jpg").c_str()), 0);
}

TEST(Exif, ARepeatedTagIsReadOnceAndTheLastOneCounts) {
    // 4000 Make entries whose strings run, without a zero byte, to the end of a 1 MB file; the
    // last one is "Last". Reading each would scan the rest of the file 4000 times.
    const Tiff t(false);
    const std::uint32_t entries = 4001;
    const std::uint32_t pool = 8 + 2 + 12 * entries + 4;
    std::string tiff = "II" + t.u16(42) + t.u32(8) + t.u16(entries);
    for (std::uint32_t i = 0; i + 1 < entries; ++i) {
        tiff += t.entry({271, 2, 0xFFFFFFFF, pool + 5, {}});
    }
    tiff += t.entry({271, 2, 5, pool, {}}) + t.u32(0) + std::string("Last\0", 5);
    test::MemoryFolder dir;
    const Text path = dir.write("many.jpg", kSoi + app1(tiff) + std::string(1 << 20, 'z'));
    // Counts the reads, to show how much of the file the load touches.
    test::FaultyFileSystem fs(dir.fs);
    TExif exif(fs);
    exif.Load(path);
    EXPECT_EQ(exif.Make(), U"Last");
    EXPECT_LT(fs.calls(test::FaultyFileSystem::Op::Read), 10);

    // The last entry decides also when it cannot be read.
    exif.loadFromMemory(kSoi +
                        app1(Tiff(false).build({str(271, "Canon"), {271, 2, 6, 1u << 30, {}}})));
    EXPECT_EQ(exif.Make(), U"");
}

TEST(Exif, AMissingFileLeavesTheFieldsAsTheyWere) {
    test::MemoryFolder dir;
    TExif exif(dir.fs);
    exif.Load(dir.write("a.jpg", kSoi + app1(Tiff(false).build(kMain, kExif)) + kEoi));
    ASSERT_EQ(exif.Make(), U"Canon");
    exif.Load(dir.path() + U"gone.jpg");
    EXPECT_TRUE(exif.Valid());
    EXPECT_EQ(exif.Make(), U"Canon");
    EXPECT_EQ(exif.DateTimeOriginal(), U"2004:05:01 10:20:30");
    // The next file that exists starts from cleared fields.
    exif.Load(dir.write("plain.jpg", kSoi + segment(0xDB, 40) + kEoi));
    EXPECT_FALSE(exif.Valid());
    EXPECT_EQ(exif.Make(), U"");
}

} // namespace
} // namespace vantor
