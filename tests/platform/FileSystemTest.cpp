#include "platform/FileSystem.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vantor {
namespace {

using test::TempFolder;

class FileSystemTest : public ::testing::Test {
protected:
    TempFolder dir;
    PosixFileSystem fs;
    Text path(const char32_t* name) const { return dir.path() + name; }
};

// The path from the root for every way of naming a folder: relative to the working folder,
// through a link, with "." and "..", with a final "/", and below a part that does not exist yet.
TEST_F(FileSystemTest, FullPathsResolveLinksAndTheWorkingFolder) {
    dir.write("real/sub/f", "f");
    char* resolved = ::realpath(dir.bytes().c_str(), nullptr);
    ASSERT_NE(resolved, nullptr);
    const Text root = fromUtf8Lossless(resolved) + U"/";
    std::free(resolved);
    ASSERT_EQ(::symlink("real", (dir.bytes() + "link").c_str()), 0);
    ASSERT_EQ(::symlink("real/sub", (dir.bytes() + "sublink").c_str()), 0);
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir((dir.bytes() + "real/sub").c_str()), 0);
    const std::pair<Text, Text> cases[] = {
        {U".", root + U"real/sub"},
        {U"./", root + U"real/sub"},
        {U"..", root + U"real"},
        {U"../sub/", root + U"real/sub"},
        {U"f", root + U"real/sub/f"},
        {dir.path() + U"link", root + U"real"},
        {dir.path() + U"link/sub/../", root + U"real"},
        {dir.path() + U"link//sub/.", root + U"real/sub"},
        {dir.path() + U"sublink/..", root + U"real"}, // where the link leads, then up
        {dir.path() + U"new/deeper/", root + U"new/deeper"},
        {U"new/../x", root + U"real/sub/x"},
        {U"/", U"/"},
    };
    for (const auto& [path, full] : cases) {
        EXPECT_EQ(fs.fullPath(path), full) << toUtf8Lossless(path);
    }
    ASSERT_EQ(::chdir(before), 0);
}

TEST_F(FileSystemTest, MoveNeverReplacesAnExistingFile) {
    dir.write("a.txt", "first");
    dir.write("b.txt", "second");
    const FsResult result = fs.move(path(U"a.txt"), path(U"b.txt"));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, EEXIST);
    EXPECT_EQ(dir.read("a.txt"), "first");
    EXPECT_EQ(dir.read("b.txt"), "second");
}

TEST_F(FileSystemTest, WithoutTheNoReplaceFlagMovesStillNeverReplace) {
    PosixFileSystem nfsLike(false);
    dir.write("a.txt", "first");
    dir.write("b.txt", "second");
    dir.write("sub/x", "x");
    EXPECT_EQ(nfsLike.move(path(U"a.txt"), path(U"b.txt")).error, EEXIST);
    EXPECT_EQ(dir.read("b.txt"), "second");
    EXPECT_TRUE(nfsLike.move(path(U"a.txt"), path(U"c.txt")));
    EXPECT_TRUE(nfsLike.move(path(U"sub"), path(U"sub2")));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"b.txt", "c.txt", "sub2"}));
    EXPECT_EQ(dir.read("c.txt"), "first");
}

