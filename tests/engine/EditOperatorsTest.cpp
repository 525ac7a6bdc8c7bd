#include "EngineFixture.h"
#include "fixtures/MemoryFolder.h"
#include "fixtures/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::EngineFixture;

using test::expectEach;

TEST(EditScripts, LowerCaseBlanksAndNumbering) {
    EngineFixture f;
    f.compile({U"RegDown    [All ]: ", U"Replace    [Name]: _| ",
               U"Counter123 [Name]: 1|%fcount%|3|%name% %count%"});
    EXPECT_EQ(f.runAll({U"My_Photo.JPG", U"Second_One.PNG"}),
              (std::vector<Text>{U"my photo 001.jpg", U"second one 002.png"}));
    f.nextFolder();
    EXPECT_EQ(f.run(U"Other_Folder.jpg"), U"other folder 001.jpg");
}

TEST(AddOperator, SetsTheTargetFromATemplate) {
    expectEach({
        {U"Add        [Ext ]: jpg", U"a.png", U"a.jpg"},
        {U"Add        [All ]: zzz", U"a.png", U"a.png"},
        {U"Add        [Name]: %name%X", U"abc.t", U"abcX.t"},
        {U"Add        [Name]: [%ext%]", U"abc.t", U"[t].t"},
        {U"Add        [Name]: ", U"abc.t", U".t"},
        {U"Add        [Name]: %name%", U"README.", U"README."},
        {U"Add        [Name]: %[%name%,1,3]%", U"Holiday.jpg", U"Hol.jpg"},
        {U"Add        [Name]: %[name,1,len(name)-4]%", U"Holiday.jpg", U"Hol.jpg"},
    });
}

TEST(AddOperator, OnAVariableReadsTheFileNameAsName) {
    EngineFixture f;
    f.compile({U"Add        [Var ]: %$v%=[%name%]", U"Add        [Name]: %$v%_%name%"});
    EXPECT_EQ(f.run(U"abc.t"), U"[abc]_abc.t");
    EXPECT_EQ(f.state.GetVariable(U"v", U"-"), U"[abc]");
}

TEST(DeleteOperator, RemovesARange) {
    expectEach({
        {U"Delete     [Name]: 1|3", U"abcdef.t", U"def.t"},
        {U"Delete     [Name]: 5|10", U"abcdef.t", U"abcd.t"},
        {U"Delete     [Name]: 0|3", U"abcdef.t", U"abcdef.t"},
        {U"Delete     [Name]: 7|1", U"abcdef.t", U"abcdef.t"},
        {U"Delete     [Name]: 1|0", U"abcdef.t", U"abcdef.t"},
        {U"Delete     [Name]: 2+1|1", U"abcdef.t", U"abdef.t"},
        {U"Delete     [Name]: 1|5+2", U"abcdefghij.t", U"hij.t"},
        {U"Delete     [Name]: x|2", U"abcdef.t", U"abcdef.t"}, // not a number: 0
        {U"Delete     [Name]: |", U"abcdef.t", U"abcdef.t"},
        {U"Delete     [Name]: len(name)-1|9", U"abcdef.t", U"abcd.t"},
        {U"Delete     [Name]: 2|%calc(4/0)%", U"abcdef.t", U"abcdef.t"},
        {U"Delete     [Name]: 1|2147483647+1", U"abcdef.t", U"abcdef.t"}, // wraps negative
        {U"Delete     [Ext ]: 2|1", U"a.jpeg", U"a.jeg"},
        // The whole name, split again afterwards.
        {U"Delete     [All ]: 2|3", U"ab.cd", U"ad."},
    });
}

TEST(InsertOperator, PutsLiteralTextAtAPosition) {
    expectEach({
        {U"Insert     [Name]: X|1", U"abc.t", U"Xabc.t"},
        {U"Insert     [Name]: X|3", U"abc.t", U"abXc.t"},
        {U"Insert     [Name]: X|99", U"abc.t", U"abXc.t"}, // before the last character
        {U"Insert     [Name]: X|0", U"abc.t", U"Xabc.t"},
        {U"Insert     [Name]: X|-5", U"abc.t", U"Xabc.t"},
        {U"Insert     [Name]: X|1+1", U"abc.t", U"aXbc.t"},
        {U"Insert     [Name]: X|1", U".t", U"X.t"}, // into an empty text
        {U"Insert     [Name]: %name%|1", U"abc.t", U"%name%abc.t"},
        {U"Insert     [Name]: X|len(name)", U"abc.t", U"abXc.t"},
        // The "-" goes in before expansion, so an unclosed len( takes it: "name-" has length 0.
        {U"Insert     [Name]: X|len(name", U"abc.t", U"Xabc.t"},
        {U"Insert     [All ]: _|2", U"ab.cd", U"a_b.cd"},
        {U"Insert     [All ]: .x|3", U"ab", U"ab.x."}, // "ab." + ".x" before the "."
    });
}

