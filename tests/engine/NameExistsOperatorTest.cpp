#include "EngineFixture.h"
#include "fixtures/MemoryFolder.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::EngineFixture;
using test::MemoryFolder;
using test::shown;

struct NameCase {
    std::vector<std::string> present; // files in the destination folder ("/" at the end: a folder)
    const char32_t* templateText;
    const char32_t* file;
    const char32_t* result;
};

TEST(NameExistsOperator, WalksTheDestinationFolder) {
    const NameCase cases[] = {
        {{"x.txt", "x(1).txt"}, U"%name%(%cnt%)", U"x.txt", U"x(2).txt"},
        {{"x(1).txt"}, U"%name%(%cnt%)", U"x.txt", U"x.txt"}, // not taken: no change
        {{"x.txt"}, U"%name%", U"x.txt", U"x.txt"},           // first candidate is the name
        {{"a.jpg", "a[1].jpg"}, U"%name%[%cnt%]", U"a.jpg", U"a[2].jpg"},
        {{"x.txt", "x1.txt", "x2.txt"}, U"%name%%cnt%", U"x.txt", U"x3.txt"},
        {{"x.txt"}, U"%name%(%CNT%)", U"x.txt", U"x(1).txt"}, // the placeholder in any case
        {{"x.txt"}, U"%name%-%cnt%%cnt%", U"x.txt", U"x-11.txt"},
        {{"x.txt/"}, U"%name%_%cnt%", U"x.txt", U"x_1.txt"}, // a folder takes the name too
        {{"X.txt"}, U"%name%_%cnt%", U"x.txt", U"x.txt"},    // names on disk are exact
        // A file without extension is "README." during the run and "README" on disk.
        {{"README", "README_1"}, U"%name%_%cnt%", U"README.", U"README_2."},
        // The file being processed carries the temporary prefix, so it never finds itself.
        {{"_tmp_out_x.txt"}, U"%name%(%cnt%)", U"x.txt", U"x.txt"},
        // Names are tested as the final clean-up will leave them.
        {{"a b.txt"}, U"%name%(%cnt%)", U"a?b.txt", U"a b(1).txt"},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        MemoryFolder tmp(f.fs, U"/home/user/folder/");
        for (const auto& name : c.present) {
            if (name.back() == '/') {
                tmp.write(name + "inner");
            } else {
                tmp.write(name);
            }
        }
        f.sourceFolder = tmp.path();
        f.destFolder = tmp.path();
        f.compile({Text(U"OnNameExis [Name]: ") + c.templateText});
        EXPECT_EQ(f.run(c.file), c.result) << shown(c.templateText) << " on " << shown(c.file);
    }
}

TEST(NameExistsOperator, IgnoresTheTargetAndWritesTheNamePart) {
    EngineFixture f;
    MemoryFolder tmp(f.fs, U"/home/user/folder/");
    tmp.write("x.txt");
    f.destFolder = tmp.path();
    f.compile({U"OnNameExis [Ext ]: %name%(%cnt%)"});
    EXPECT_EQ(f.run(U"x.txt"), U"x(1).txt");
    // Names given earlier in the run count once they are on disk.
    tmp.write("x(1).txt");
    EXPECT_EQ(f.run(U"x.txt"), U"x(2).txt");
}

TEST(NameExistsOperator, ATemplateThatNeverGetsFreeEndsAtTheBound) {
    EngineFixture f;
    MemoryFolder tmp(f.fs, U"/home/user/folder/");
    tmp.write("x.txt");
    tmp.write("fixed.txt");
    f.destFolder = tmp.path();
    f.compile({U"OnNameExis [Name]: fixed"});
    EXPECT_EQ(f.run(U"x.txt"), U"fixed.txt");
    // One test of the current name, then 100000 candidates.
    EXPECT_EQ(f.fs.stats, 100001);

    // A candidate equal to the current name ends the walk at once.
    f.fs.stats = 0;
    f.compile({U"OnNameExis [Name]: %name%"});
    EXPECT_EQ(f.run(U"x.txt"), U"x.txt");
    EXPECT_EQ(f.fs.stats, 2);
}

TEST(NameExistsOperator, PreviewTestsTheDebuggersNames) {
    EngineFixture f;
    MemoryFolder tmp(f.fs, U"/home/user/folder/");
    tmp.write("x.txt"); // the disk does not count in preview
    f.destFolder.clear();
    f.sourceFolder = tmp.path();
    f.preview = true;
    f.compile({U"OnNameExis [Name]: %name%(%cnt%)"});
    EXPECT_EQ(f.run(U"x.txt"), U"x.txt"); // the debugger window is not shown

    const std::vector<Text> produced = {U"X.TXT", U"x(1).Txt", U"README."};
    f.env.previewNames = &produced;
    EXPECT_EQ(f.run(U"x.txt"), U"x(2).txt"); // compared without regard to case
    EXPECT_EQ(f.run(U"y.txt"), U"y.txt");
    EXPECT_EQ(f.run(U"readme."), U"readme(1).");
    EXPECT_EQ(f.fs.stats, 0);
}

// In a run whose folders are planned, the operator remembers where the taken numbers of a
// pattern end, so the next file that wants the same name starts there; it forgets that as soon
// as a name of the folder becomes free, and it never skips past the file's own name.
TEST(NameExistsOperator, RemembersTheTakenNumbersOfAPlannedFolder) {
    EngineFixture f;
    MemoryFolder tmp(f.fs, U"/home/user/folder/");
    for (const char* name : {"x.txt", "x(1).txt", "x(2).txt"}) {
        tmp.write(name);
    }
    std::uint64_t freed = 0;
    NameExistsMemo memo([&freed](TextView) { return freed; });
    f.env.nameExistsMemo = &memo;
    f.destFolder = tmp.path();
    f.compile({U"OnNameExis [Name]: %name%(%cnt%)"});
    EXPECT_EQ(f.run(U"x.txt"), U"x(3).txt");
    EXPECT_EQ(f.fs.stats, 4); // the name, then 1, 2, 3

    tmp.write("x(3).txt"); // the first file took it
    f.fs.stats = 0;
    EXPECT_EQ(f.run(U"x.txt"), U"x(4).txt");
    EXPECT_EQ(f.fs.stats, 3); // the name, then 3 and 4 only

    // A file whose own name is a candidate below the remembered number keeps it, as the walk
    // from 1 would (the same pattern: "x(%cnt%)").
    f.compile({U"OnNameExis [Name]: x(%cnt%)"});
    f.fs.stats = 0;
    EXPECT_EQ(f.run(U"x(2).txt"), U"x(2).txt");
    EXPECT_EQ(f.fs.stats, 1);

    // A name that became free is found again.
    f.compile({U"OnNameExis [Name]: %name%(%cnt%)"});
    f.fs.removeFile(tmp.path() + U"x(1).txt");
    ++freed;
    f.fs.stats = 0;
    EXPECT_EQ(f.run(U"x.txt"), U"x(1).txt");
    EXPECT_EQ(f.fs.stats, 2);
}

} // namespace
} // namespace vantor