// The moves of an open folder that one renameat2 cannot make go the long way, with the same
// rules: without RENAME_NOREPLACE, and onto another file system (tmpfs, when it is one).
TEST_F(FileSystemTest, AnOpenFolderMovesWithoutTheNoReplaceFlagAndAcrossFileSystems) {
    PosixFileSystem nfsLike(false);
    dir.write("a.txt", "first");
    dir.write("b.txt", "second");
    dir.write("sub/x", "x");
    const auto here = nfsLike.openFolder(dir.path());
    ASSERT_TRUE(here);
    EXPECT_EQ(here->move("a.txt", *here, "b.txt").error, EEXIST);
    EXPECT_TRUE(here->move("a.txt", *here, "c.txt"));
    EXPECT_TRUE(here->move("sub", *here, "sub2"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"b.txt", "c.txt", "sub2"}));
    EXPECT_EQ(dir.read("c.txt"), "first");

    struct stat shm {};
    struct stat disk {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.bytes().c_str(), &disk) != 0 ||
        shm.st_dev == disk.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    char pattern[] = "/dev/shm/vantor-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const Text other = fromUtf8Lossless(pattern);
    const auto there = fs.openFolder(other);
    const auto local = fs.openFolder(dir.path());
    ASSERT_TRUE(there && local);
    EXPECT_TRUE(local->move("c.txt", *there, "c.txt"));
    EXPECT_EQ(local->move("sub2", *there, "sub2").error, EXDEV); // a folder is not copied
    EXPECT_TRUE(there->move("c.txt", *local, "b.txt", MoveOptions{true}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"b.txt", "sub2"}));
    EXPECT_EQ(dir.read("b.txt"), "first");
    EXPECT_TRUE(there->list(false).empty());
    ::rmdir(pattern);
}

TEST_F(FileSystemTest, MoveRenamesFilesAndFolders) {
    dir.write("a.txt", "x");
    dir.write("sub/inner.txt", "y");
    EXPECT_TRUE(fs.move(path(U"a.txt"), path(U"c.txt")));
    EXPECT_TRUE(fs.move(path(U"sub/"), path(U"renamed")));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"c.txt", "renamed"}));
    EXPECT_EQ(dir.read("renamed/inner.txt"), "y");
    // A folder is not replaced either, not even an empty one.
    ::mkdir((dir.bytes() + "empty").c_str(), 0700);
    EXPECT_EQ(fs.move(path(U"renamed"), path(U"empty")).error, EEXIST);
    EXPECT_EQ(fs.move(path(U"missing"), path(U"other")).error, ENOENT);
}

TEST_F(FileSystemTest, CaseOnlyRenameWorksOnThisCaseSensitiveFileSystem) {
    dir.write("Photo.JPG", "p");
    EXPECT_TRUE(fs.move(path(U"Photo.JPG"), path(U"photo.jpg")));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"photo.jpg"}));
}

TEST_F(FileSystemTest, NamesThatAreNotUtf8AreListedAndMovedByTheirBytes) {
    const std::string odd = "caf\xE9\x01\xFF.txt";
    dir.write(odd, "bytes");
    const auto entries = fs.list(dir.path(), true);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(toUtf8Lossless(entries[0].name), odd);
    EXPECT_EQ(entries[0].info.size, 5u);
    EXPECT_TRUE(fs.move(dir.path() + entries[0].name, dir.path() + entries[0].name + U"2"));
    EXPECT_EQ(dir.read(odd + "2"), "bytes");
}

TEST_F(FileSystemTest, PathsAreExactAFinalDotIncluded) {
    dir.write("README", "r");
    dir.write("x.", "dot");
    EXPECT_FALSE(fs.isFile(path(U"README.")));
    EXPECT_EQ(fs.readFile(path(U"x.")), std::optional<std::string>("dot"));
    EXPECT_TRUE(fs.move(path(U"x."), path(U"y.")));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"README", "y."}));
}