TEST(ReplaceOperator, FindIsUpperCasedAsAWhole) {
    expectEach({
        {U"Replace    [Name]: a|b", U"AaA.t", U"bbb.t"},
        {U"Replace    [Name]: A|b", U"aAa.t", U"aba.t"},
        {U"Replace    [Name]: abc|-", U"abc_ABC_aBc_AbC.t", U"-_-_-_-.t"},
        {U"Replace    [Name]: ABC|-", U"abc_ABC_aBc.t", U"abc_-_aBc.t"},
        {U"Replace    [Name]: aB|-", U"ab_AB_Ab_aB.t", U"ab_-_Ab_-.t"},
        {U"Replace    [Name]: я|ы", U"ЯяЯ.t", U"ыыы.t"},
        {U"Replace    [Name]: ab|b", U"abab.t", U"bb.t"},
        {U"Replace    [Name]: ab|", U"abab.t", U".t"},
        {U"Replace    [Name]: aa|a", U"aaaa.t", U"aa.t"}, // no overlap, no second look
        {U"Replace    [Name]: a|aa", U"aa.t", U"aaaa.t"},
        {U"Replace    [Name]: |x", U"abc.t", U"abc.t"}, // an empty find changes nothing
        {U"Replace    [Name]: %ext%|-", U"atxt.txt", U"a-.txt"},
        {U"Replace    [Name]: _|%dirnum(2)%", U"a_b.t", U"a01b.t"},
        {U"Replace    [All ]: .|_", U"a.b", U"a_b."},
        {U"Replace    [Ext ]: JPEG|jpg", U"a.jpeg", U"a.jpeg"},
    });
}

TEST(RegexpTemplateHook, ReplacementIsExpandedAfterSubstitution) {
    EngineFixture f;
    const test::ScopedEnvironment utc{{"TZ", "UTC"}};
    f.state.clock = [] { return std::int64_t{1796583942}; }; // 2026-12-06 19:05:42 UTC
    f.compile({U"RegExp     [Name]: (\\d+)|$1_%date%", U"RegExp     [Ext ]: jpe?g|%time.h%"});
    EXPECT_EQ(f.run(U"img42.jpeg"), U"img42_06.12.2026.19");
    // A group may feed a macro: "$1" is substituted first, then "%[a,1,1]%" is expanded.
    f.compile({U"RegExp     [Name]: (.)(.*)|$2%[$1,1,1]%"});
    EXPECT_EQ(f.run(U"abc.t"), U"bca.t");
}

TEST(AddOperator, FileTimesComeFromTheFileOnDisk) {
    const test::ScopedEnvironment utc{{"TZ", "UTC"}};
    EngineFixture f;
    test::MemoryFolder tmp(f.fs, U"/home/user/folder/");
    auto setModified = [&f](const Text& path, std::int64_t seconds) {
        const auto info = f.fs.stat(path);
        ASSERT_TRUE(info);
        ASSERT_TRUE(f.fs.setTimes(path, FileTime{seconds, 0}, info->created, info->accessed));
    };
    setModified(tmp.write("_tmp_out_a.t", "x"), 1614834367); // 2021-03-04 05:06:07 UTC
    setModified(tmp.write("moved-aside", "x"), 315532800);   // 1980-01-01 00:00:00 UTC
    f.sourceFolder = tmp.path();
    f.destFolder = tmp.path();
    f.compile({U"Add        [Name]: %fdate.y%_%ftime%"});
    EXPECT_EQ(f.run(U"a.t"), U"2021_05_06_06.t");
    // The batch run may keep the file under another name during the run.
    EXPECT_EQ(f.interpreter.RunScript(U"a.t", f.script.records, f.sourceFolder, f.destFolder, false,
                                      U"moved-aside"),
              U"1980_00_00_00.t");
    // In preview the file is read under its own name, which is not there.
    f.preview = true;
    EXPECT_EQ(f.run(U"a.t"), U"_.t");
}

} // namespace
} // namespace vantor
