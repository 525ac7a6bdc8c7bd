#include "templates/FileTime.h"
#include "TemplateFixture.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace vantor {
namespace {

using test::TempFolder;
using test::TemplateFixture;
using test::u8;

// Sets the access and modification times of a file (seconds since 1970, UTC).
void setTimes(const Text& path, std::int64_t accessed, std::int64_t modified,
              long modifiedNanoseconds = 0) {
    timespec times[2] = {{static_cast<time_t>(accessed), 0},
                         {static_cast<time_t>(modified), modifiedNanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, toUtf8Lossless(path).c_str(), times, 0), 0);
}

constexpr std::int64_t k2021 = 1614834367;    // 2021-03-04 05:06:07 UTC, an odd second
constexpr std::int64_t kLast1979 = 315532799; // 1979-12-31 23:59:59 UTC
constexpr std::int64_t kFirst1980 = 315532800;
constexpr std::int64_t kLast2107 = 4354819199; // 2107-12-31 23:59:59 UTC
constexpr std::int64_t kFirst2108 = 4354819200;

TEST(ReadFileTime, LocalTimeAtDosResolution) {
    struct Case {
        const char* zone;
        std::int64_t modified;
        DateTime expected;
    };
    const Case cases[] = {
        {"UTC", k2021, {2021, 3, 4, 5, 6, 6}}, // odd seconds drop to the even one below
        {"UTC", k2021 - 1, {2021, 3, 4, 5, 6, 6}},
        {"UTC", kLast1979, DateTime{}}, // before 1980: date-time 0
        {"UTC", kFirst1980, {1980, 1, 1, 0, 0, 0}},
        {"UTC", kLast2107, {2107, 12, 31, 23, 59, 58}},
        {"UTC", kFirst2108, DateTime{}},
        {"UTC", -86400, DateTime{}},
        // Local time decides the range: three hours east, the last UTC second of 1979 is 1980.
        {"<+03>-3", kLast1979, {1980, 1, 1, 2, 59, 58}},
        {"<-05>+5", kFirst1980 + 3600, DateTime{}},
        {"<-05>+5", k2021, {2021, 3, 4, 0, 6, 6}},
    };
    TempFolder tmp;
    PosixFileSystem fs;
    const Text file = tmp.write("a.txt", "x");
    test::ScopedEnvironment env;
    for (const auto& c : cases) {
        env.set("TZ", c.zone);
        setTimes(file, k2021, c.modified);
        EXPECT_EQ(ReadFileTime(fs, file, FileTimeKind::Modified), c.expected)
            << c.zone << " " << c.modified;
    }
}

TEST(ReadFileTime, KindsAndMissingEntries) {
    const test::ScopedEnvironment utc{{"TZ", "UTC"}};
    TempFolder tmp;
    PosixFileSystem fs;
    const Text file = tmp.write("README", "x");
    setTimes(file, kFirst1980 + 61, k2021, 999999999);

    EXPECT_EQ(ReadFileTime(fs, file, FileTimeKind::Modified), (DateTime{2021, 3, 4, 5, 6, 6}));
    EXPECT_EQ(ReadFileTime(fs, file, FileTimeKind::Accessed), (DateTime{1980, 1, 1, 0, 1, 0}));
    // The creation time is the birth (or status-change) time: now, not the times set above.
    const DateTime created = ReadFileTime(fs, file, FileTimeKind::Created);
    EXPECT_GE(created.year, 2024);
    EXPECT_EQ(created.second % 2, 0);
    // Paths are exact.
    EXPECT_TRUE(ReadFileTime(fs, tmp.path() + U"README.", FileTimeKind::Modified).isZero());

    EXPECT_TRUE(ReadFileTime(fs, tmp.path() + U"missing", FileTimeKind::Modified).isZero());
    tmp.write("sub/inner", "");
    EXPECT_TRUE(ReadFileTime(fs, tmp.path() + U"sub", FileTimeKind::Modified).isZero());
    EXPECT_TRUE(ReadFileTime(fs, tmp.path() + U"sub/", FileTimeKind::Modified).isZero());
}

TEST(FileTimeMacros, OnARealFile) {
    TempFolder tmp;
    TemplateFixture f;
    f.folder = tmp.path();
    f.prefix = U"_tmp_out_";
    // During a batch run the file carries the temporary prefix on disk.
    setTimes(tmp.write("_tmp_out_Holiday.jpg", "x"), kLast1979, k2021);
    const struct {
        const char32_t* templateText;
        const char32_t* expected;
    } cases[] = {
        {U"%fdate%", U"04.03.2021"},
        {U"%ftime%", U"05_06_06"},
        {U"%fdate.d%", U"04"},
        {U"%FDATE.M%", U"03"},
        {U"%fdate.y%", U"2021"},
        {U"%fdate.yy%", U"2021"},
        {U"%fdate.s%", U"21"},
        {U"[%fdate.h%]", U"[]"},
        {U"%ftime.h%", U"05"},
        {U"%ftime.m%", U"06"},
        {U"%ftime.s%", U"06"},
        {U"[%ftime.d%][%ftime.q%]", U"[][]"},
        // Accessed before 1980: date-time 0 is inserted.
        {U"%fdateaccess%", U"30.12.1899"},
        {U"%FTimeAccess%", U"00_00_00"},
        {U"%fdateaccess.y%", U"1899"},
        {U"%fdate.d", U"%fdate.d"}, // not closed: left as it stands
        {U"%ftime", U"%ftime"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.expand(c.templateText), c.expected) << u8(c.templateText);
    }
    const Text created = f.expand(U"%fdatecreate.y%");
    ASSERT_EQ(created.size(), 4u);
    EXPECT_GE(parseInt32Or(created, 0), 2024);

    // Local time: five hours west.
    f.environment.set("TZ", "<-05>+5");
    EXPECT_EQ(f.expand(U"%fdate% %ftime%"), U"04.03.2021 00_06_06");
    f.environment.set("TZ", "UTC");

    // The file under another name on disk.
    setTimes(tmp.write("renamed.jpg", "x"), k2021, kFirst1980);
    ExpansionContext context;
    context.sourceFolder = f.folder;
    context.initialFileName = f.initialName;
    context.tempPrefix = f.prefix;
    context.diskName = U"renamed.jpg";
    context.state = &f.state;
    context.fs = &f.fs;
    EXPECT_EQ(ExpandTemplate(U"%fdate%", context), U"01.01.1980");
}

TEST(FileTimeMacros, NothingForAMissingFileOrAFolder) {
    TempFolder tmp;
    TemplateFixture f;
    f.folder = tmp.path();
    tmp.write("Holiday.jpg", "x"); // present, but not under the temporary prefix
    f.prefix = U"_tmp_out_";
    EXPECT_EQ(f.expand(U"x%fdate%y%ftime.s%z"), U"xyz");
    // Folder renaming: the "file" is a folder.
    tmp.write("Album/inner", "");
    f.prefix.clear();
    f.initialName = U"Album";
    EXPECT_EQ(f.expand(U"x%fdate.d%y"), U"xy");
    // Preview: no prefix, the file under its own name.
    f.initialName = U"Holiday.jpg";
    setTimes(tmp.path() + U"Holiday.jpg", k2021, k2021);
    EXPECT_EQ(f.expand(U"%fdate%"), U"04.03.2021");
}

} // namespace
} // namespace vantor