TEST_F(FileSystemTest, ReplaceOnlyOnRequestAndNeverAFolder) {
    dir.write("a", "new");
    dir.write("b", "old");
    ::mkdir((dir.bytes() + "d").c_str(), 0700);
    EXPECT_EQ(fs.move(path(U"a"), path(U"b")).error, EEXIST);
    EXPECT_EQ(fs.move(path(U"a"), path(U"d"), MoveOptions{true}).error, EISDIR);
    EXPECT_TRUE(fs.move(path(U"a"), path(U"b"), MoveOptions{true}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(dir.read("b"), "new");
}

TEST_F(FileSystemTest, ListSkipsDotEntriesAndReportsUnreadableFolders) {
    dir.write("f", "");
    dir.write("d/g", "");
    auto entries = fs.list(dir.path(), false);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, U"d");
    EXPECT_TRUE(entries[0].info.isFolder);
    EXPECT_FALSE(entries[1].info.isFolder);
    FsResult result;
    EXPECT_TRUE(fs.list(path(U"missing/"), false, &result).empty());
    EXPECT_EQ(result.error, ENOENT);
}

TEST_F(FileSystemTest, CreateAndRemoveFolders) {
    EXPECT_TRUE(fs.createFolders(path(U"a/b/c/")));
    EXPECT_TRUE(fs.isFolder(path(U"a/b/c")));
    EXPECT_TRUE(fs.createFolders(path(U"a/b"))); // already there
    dir.write("file", "");
    EXPECT_EQ(fs.createFolders(path(U"file/sub")).error, ENOTDIR);
    EXPECT_EQ(fs.removeFolder(path(U"a")).error, ENOTEMPTY);
    EXPECT_TRUE(fs.removeFolder(path(U"a/b/c")));
    EXPECT_FALSE(fs.exists(path(U"a/b/c")));
}

TEST_F(FileSystemTest, CopyCreatesExclusivelyAndKeepsTheSource) {
    dir.write("src", "content");
    dir.write("taken", "old");
    EXPECT_TRUE(fs.copyFile(path(U"src"), path(U"dst")));
    EXPECT_EQ(dir.read("dst"), "content");
    EXPECT_EQ(fs.copyFile(path(U"src"), path(U"taken")).error, EEXIST);
    EXPECT_EQ(dir.read("taken"), "old");
    EXPECT_EQ(dir.read("src"), "content");
}

TEST_F(FileSystemTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    dir.write("settings.ini", "old content");
    EXPECT_TRUE(fs.writeFileAtomic(path(U"settings.ini"), "new"));
    EXPECT_EQ(dir.read("settings.ini"), "new");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"settings.ini"}));
    // A folder that cannot be written keeps the old file and reports the error.
    if (::geteuid() != 0) {
        ::chmod(dir.bytes().c_str(), 0500);
        EXPECT_FALSE(fs.writeFileAtomic(path(U"settings.ini"), "newer"));
        ::chmod(dir.bytes().c_str(), 0700);
        EXPECT_EQ(dir.read("settings.ini"), "new");
    }
}

TEST_F(FileSystemTest, ReadRangeAndStatTimes) {
    dir.write("data", "0123456789");
    EXPECT_EQ(fs.readRange(path(U"data"), 7, 10), std::optional<std::string>("789"));
    EXPECT_EQ(fs.readRange(path(U"data"), 20, 4), std::optional<std::string>(""));
    EXPECT_EQ(fs.readFile(path(U"nothing")), std::nullopt);
    struct timespec times[2] = {{1000000000, 0}, {1234567890, 500}};
    ::utimensat(AT_FDCWD, (dir.bytes() + "data").c_str(), times, 0);
    const auto info = fs.stat(path(U"data"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modified.seconds, 1234567890);
    EXPECT_EQ(info->accessed.seconds, 1000000000);
    EXPECT_GT(info->created.seconds, 0);
}

TEST_F(FileSystemTest, OnlyARegularFileIsOpenedForReadingAndAFifoIsNeverWaitedFor) {
    ASSERT_EQ(::mkfifo((dir.bytes() + "fifo").c_str(), 0600), 0);
    FsResult result;
    EXPECT_FALSE(fs.openRead(path(U"fifo"), &result));
    EXPECT_EQ(result.error, EINVAL);
}

TEST_F(FileSystemTest, OwnerWritable) {
    dir.write("ro", "x");
    ::chmod((dir.bytes() + "ro").c_str(), 0444);
    EXPECT_TRUE(fs.makeOwnerWritable(path(U"ro")));
    struct stat st {};
    ::stat((dir.bytes() + "ro").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

} // namespace
} // namespace vantor
