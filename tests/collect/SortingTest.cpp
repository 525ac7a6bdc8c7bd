#include "collect/Sorting.h"

#include "fixtures/MediaFixtures.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/TempFolder.h"
#include "metadata/TExif.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace vantor {
namespace {

using test::TempFolder;

std::string utf8Of(const Text& t) {
    return toUtf8Lossless(t);
}

TEST(SortTest, ModeChangeSetsTheModeAndResetsItsOptions) {
    struct Case {
        int index;
        std::int32_t numstBefore;
        bool enabled;
        std::uint8_t mode;
        std::int32_t numstAfter;
    };
    const Case cases[] = {
        {0, 5, false, 0, 5}, {1, 5, false, 1, 5},  {3, 5, false, 3, 5}, {4, 5, true, 4, 5},
        {5, 5, true, 5, 5},  {6, 5, true, 6, -1},  {7, 5, true, 7, 5},  {8, 5, true, 8, 5},
        {8, 7, true, 8, 7},  {8, 8, true, 8, 0},   {8, -1, true, 8, 0}, {-1, 5, false, 0, 5},
        {9, 5, false, 9, 5}, {10, 5, false, 0, 5},
    };
    for (const Case& t : cases) {
        SortState state;
        state.SortNumst = t.numstBefore;
        EXPECT_EQ(SelectSortMode(state, t.index), t.enabled) << t.index;
        EXPECT_EQ(state.mode, t.mode) << t.index;
        EXPECT_EQ(state.SortNumst, t.numstAfter) << t.index;
    }
    SortState date;
    date.monthText = false;
    date.dayPos = 9;
    date.monthLen = 7;
    date.yearPos = 1;
    SelectSortMode(date, 7);
    EXPECT_TRUE(date.monthText);
    EXPECT_EQ(date.dayPos, 0);
    EXPECT_EQ(date.dayLen, 2);
    EXPECT_EQ(date.monthPos, 3);
    EXPECT_EQ(date.monthLen, 2);
    EXPECT_EQ(date.yearPos, 5);
    EXPECT_EQ(date.yearLen, 4);
}

TEST(SortTest, SizeKeyIsTheSizePlusTenBillionWithoutItsFirstDigit) {
    struct Case {
        std::uint64_t size;
        const char32_t* key;
    };
    const Case cases[] = {
        {0, U"0000000000"},
        {9, U"0000000009"},
        {10, U"0000000010"},
        {9'999'999'999ULL, U"9999999999"},
        {10'000'000'000ULL, U"0000000000"},
        {12'345'678'901ULL, U"2345678901"},
        // From 9e10 bytes on the sum has 12 digits and its last digit falls off.
        {90'000'000'005ULL, U"0000000000"},
        {18'446'744'073'709'551'615ULL, U"8446744083"},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(SizeSortKey(t.size), t.key) << t.size;
    }
}

TEST(SortTest, NumberKeyTakesTheLastOrAFixedNumberOfTheNameWithoutExtension) {
    struct Case {
        const char32_t* name;
        std::int32_t position;
        const char32_t* key;
    };
    const Case cases[] = {
        {U"img2.jpg", -1, U"00000002"},    {U"img10.jpg", -1, U"00000010"},
        {U"cover.jpg", -1, U"99999999"},   {U"readme.", -1, U"99999999"},
        {U"x007.txt", -1, U"00000007"},    {U"2004.12", -1, U"00002004"},
        {U"a1.b2\\c", -1, U"00000002"},    {U"v1.2.3.txt", -1, U"00000003"},
        {U"abc12x5.txt", 3, U"00000012"},  {U"ab1x25.txt", 3, U"99999999"},
        {U"12", 5, U"99999999"},           {U"abc12.txt", 0, U"99999999"},
        {U"x123456789", -1, U"23456789"},  {U"x2147483647", -1, U"24748364"},
        {U"x2147483648", -1, U"99999999"}, {U"x00000000000000000042", -1, U"00000042"},
        {U"x٣.txt", -1, U"99999999"},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(NumberSortKey(t.name, t.position), t.key) << utf8Of(t.name) << " " << t.position;
    }
}

TEST(SortTest, DateKeyReadsYearMonthAndDayFromTheName) {
    struct Case {
        const char32_t* name;
        bool monthText;
        std::int32_t dayPos, dayLen, monthPos, monthLen, yearPos, yearLen;
        const char32_t* key;
        std::int32_t monthLenAfter;
    };
    const Case cases[] = {
        // The default pattern DDMMYYYY.
        {U"25122004.jpg", true, 0, 2, 3, 2, 5, 4, U"2004:12:25", 2},
        {U"01022003a.txt", true, 0, 2, 3, 2, 5, 4, U"2003:02:01", 2},
        {U"photo.jpg", true, 0, 2, 3, 2, 5, 4, U"zzzz:zz:zz", 3},
        {U"ab", true, 0, 2, 3, 2, 5, 4, U"zzzz:zz:zz", 2},
        // Month digits never reach into the last two characters.
        {U"0102", true, 0, 2, 3, 2, 5, 4, U"zzzz:zz:01", 0},
        {U"01523", true, 0, 2, 3, 2, 5, 4, U"3:5:01zzzz", 1},
        // A character below "A" where the month should be: no month word, month length 0.
        {U"015.2004", true, 0, 2, 3, 2, 5, 4, U"2004:zz:01", 0},
        // A month word: its first three letters, lower case, found in the month names.
        {U"05 mar 2004.jpg", true, 1, 2, 4, 2, 8, 4, U"2004:02:05", 3},
        {U"05 MAR 2004.jpg", true, 1, 2, 4, 2, 8, 4, U"2004:02:05", 3},
        {U"05 Март2004.jpg", true, 1, 2, 4, 2, 8, 4, U"2004:02:05", 4},
        // The year stays at its position: a longer word leaves a blank and three digits there,
        // which still read as an integer.
        {U"05 Март 2004.jpg", true, 1, 2, 4, 2, 8, 4, U" 200:02:05", 4},
        {U"05 dec 2004.jpg", true, 1, 2, 4, 2, 8, 4, U"2004:11:05", 3},
        {U"05 xyz 2004.jpg", true, 1, 2, 4, 2, 8, 4, U"2004:zz:05", 3},
        {U"05-5-2004.jpg", true, 1, 2, 4, 2, 6, 4, U"2004:zz:05", 0},
        // Without the month text flag the month is its fixed field.
        {U"25122004.jpg", false, 0, 2, 3, 2, 5, 4, U"2004:12:25", 2},
        {U"25xx2004.jpg", false, 0, 2, 3, 2, 5, 4, U"2004:zz:25", 2},
        // A year or day position inside the month field moves behind it.
        {U"25122004.jpg", true, 0, 2, 3, 2, 3, 4, U"2004:12:25", 2},
        {U"12252004.jpg", true, 2, 2, 1, 2, 5, 4, U"2004:12:25", 2},
        // A key longer than ten characters is not cut.
        {U"251220041.txt", true, 0, 2, 3, 2, 5, 5, U"20041:12:25", 2},
    };
    const MonthNames months = DefaultMonthNames();
    for (const Case& t : cases) {
        SortState state;
        state.monthText = t.monthText;
        state.dayPos = t.dayPos;
        state.dayLen = t.dayLen;
        state.monthPos = t.monthPos;
        state.monthLen = t.monthLen;
        state.yearPos = t.yearPos;
        state.yearLen = t.yearLen;
        EXPECT_EQ(utf8Of(DateSortKey(t.name, state, months)), utf8Of(t.key)) << utf8Of(t.name);
        EXPECT_EQ(state.monthLen, t.monthLenAfter) << utf8Of(t.name);
    }
}

TEST(SortTest, DateKeyUsesTheGivenMonthNames) {
    MonthNames months = DefaultMonthNames();
    months[0] = U"jan.янв.januar";
    months[2] = U"mrz";
    SortState state;
    state.dayPos = 1;
    state.monthPos = 4;
    state.yearPos = 8;
    EXPECT_EQ(DateSortKey(U"05 Mrz 2004.jpg", state, months), U"2004:02:05");
    EXPECT_EQ(DateSortKey(U"05 mar 2004.jpg", state, months), U"2004:zz:05");
    // "jan" is in the first month's text; "uar" is not a month's beginning but still found.
    EXPECT_EQ(DateSortKey(U"05 uar 2004.jpg", state, months), U"2004:00:05");
}

class SortFolderTest : public ::testing::Test {
protected:
    TempFolder dir;
    PosixFileSystem fs;
    SortState state;

    std::vector<Text> sorted(std::uint8_t mode, std::vector<Text> names, FileSystem* on = nullptr) {
        state.mode = mode;
        const SortContext context{on ? *on : fs, {}};
        return BuildSortedFileList(std::move(names), dir.path(), state, context);
    }
    void setTimes(const std::string& name, std::int64_t modified, std::int64_t accessed) const {
        timespec times[2] = {{static_cast<time_t>(accessed), 0},
                             {static_cast<time_t>(modified), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir.bytes() + name).c_str(), times, 0), 0) << name;
    }
};

TEST_F(SortFolderTest, NoSortKeepsTheOrderAndNameSortIgnoresCase) {
    const std::vector<Text> names = {U"b.txt", U"C.txt", U"a.txt", U"README."};
    EXPECT_EQ(sorted(0, names), names);
    EXPECT_EQ(sorted(1, names), (std::vector<Text>{U"a.txt", U"b.txt", U"C.txt", U"README."}));
    EXPECT_EQ(sorted(200, names), names);
    EXPECT_TRUE(sorted(6, {}).empty());
}

TEST_F(SortFolderTest, NumberModeSortsByValueAndNamesWithoutNumberLast) {
    state.SortNumst = -1;
    const std::vector<Text> dynamic = {U"img2.jpg", U"img10.jpg", U"cover.jpg", U"Img1.png",
                                       U"img1.jpg"};
    EXPECT_EQ(sorted(6, dynamic), (std::vector<Text>{U"img1.jpg", U"Img1.png", U"img2.jpg",
                                                     U"img10.jpg", U"cover.jpg"}));
    state.SortNumst = 3;
    EXPECT_EQ(sorted(6, {U"ab1x25.txt", U"abc12x5.txt", U"zzz07.txt"}),
              (std::vector<Text>{U"zzz07.txt", U"abc12x5.txt", U"ab1x25.txt"}));
}

TEST_F(SortFolderTest, SizeModeComparesNumbersNotTexts) {
    dir.write("b", std::string(10, 'x'));
    dir.write("a", std::string(9, 'x'));
    dir.write("d", std::string(9, 'x'));
    dir.write("c", "");
    dir.write("e", "12345");
    // "e." is how the run carries the file e.
    EXPECT_EQ(sorted(5, {U"b", U"d", U"a", U"c", U"e."}),
              (std::vector<Text>{U"c", U"e.", U"a", U"d", U"b"}));
}

TEST_F(SortFolderTest, TimeModesUseTwoSecondStepsAndKeepNameOrderOnTies) {
    // An even second, whatever the time zone (zones differ by whole minutes).
    const std::int64_t base = 1'591'000'000;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e"}) {
        dir.write(name);
    }
    setTimes("b.txt", base, base + 50);
    setTimes("a.txt", base + 1, base + 40); // same two-second step as b.txt
    setTimes("c.txt", base - 100, base + 30);
    setTimes("d.txt", base + 2, base + 20);
    setTimes("e", base + 3, base + 10);
    const std::vector<Text> names = {U"d.txt", U"b.txt", U"vanished.txt",
                                     U"c.txt", U"a.txt", U"e."};
    // A file that is gone counts as the zero time and comes first.
    EXPECT_EQ(sorted(3, names),
              (std::vector<Text>{U"vanished.txt", U"c.txt", U"a.txt", U"b.txt", U"d.txt", U"e."}));
    EXPECT_EQ(sorted(4, names),
              (std::vector<Text>{U"vanished.txt", U"e.", U"d.txt", U"c.txt", U"a.txt", U"b.txt"}));
}

// Birth times cannot be set, so the creation-time mode reads them from a stand-in.
class BirthTimes : public PosixFileSystem {
public:
    std::map<Text, std::int64_t> created;
    std::optional<FileInfo> stat(const Text& path) override {
        auto info = PosixFileSystem::stat(path);
        const auto it = created.find(path.substr(path.rfind(U'/') + 1));
        if (info && it != created.end()) {
            info->created = {it->second, 0};
        }
        return info;
    }
};

TEST_F(SortFolderTest, CreationModeSortsByCreationTime) {
    BirthTimes times;
    const std::int64_t base = 1'600'000'000;
    for (const char* name : {"x.txt", "y.txt", "z.txt"}) {
        dir.write(name);
    }
    times.created = {{U"x.txt", base + 100}, {U"y.txt", base}, {U"z.txt", base + 50}};
    EXPECT_EQ(sorted(2, {U"x.txt", U"y.txt", U"z.txt"}, &times),
              (std::vector<Text>{U"y.txt", U"z.txt", U"x.txt"}));
}

TEST_F(SortFolderTest, DateModeSortsByTheDateInTheName) {
    int reads = 0;
    const SortContext context{fs, [&reads] {
                                  ++reads;
                                  return DefaultMonthNames();
                              }};
    SelectSortMode(state, 7);
    std::vector<Text> names = {U"31012004b.txt", U"nodate.txt", U"01022003a.txt", U"15062003.txt"};
    EXPECT_EQ(
        BuildSortedFileList(names, dir.path(), state, context),
        (std::vector<Text>{U"01022003a.txt", U"15062003.txt", U"31012004b.txt", U"nodate.txt"}));
    EXPECT_EQ(reads, 1);

    // Month words, and a key longer than its width that must not cut the name.
    state.dayPos = 1;
    state.monthPos = 4;
    state.yearPos = 8;
    names = {U"05 mar 2004.jpg", U"20 jan 2004.jpg", U"01 дек 2003.jpg", U"07 oct 20041.jpg"};
    EXPECT_EQ(BuildSortedFileList(names, dir.path(), state, context),
              (std::vector<Text>{U"01 дек 2003.jpg", U"20 jan 2004.jpg", U"05 mar 2004.jpg",
                                 U"07 oct 20041.jpg"}));
    // The other modes never read the month names.
    state.mode = 6;
    BuildSortedFileList(names, dir.path(), state, context);
    EXPECT_EQ(reads, 2);
}

// A JPEG file whose APP1 segment holds an Exif block: IFD0 entries (Make 271, DateTime 306) and,
// when given, an Exif directory (DateTimeOriginal 36867, DateTimeDigitized 36868). Little-endian.
std::string exifJpeg(const std::map<std::uint16_t, std::string>& ifd0,
                     const std::map<std::uint16_t, std::string>& exif) {
    auto u16 = [](std::string& s, std::uint32_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto u32 = [&u16](std::string& s, std::uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    const std::uint32_t n0 = static_cast<std::uint32_t>(ifd0.size() + (exif.empty() ? 0 : 1));
    const std::uint32_t n1 = static_cast<std::uint32_t>(exif.size());
    const std::uint32_t ifd0At = 8;
    const std::uint32_t exifAt = ifd0At + 2 + 12 * n0 + 4;
    std::uint32_t dataAt = exifAt + (exif.empty() ? 0 : 2 + 12 * n1 + 4);
    std::string data;
    auto entries = [&](std::string& out, const std::map<std::uint16_t, std::string>& fields) {
        for (const auto& [tag, text] : fields) {
            u16(out, tag);
            u16(out, 2); // ASCII
            u32(out, static_cast<std::uint32_t>(text.size() + 1));
            u32(out, dataAt + static_cast<std::uint32_t>(data.size()));
            data += text;
            data.push_back('\0');
        }
    };
    std::string tiff = "II";
    u16(tiff, 42);
    u32(tiff, ifd0At);
    u16(tiff, n0);
    entries(tiff, ifd0);
    if (!exif.empty()) {
        u16(tiff, 34665);
        u16(tiff, 4); // LONG
        u32(tiff, 1);
        u32(tiff, exifAt);
    }
    u32(tiff, 0);
    if (!exif.empty()) {
        u16(tiff, n1);
        entries(tiff, exif);
        u32(tiff, 0);
    }
    tiff += data;
    std::string file = "\xFF\xD8\xFF\xE1";
    const std::uint32_t length = static_cast<std::uint32_t>(2 + 6 + tiff.size());
    file.push_back(static_cast<char>(length >> 8));
    file.push_back(static_cast<char>(length & 0xFF));
    file += std::string("Exif\0\0", 6) + tiff + "\xFF\xD9";
    return file;
}

// A JPEG with a JFIF APP0 segment and no Exif block.
std::string plainJpeg() {
    std::string file = "\xFF\xD8\xFF\xE0";
    file += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14);
    file += "\xFF\xDB";
    file += std::string(67, '\x01');
    return file + "\xFF\xD9";
}

TEST_F(SortFolderTest, ExifModeSortsJpegsByTheChosenFieldAndTheRestLast) {
    dir.write("p3.jpg", exifJpeg({{271, "Canon"}}, {{36868, "2004:05:01 10:00:00"}}));
    dir.write("p1.JPG", exifJpeg({{271, "  Nikon "}}, {{36867, "2003:01:01 00:00:00"}}));
    dir.write("p2.jpeg", exifJpeg({{306, "2003:06:01 12:00:00"}}, {}));
    dir.write("p4.jpg", exifJpeg({{271, "Canon"}}, {{36868, "2004:05:01 10:00:00"}}));
    dir.write("a.jpg", plainJpeg());
    dir.write("b.png", "\x89PNG\r\n\x1a\n");
    dir.write("c.txt", exifJpeg({{271, "Canon"}}, {}));
    {
        TExif check(fs);
        check.Load(dir.path() + U"p3.jpg");
        ASSERT_TRUE(check.Valid());
        ASSERT_EQ(check.DateTimeDigitized(), U"2004:05:01 10:00:00");
        check.Load(dir.path() + U"a.jpg");
        ASSERT_FALSE(check.Valid());
    }
    const std::vector<Text> names = {U"b.png",  U"p4.jpg",  U"a.jpg", U"c.txt",
                                     U"p3.jpg", U"p2.jpeg", U"p1.JPG"};
    SelectSortMode(state, 8);
    EXPECT_EQ(sorted(8, names), (std::vector<Text>{U"p1.JPG", U"p2.jpeg", U"p3.jpg", U"p4.jpg",
                                                   U"a.jpg", U"b.png", U"c.txt"}));
    // Make, trimmed; a JPEG with Exif but without the field has the empty key and comes first.
    state.SortNumst = 4;
    EXPECT_EQ(sorted(8, names), (std::vector<Text>{U"p2.jpeg", U"p3.jpg", U"p4.jpg", U"p1.JPG",
                                                   U"a.jpg", U"b.png", U"c.txt"}));
}

TEST_F(SortFolderTest, ExifModePassesOnTheErrorOfAnUnreadableJpeg) {
    dir.write("good.jpg", plainJpeg());
    dir.write("bad.jpg", std::string("\xFF\xD8\xFF\xE1\x00", 5));
    SelectSortMode(state, 8);
    EXPECT_THROW(sorted(8, {U"good.jpg", U"bad.jpg"}), ExifError);
}

// The date taken of photos of any format and of videos, in one order with the last-write time of
// the files that have none: one without metadata, one that is no media file, one broken video,
// a name the run gives a final ".". The pictures' own last-write times would put them first.
TEST_F(SortFolderTest, TakenModeMixesPhotoAndVideoTimesWithTheLastWriteTimeOfTheRest) {
    const test::ScopedEnvironment utc{{"TZ", "UTC0"}};
    constexpr std::int64_t k1990 = 631152000;
    dir.write("earlier.jpg", test::mediaFixture("earlier.jpg")); // taken 2003:01:02 03:04:05
    dir.write("photo.HEIC", test::mediaFixture("photo.heic"));   // taken 2004:05:01 10:20:30
    dir.write("clip.mp4", test::mediaFixture("clip.mp4"));       // recorded 2022-07-08 09:10:11Z
    dir.write("phone.mov", test::mediaFixture("phone.mov"));     // wall clock 2021:03:04 05:06:07
    dir.write("plain.jpg", test::mediaFixture("plain.jpg"));
    dir.write("notes", "text");
    dir.write("broken.mp4", "not a video");
    setTimes("earlier.jpg", k1990, k1990);
    setTimes("photo.HEIC", k1990, k1990);
    setTimes("clip.mp4", k1990, k1990);
    setTimes("phone.mov", k1990, k1990);
    setTimes("broken.mp4", 946684800, 0); // 2000-01-01
    setTimes("notes", 1054425600, 0);     // 2003-06-01
    setTimes("plain.jpg", 1262304000, 0); // 2010-01-01
    EXPECT_EQ(sorted(9, {U"clip.mp4", U"plain.jpg", U"notes.", U"phone.mov", U"broken.mp4",
                         U"photo.HEIC", U"earlier.jpg", U"missing.jpg"}),
              (std::vector<Text>{U"missing.jpg", U"broken.mp4", U"earlier.jpg", U"notes.",
                                 U"photo.HEIC", U"plain.jpg", U"phone.mov", U"clip.mp4"}));
}

TEST(SortTest, TakenKeyIsTheDateTakenOrElseTheLastWriteTimeToTheSecond) {
    const test::ScopedEnvironment utc{{"TZ", "UTC0"}};
    EXPECT_EQ(TakenSortKey(U"2004:05:01 10:20:31", 0), U"2004.05.01 10:20:31");
    // An odd second stays odd (the file time modes keep two-second steps).
    EXPECT_EQ(TakenSortKey(U"", 1262304001), U"2010.01.01 00:00:01");
    EXPECT_EQ(TakenSortKey(U"0000:00:00 00:00:00", 1262304001), U"2010.01.01 00:00:01");
}

} // namespace
} // namespace vantor
