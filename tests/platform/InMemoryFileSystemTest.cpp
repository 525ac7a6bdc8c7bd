// What the in-memory file system has of its own: the test set-up calls, its clock, and the
// limits that keep a hostile input from taking the machine's memory. How it answers the calls
// of the seam is held against the real file system in FileSystemContractTest.

#include "platform/InMemoryFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vantor {
namespace {

TEST(InMemoryFileSystem, PutFileMakesTheFoldersOnTheWayAndWritesIntoAFileThatIsThere) {
    InMemoryFileSystem fs;
    ASSERT_TRUE(fs.putFile(U"/music/rock/song.mp3", "abc"));
    EXPECT_TRUE(fs.isFolder(U"/music/rock"));
    const std::uint64_t inode = fs.stat(U"/music/rock/song.mp3")->inode;
    ASSERT_TRUE(fs.putFile(U"/music/rock/song.mp3", "de"));
    EXPECT_EQ(fs.readFile(U"/music/rock/song.mp3"), std::optional<std::string>("de"));
    EXPECT_EQ(fs.stat(U"/music/rock/song.mp3")->inode, inode);
    EXPECT_EQ(fs.putFile(U"/music/rock/song.mp3/x", "").error, ENOTDIR);
    EXPECT_EQ(fs.putFile(U"/music/rock", "").error, EISDIR);
    EXPECT_EQ(fs.putFile(U"/", "").error, EISDIR);
    EXPECT_EQ(fs.mode(U"/music/rock/song.mp3"), std::optional<unsigned>(0644));
    EXPECT_EQ(fs.mode(U"/music"), std::optional<unsigned>(0755));
    EXPECT_EQ(fs.mode(U"/none"), std::nullopt);
}

TEST(InMemoryFileSystem, EveryChangeIsStampedByTheClockWhichThenMovesOn) {
    InMemoryFileSystem fs;
    EXPECT_EQ(fs.now().seconds, InMemoryFileSystem::kStartTime.seconds);
    fs.setClock(FileTime{1000, 5});
    ASSERT_TRUE(fs.putFile(U"/a", "x")); // the file at 1000, its folder changed at 1001
    ASSERT_TRUE(fs.writeRange(U"/a", 1, "y"));
    const auto info = fs.stat(U"/a");
    EXPECT_EQ(info->created.seconds, 1000);
    EXPECT_EQ(info->created.nanoseconds, 5);
    EXPECT_EQ(info->accessed.seconds, 1000);
    EXPECT_EQ(info->modified.seconds, 1002);
    EXPECT_EQ(fs.stat(U"/")->modified.seconds, 1001);

    ASSERT_TRUE(fs.setTimes(U"/a", FileTime{10, 1}, FileTime{20, 2}, FileTime{30, 3}));
    const auto set = fs.stat(U"/a");
    EXPECT_EQ(set->modified.seconds, 10);
    EXPECT_EQ(set->created.nanoseconds, 2);
    EXPECT_EQ(set->accessed.seconds, 30);
    EXPECT_EQ(fs.setTimes(U"/b", {}, {}, {}).error, ENOENT);
}

TEST(InMemoryFileSystem, RelativeAndDottedPathsCountFromTheRoot) {
    InMemoryFileSystem fs;
    ASSERT_TRUE(fs.putFile(U"a/b/f", "f"));
    EXPECT_TRUE(fs.isFile(U"/a/b/f"));
    EXPECT_EQ(fs.readFile(U"/a/./b/../b//f"), std::optional<std::string>("f"));
    EXPECT_EQ(fs.readFile(U"/../a/b/f"), std::optional<std::string>("f"));
    EXPECT_EQ(fs.stat(U"/a/b/f/.."), std::nullopt); // through a file: ENOTDIR
    EXPECT_EQ(fs.stat(U""), std::nullopt);
    EXPECT_EQ(fs.list(U"", false).size(), 1u);
    EXPECT_EQ(fs.removeFolder(U"/").error, EBUSY);
    EXPECT_EQ(fs.move(U"/a/b/..", U"/c").error, EBUSY);
}

TEST(InMemoryFileSystem, AFileRemovedWhileOpenForAppendingTakesTheAppendsWithIt) {
    InMemoryFileSystem fs;
    FsResult result;
    auto journal = fs.openAppend(U"/run.journal", &result);
    ASSERT_TRUE(journal);
    EXPECT_EQ(fs.mode(U"/run.journal"), std::optional<unsigned>(0600));
    ASSERT_TRUE(fs.removeFile(U"/run.journal"));
    EXPECT_TRUE(journal->append("lost"));
    EXPECT_FALSE(fs.exists(U"/run.journal"));
    // A new file under the name is another file, with a lock of its own.
    auto fresh = fs.openAppend(U"/run.journal", &result);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->append("kept"));
    EXPECT_EQ(fs.readFile(U"/run.journal"), std::optional<std::string>("kept"));
}

TEST(InMemoryFileSystem, AFileCannotGrowBeyondItsLimit) {
    InMemoryFileSystem fs;
    ASSERT_TRUE(fs.putFile(U"/f", "x"));
    EXPECT_EQ(fs.writeRange(U"/f", std::uint64_t{1} << 40, "x").error, EFBIG);
    EXPECT_EQ(fs.writeRange(U"/f", InMemoryFileSystem::kLargestFile, "x").error, EFBIG);
    EXPECT_EQ(fs.truncate(U"/f", InMemoryFileSystem::kLargestFile + 1).error, EFBIG);
    EXPECT_EQ(fs.fileSize(U"/f"), std::optional<std::uint64_t>(1));
}

} // namespace
} // namespace vantor
