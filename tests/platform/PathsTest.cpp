#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <utility>

namespace vantor {
namespace {

struct PathCase {
    const char32_t* path;
    const char32_t* lastComponent;
    const char32_t* parentFolder;
    const char32_t* parentPath;
    const char32_t* withoutFinalSlash;
    const char32_t* withoutFinalSlashes;
};

// Worked out by hand: where each helper cuts, and what it keeps at the root and for a path
// without any "/".
constexpr PathCase kPathCases[] = {
    // path          last       parentFolder  parentPath  one "/" off   all "/" off
    {U"/home/a/b.txt", U"b.txt", U"/home/a/", U"/home/a", U"/home/a/b.txt", U"/home/a/b.txt"},
    {U"/home/a/", U"", U"/home/a/", U"/home/a", U"/home/a", U"/home/a"},
    {U"/home/a//", U"", U"/home/a//", U"/home/a/", U"/home/a/", U"/home/a"},
    {U"/home", U"home", U"/", U"/", U"/home", U"/home"},
    {U"/", U"", U"/", U"/", U"", U"/"},
    {U"//", U"", U"//", U"/", U"/", U"/"},
    {U"name.", U"name.", U"", U"", U"name.", U"name."},
    {U"", U"", U"", U"", U"", U""},
};

TEST(Paths, CutAtTheLastSlash) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(toUtf8Lossless(c.path));
        EXPECT_EQ(lastComponent(c.path), c.lastComponent);
        EXPECT_EQ(parentFolder(c.path), c.parentFolder);
        EXPECT_EQ(parentPath(c.path), c.parentPath);
        EXPECT_EQ(withoutFinalSlash(c.path), c.withoutFinalSlash);
        EXPECT_EQ(withoutFinalSlashes(c.path), c.withoutFinalSlashes);
    }
}

TEST(Paths, FinalSlashAndDotComeAndGoOnce) {
    EXPECT_EQ(withTrailingSlash(U"/home/a"), U"/home/a/");
    EXPECT_EQ(withTrailingSlash(U"/home/a/"), U"/home/a/");
    EXPECT_EQ(withTrailingSlash(U""), U"");
    EXPECT_EQ(withoutFinalDot(U"README."), U"README");
    EXPECT_EQ(withoutFinalDot(U"a.."), U"a.");
    EXPECT_EQ(withoutFinalDot(U"a.txt"), U"a.txt");
    EXPECT_EQ(withoutFinalDot(U"."), U"");
    EXPECT_EQ(withoutFinalDot(U""), U"");
}

TEST(Paths, LexicallyNormalTidiesNamesOnly) {
    const std::pair<const char32_t*, const char32_t*> cases[] = {
        {U"/a/./b//../c/", U"/a/c"},
        {U"/a/b/", U"/a/b"},
        {U"/..", U"/"},
        {U"/a/../..", U"/"},
        {U"//", U"/"},
        {U"./", U"."},
        {U"../x", U"../x"},
        {U"a/../../b", U"../b"},
        {U"a/..", U"."},
        {U"", U""},
        {U"/a. /b..", U"/a. /b.."},
    };
    for (const auto& [path, normal] : cases) {
        EXPECT_EQ(lexicallyNormal(path), normal) << toUtf8Lossless(path);
    }
}

} // namespace
} // namespace vantor
