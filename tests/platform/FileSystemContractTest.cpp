// The in-memory file system against the real one: the same calls on the same files give the
// same answers, errno values included. Every case runs on a temporary folder on the disk and on
// a folder in memory.

#include "fixtures/TempFolder.h"
#include "platform/FileSystem.h"
#include "platform/InMemoryFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {
namespace {

struct DiskWorld {
    test::TempFolder dir;
    PosixFileSystem fs;
    Text root() const { return dir.path(); }
    // The owner's permission bits mean nothing to the superuser.
    static bool permissionsHold() { return ::geteuid() != 0; }
    void setMode(const Text& path, unsigned mode) { ::chmod(pathBytes(path).c_str(), mode); }
};

struct MemoryWorld {
    InMemoryFileSystem fs;
    MemoryWorld() { fs.createFolders(root()); }
    static Text root() { return U"/home/user/"; }
    static bool permissionsHold() { return true; }
    void setMode(const Text& path, unsigned mode) { fs.setMode(path, mode); }
};

template <class World> class FileSystemContract : public testing::Test {
protected:
    World world;
    FileSystem& fs = world.fs;

    Text at(std::u32string_view relative) const { return world.root() + Text(relative); }
    // A file made through the seam itself, folders on the way included.
    void put(std::u32string_view relative, std::string_view content) {
        const Text path = at(relative);
        ASSERT_TRUE(fs.createFolders(path.substr(0, path.find_last_of(U'/'))));
        ASSERT_TRUE(fs.writeFileAtomic(path, content));
    }
    std::string read(std::u32string_view relative) {
        return fs.readFile(at(relative)).value_or("<none>");
    }
    std::uint64_t inode(std::u32string_view relative) {
        const auto info = fs.stat(at(relative));
        return info ? info->inode : 0;
    }
    std::vector<Text> names(std::u32string_view relative = U"") {
        std::vector<Text> out;
        for (const DirEntry& entry : fs.list(at(relative), false)) {
            out.push_back(entry.name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

using Worlds = testing::Types<DiskWorld, MemoryWorld>;
class WorldNames {
public:
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, DiskWorld> ? "Disk" : "Memory";
    }
};
TYPED_TEST_SUITE(FileSystemContract, Worlds, WorldNames);

TYPED_TEST(FileSystemContract, MovesReplaceNothingUnlessAskedAndNeverAFolder) {
    this->put(U"a", "new");
    this->put(U"b", "old");
    this->put(U"d/inner", "i");
    this->put(U"plain", "p");
    const std::uint64_t inodeOfA = this->inode(U"a");
    struct Case {
        const char32_t* from;
        const char32_t* to;
        bool replace;
        int error;
    };
    for (const Case& c : {
             Case{U"a", U"b", false, EEXIST},
             Case{U"a", U"a", false, EEXIST},
             Case{U"missing", U"missing", false, ENOENT},
             Case{U"missing", U"c", false, ENOENT},
             Case{U"a", U"nowhere/c", false, ENOENT},
             Case{U"a", U"plain/c", false, ENOTDIR},
             Case{U"a", U"d", true, EISDIR},
             Case{U"d", U"plain", true, ENOTDIR},
             Case{U"d", U"d/inner2", false, EINVAL},
         }) {
        EXPECT_EQ(this->fs.move(this->at(c.from), this->at(c.to), MoveOptions{c.replace}).error,
                  c.error)
            << toUtf8Lossless(c.from) << " -> " << toUtf8Lossless(c.to);
    }
    EXPECT_EQ(this->read(U"a"), "new");
    EXPECT_EQ(this->read(U"b"), "old");

    EXPECT_TRUE(this->fs.move(this->at(U"a"), this->at(U"b"), MoveOptions{true}));
    EXPECT_EQ(this->read(U"b"), "new");
    EXPECT_EQ(this->inode(U"b"), inodeOfA); // a move is a rename: the file stays the same
    EXPECT_TRUE(this->fs.move(this->at(U"d/"), this->at(U"e")));
    EXPECT_EQ(this->read(U"e/inner"), "i");
    EXPECT_EQ(this->names(), (std::vector<Text>{U"b", U"e", U"plain"}));
}

TYPED_TEST(FileSystemContract, CopiesAreNewFilesWithTheSourcesTimes) {
    this->put(U"src", "content");
    this->put(U"taken", "old");
    ASSERT_TRUE(this->fs.createFolders(this->at(U"folder")));
    EXPECT_TRUE(this->fs.copyFile(this->at(U"src"), this->at(U"dst")));
    EXPECT_EQ(this->read(U"dst"), "content");
    EXPECT_NE(this->inode(U"dst"), this->inode(U"src"));
    EXPECT_EQ(this->fs.stat(this->at(U"dst"))->modified.seconds,
              this->fs.stat(this->at(U"src"))->modified.seconds);
    EXPECT_EQ(this->fs.copyFile(this->at(U"src"), this->at(U"taken")).error, EEXIST);
    EXPECT_EQ(this->fs.copyFile(this->at(U"missing"), this->at(U"x")).error, ENOENT);
    EXPECT_EQ(this->fs.copyFile(this->at(U"folder"), this->at(U"x")).error, EISDIR);
    EXPECT_EQ(this->fs.copyFile(this->at(U"src"), this->at(U"nowhere/x")).error, ENOENT);
    EXPECT_EQ(this->read(U"taken"), "old");
    EXPECT_EQ(this->names(), (std::vector<Text>{U"dst", U"folder", U"src", U"taken"}));
}

TYPED_TEST(FileSystemContract, FoldersAreMadeWithTheirParentsAndRemovedOnlyWhenEmpty) {
    this->put(U"file", "f");
    EXPECT_TRUE(this->fs.createFolders(this->at(U"a/b/c/")));
    EXPECT_TRUE(this->fs.createFolders(this->at(U"a/b"))); // already there
    EXPECT_TRUE(this->fs.isFolder(this->at(U"a/b/c")));
    EXPECT_EQ(this->fs.createFolders(this->at(U"file/sub")).error, ENOTDIR);
    EXPECT_EQ(this->fs.createFolders(this->at(U"file")).error, ENOTDIR);
    EXPECT_EQ(this->fs.removeFolder(this->at(U"a")).error, ENOTEMPTY);
    EXPECT_EQ(this->fs.removeFolder(this->at(U"file")).error, ENOTDIR);
    EXPECT_EQ(this->fs.removeFolder(this->at(U"missing")).error, ENOENT);
    EXPECT_EQ(this->fs.removeFile(this->at(U"a")).error, EISDIR);
    EXPECT_EQ(this->fs.removeFile(this->at(U"missing")).error, ENOENT);
    EXPECT_TRUE(this->fs.removeFolder(this->at(U"a/b/c")));
    EXPECT_TRUE(this->fs.removeFile(this->at(U"file")));
    EXPECT_EQ(this->names(), (std::vector<Text>{U"a"}));
    EXPECT_EQ(this->names(U"a"), (std::vector<Text>{U"b"}));
}

TYPED_TEST(FileSystemContract, ReadsAndStatsSayWhatIsThere) {
    this->put(U"data", "0123456789");
    ASSERT_TRUE(this->fs.createFolders(this->at(U"folder")));
    EXPECT_EQ(this->fs.readRange(this->at(U"data"), 7, 10), std::optional<std::string>("789"));
    EXPECT_EQ(this->fs.readRange(this->at(U"data"), 20, 4), std::optional<std::string>(""));
    EXPECT_EQ(this->fs.readFile(this->at(U"missing")), std::nullopt);
    EXPECT_EQ(this->fs.readFile(this->at(U"folder")), std::nullopt);
    EXPECT_EQ(this->fs.readRange(this->at(U"folder"), 0, 1), std::nullopt);
    EXPECT_EQ(this->fs.fileSize(this->at(U"data")), std::optional<std::uint64_t>(10));
    EXPECT_EQ(this->fs.fileSize(this->at(U"folder")), std::nullopt);
    EXPECT_EQ(this->fs.stat(this->at(U"data/")), std::nullopt); // a file is no folder
    EXPECT_EQ(this->fs.stat(this->at(U"data/x")), std::nullopt);
    EXPECT_TRUE(this->fs.isFile(this->at(U"data")));
    EXPECT_TRUE(this->fs.isFolder(this->at(U"folder/")));
    EXPECT_FALSE(this->fs.exists(this->at(U"data.")));

    const auto entries = this->fs.list(this->world.root(), true);
    ASSERT_EQ(entries.size(), 2u);
    for (const DirEntry& entry : entries) {
        EXPECT_EQ(entry.info.isFolder, entry.name == U"folder");
        EXPECT_EQ(entry.info.inode, this->inode(entry.name));
        if (entry.name == U"data") {
            EXPECT_EQ(entry.info.size, 10u);
        }
    }
    FsResult result;
    EXPECT_TRUE(this->fs.list(this->at(U"missing/"), false, &result).empty());
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(this->fs.list(this->at(U"data"), false, &result).empty());
    EXPECT_EQ(result.error, ENOTDIR);

    // One by one, the same entries with the same details, and the same errors.
    for (const bool details : {false, true}) {
        std::vector<std::pair<Text, FileInfo>> each;
        this->fs.listEach(this->world.root(), details, [&each](DirEntry& entry) {
            each.emplace_back(std::move(entry.name), entry.info);
        });
        std::vector<std::pair<Text, FileInfo>> whole;
        for (const DirEntry& entry : this->fs.list(this->world.root(), details)) {
            whole.emplace_back(entry.name, entry.info);
        }
        ASSERT_EQ(each.size(), whole.size());
        for (std::size_t i = 0; i < each.size(); ++i) {
            EXPECT_EQ(each[i].first, whole[i].first);
            EXPECT_EQ(each[i].second.isFolder, whole[i].second.isFolder);
            EXPECT_EQ(each[i].second.inode, whole[i].second.inode);
            EXPECT_EQ(each[i].second.size, whole[i].second.size);
        }
    }
    int called = 0;
    this->fs.listEach(
        this->at(U"missing/"), false, [&called](DirEntry&) { ++called; }, &result);
    EXPECT_EQ(result.error, ENOENT);
    this->fs.listEach(
        this->at(U"data"), false, [&called](DirEntry&) { ++called; }, &result);
    EXPECT_EQ(result.error, ENOTDIR);
    EXPECT_EQ(called, 0);
}

TYPED_TEST(FileSystemContract, AFileOpenForReadingReadsTheFileItOpened) {
    this->put(U"data", "0123456789");
    ASSERT_TRUE(this->fs.createFolders(this->at(U"folder")));
    FsResult result;
    const auto file = this->fs.openRead(this->at(U"data"), &result);
    ASSERT_TRUE(file) << result.error;
    EXPECT_EQ(file->size(), 10u);
    EXPECT_EQ(file->readAt(7, 10), std::optional<std::string>("789"));
    EXPECT_EQ(file->readAt(20, 4), std::optional<std::string>(""));
    ASSERT_TRUE(this->fs.move(this->at(U"data"), this->at(U"moved")));
    EXPECT_EQ(file->readAt(0, 3), std::optional<std::string>("012"));

    EXPECT_FALSE(this->fs.openRead(this->at(U"missing"), &result));
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_FALSE(this->fs.openRead(this->at(U"folder"), &result));
    EXPECT_EQ(result.error, EISDIR);
}

TYPED_TEST(FileSystemContract, AWholeFileWriteIsANewFileInPlaceOfTheOld) {
    this->put(U"settings.ini", "old content");
    ASSERT_TRUE(this->fs.createFolders(this->at(U"folder")));
    const std::uint64_t before = this->inode(U"settings.ini");
    EXPECT_TRUE(this->fs.writeFileAtomic(this->at(U"settings.ini"), "new"));
    EXPECT_EQ(this->read(U"settings.ini"), "new");
    EXPECT_NE(this->inode(U"settings.ini"), before);
    EXPECT_EQ(this->fs.writeFileAtomic(this->at(U"nowhere/x.ini"), "x").error, ENOENT);
    EXPECT_EQ(this->fs.writeFileAtomic(this->at(U"folder"), "x").error, EISDIR);
    EXPECT_EQ(this->names(), (std::vector<Text>{U"folder", U"settings.ini"}));
}

TYPED_TEST(FileSystemContract, AFileWrittenInPiecesTakesItsPlaceOnlyWhenComplete) {
    this->put(U"vantor.log", "old log");
    {
        const auto file = this->fs.writeAtomically(this->at(U"vantor.log"));
        EXPECT_TRUE(file->append("line 1\r\n"));
        EXPECT_TRUE(file->append("line 2\r\n"));
        EXPECT_EQ(this->read(U"vantor.log"), "old log");
    } // given up: the old file stays, and nothing is left beside it
    EXPECT_EQ(this->read(U"vantor.log"), "old log");
    EXPECT_EQ(this->names(), (std::vector<Text>{U"vantor.log"}));
    const auto file = this->fs.writeAtomically(this->at(U"vantor.log"));
    EXPECT_TRUE(file->append("line 1\r\n"));
    EXPECT_TRUE(file->append("line 2\r\n"));
    EXPECT_TRUE(file->commit());
    EXPECT_EQ(this->read(U"vantor.log"), "line 1\r\nline 2\r\n");
    EXPECT_EQ(this->names(), (std::vector<Text>{U"vantor.log"}));
    const auto nowhere = this->fs.writeAtomically(this->at(U"nowhere/vantor.log"));
    nowhere->append("x");
    EXPECT_EQ(nowhere->commit().error, ENOENT);
}

TYPED_TEST(FileSystemContract, TagWritesChangeBytesInPlaceOrRebuildTheHead) {
    this->put(U"song", "0123456789");
    ASSERT_TRUE(this->fs.createFolders(this->at(U"folder")));
    const std::uint64_t before = this->inode(U"song");
    EXPECT_TRUE(this->fs.writeRange(this->at(U"song"), 2, "ab"));
    EXPECT_TRUE(this->fs.writeRange(this->at(U"song"), 12, "z")); // past the end: a hole
    EXPECT_EQ(this->read(U"song"), std::string("01ab456789\0\0z", 13));
    EXPECT_TRUE(this->fs.truncate(this->at(U"song"), 10));
    EXPECT_EQ(this->read(U"song"), "01ab456789");
    EXPECT_EQ(this->inode(U"song"), before);

    EXPECT_TRUE(this->fs.replaceHead(this->at(U"song"), 4, "HEAD"));
    EXPECT_EQ(this->read(U"song"), "HEAD456789");
    EXPECT_NE(this->inode(U"song"), before);
    EXPECT_EQ(this->fs.replaceHead(this->at(U"song"), 11, "x").error, EINVAL);
    EXPECT_EQ(this->fs.replaceHead(this->at(U"folder"), 0, "x").error, EINVAL);
    EXPECT_EQ(this->read(U"song"), "HEAD456789");

    for (const char32_t* path : {U"missing", U"folder"}) {
        const int error = Text(path) == U"missing" ? ENOENT : EISDIR;
        EXPECT_EQ(this->fs.writeRange(this->at(path), 0, "x").error, error);
        EXPECT_EQ(this->fs.truncate(this->at(path), 0).error, error);
        FsResult read;
        EXPECT_EQ(this->fs.readFile(this->at(path), &read), std::nullopt);
        EXPECT_EQ(read.error, error);
    }
    EXPECT_EQ(this->fs.replaceHead(this->at(U"missing"), 0, "x").error, ENOENT);
    EXPECT_EQ(this->names(), (std::vector<Text>{U"folder", U"song"}));
}

TYPED_TEST(FileSystemContract, AnAppendFileIsLockedWhileItIsOpen) {
    ASSERT_TRUE(this->fs.createFolders(this->at(U"folder")));
    FsResult result;
    {
        auto journal = this->fs.openAppend(this->at(U"run.journal"), &result);
        ASSERT_TRUE(journal);
        EXPECT_TRUE(journal->append("one "));
        EXPECT_TRUE(journal->sync());
        EXPECT_FALSE(this->fs.openAppend(this->at(U"run.journal"), &result));
        EXPECT_EQ(result.error, EWOULDBLOCK);
    }
    auto again = this->fs.openAppend(this->at(U"run.journal"), &result);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->append("two"));
    EXPECT_EQ(this->read(U"run.journal"), "one two");
    EXPECT_FALSE(this->fs.openAppend(this->at(U"folder"), &result));
    EXPECT_EQ(result.error, EISDIR);
    EXPECT_FALSE(this->fs.openAppend(this->at(U"nowhere/run.journal"), &result));
    EXPECT_EQ(result.error, ENOENT);
}

TYPED_TEST(FileSystemContract, AFolderLockIsHeldUntilItIsReleased) {
    this->put(U"folder/file", "f");
    FsResult result;
    {
        auto lock = this->fs.lockFolder(this->at(U"folder/"), &result);
        ASSERT_TRUE(lock);
        EXPECT_FALSE(this->fs.lockFolder(this->at(U"folder"), &result));
        EXPECT_EQ(result.error, EWOULDBLOCK);
        // The lock is the folder's, not its path's, and holds nothing else.
        EXPECT_TRUE(this->fs.move(this->at(U"folder"), this->at(U"moved")));
        EXPECT_FALSE(this->fs.lockFolder(this->at(U"moved"), &result));
        EXPECT_EQ(result.error, EWOULDBLOCK);
        EXPECT_TRUE(this->fs.lockFolder(this->at(U""), &result));
        EXPECT_EQ(this->read(U"moved/file"), "f");
    }
    EXPECT_TRUE(this->fs.lockFolder(this->at(U"moved"), &result));
    EXPECT_FALSE(this->fs.lockFolder(this->at(U"moved/file"), &result));
    EXPECT_EQ(result.error, ENOTDIR);
    EXPECT_FALSE(this->fs.lockFolder(this->at(U"nowhere"), &result));
    EXPECT_EQ(result.error, ENOENT);
}

TYPED_TEST(FileSystemContract, ThePermissionsOfAFileHoldForItsOwner) {
    if (!TypeParam::permissionsHold()) {
        GTEST_SKIP() << "the superuser is not held by permissions";
    }
    this->put(U"ro", "x");
    this->put(U"secret", "s");
    this->world.setMode(this->at(U"ro"), 0444);
    this->world.setMode(this->at(U"secret"), 0200);
    FsResult result;
    EXPECT_EQ(this->fs.writeRange(this->at(U"ro"), 0, "y").error, EACCES);
    EXPECT_EQ(this->fs.truncate(this->at(U"ro"), 0).error, EACCES);
    EXPECT_FALSE(this->fs.openAppend(this->at(U"ro"), &result));
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(this->fs.readFile(this->at(U"secret"), &result), std::nullopt);
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(this->fs.copyFile(this->at(U"secret"), this->at(U"copy")).error, EACCES);
    EXPECT_EQ(this->fs.replaceHead(this->at(U"secret"), 0, "h").error, EACCES);

    EXPECT_TRUE(this->fs.makeOwnerWritable(this->at(U"ro")));
    EXPECT_TRUE(this->fs.writeRange(this->at(U"ro"), 0, "y"));
    EXPECT_EQ(this->read(U"ro"), "y");
    EXPECT_EQ(this->fs.makeOwnerWritable(this->at(U"missing")).error, ENOENT);
}

TYPED_TEST(FileSystemContract, AnOpenFolderMovesAndStatsByNameWithTheRulesOfAPathMove) {
    this->put(U"src/a", "new");
    this->put(U"src/b", "old");
    this->put(U"src/d/inner", "i");
    this->put(U"src/plain", "p");
    this->put(U"dst/taken", "t");
    FsResult opened;
    const auto src = this->fs.openFolder(this->at(U"src"), &opened);
    ASSERT_TRUE(src) << opened.error;
    const auto dst = this->fs.openFolder(this->at(U"dst/"), &opened);
    const auto d = this->fs.openFolder(this->at(U"src/d"), &opened);
    ASSERT_TRUE(dst && d);
    struct Case {
        FolderHandle* from;
        const char* name;
        FolderHandle* to;
        const char* toName;
        bool replace;
        int error;
    };
    for (const Case& c : {
             Case{src.get(), "a", src.get(), "b", false, EEXIST},
             Case{src.get(), "a", src.get(), "a", false, EEXIST},
             Case{src.get(), "a", dst.get(), "taken", false, EEXIST},
             Case{src.get(), "missing", src.get(), "c", false, ENOENT},
             Case{src.get(), "missing", src.get(), "missing", false, ENOENT},
             Case{src.get(), "a", src.get(), "d", true, EISDIR},
             Case{src.get(), "d", src.get(), "plain", true, ENOTDIR},
             Case{src.get(), "d", d.get(), "inner2", false, EINVAL},
             Case{src.get(), "a", src.get(), "d/x", false, EINVAL},
             Case{src.get(), "", src.get(), "c", false, EINVAL},
             Case{src.get(), "a", src.get(), "..", false, EINVAL},
         }) {
        EXPECT_EQ(c.from->move(c.name, *c.to, c.toName, MoveOptions{c.replace}).error, c.error)
            << c.name << " -> " << c.toName;
    }
    EXPECT_EQ(this->read(U"src/a"), "new");
    EXPECT_EQ(this->read(U"src/b"), "old");
    EXPECT_EQ(this->read(U"dst/taken"), "t");

    const std::uint64_t inodeOfA = this->inode(U"src/a");
    ASSERT_TRUE(src->stat("a"));
    EXPECT_EQ(src->stat("a")->inode, inodeOfA);
    EXPECT_TRUE(src->stat("d")->isFolder);
    EXPECT_EQ(src->stat("missing"), std::nullopt);
    EXPECT_EQ(src->stat(".."), std::nullopt);
    EXPECT_EQ(src->stat("d/inner"), std::nullopt);

    EXPECT_TRUE(src->move("a", *dst, "a2"));
    EXPECT_EQ(this->inode(U"dst/a2"), inodeOfA); // a move is a rename: the file stays the same
    EXPECT_TRUE(src->move("plain", *src, "b", MoveOptions{true}));
    EXPECT_EQ(this->read(U"src/b"), "p");
    EXPECT_TRUE(src->move("d", *dst, "d"));
    EXPECT_EQ(this->read(U"dst/d/inner"), "i");
    EXPECT_EQ(this->names(U"src"), (std::vector<Text>{U"b"}));

    FsResult listed;
    std::vector<Text> seen;
    for (const DirEntry& entry : dst->list(true, &listed)) {
        seen.push_back(entry.name);
        EXPECT_EQ(entry.info.inode, this->inode(Text(U"dst/") + entry.name));
        EXPECT_EQ(entry.info.isFolder, entry.name == U"d");
    }
    EXPECT_EQ(listed.error, 0);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<Text>{U"a2", U"d", U"taken"}));
    EXPECT_EQ(dst->list(false).size(), 3u); // a second listing starts from the beginning again
}

TYPED_TEST(FileSystemContract, AnOpenFolderKeepsToItsFolderUntilTheFolderIsRemoved) {
    this->put(U"box/f", "f");
    this->put(U"file", "x");
    FsResult result;
    const auto box = this->fs.openFolder(this->at(U"box"), &result);
    ASSERT_TRUE(box);
    ASSERT_TRUE(this->fs.move(this->at(U"box"), this->at(U"crate")));
    EXPECT_TRUE(box->move("f", *box, "g"));
    EXPECT_EQ(this->read(U"crate/g"), "f");
    EXPECT_EQ(box->list(false).size(), 1u);

    ASSERT_TRUE(this->fs.createFolders(this->at(U"gone")));
    const auto gone = this->fs.openFolder(this->at(U"gone"), &result);
    ASSERT_TRUE(gone);
    ASSERT_TRUE(this->fs.removeFolder(this->at(U"gone")));
    EXPECT_EQ(gone->stat("g"), std::nullopt);
    EXPECT_TRUE(gone->list(false, &result).empty());
    EXPECT_EQ(box->move("g", *gone, "g").error, ENOENT);
    EXPECT_EQ(this->read(U"crate/g"), "f");

    EXPECT_FALSE(this->fs.openFolder(this->at(U"missing"), &result));
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_FALSE(this->fs.openFolder(this->at(U"file"), &result));
    EXPECT_EQ(result.error, ENOTDIR);
}

} // namespace
} // namespace vantor
