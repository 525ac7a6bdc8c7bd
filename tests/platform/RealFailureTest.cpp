// The real file system when the disk refuses, not the seam: an atomic write that cannot finish
// (a folder without write permission, a file nobody may change, a file that is a mount point, a
// file-size limit, a full file system) leaves the file and no temporary file; one that finishes
// keeps the file's mode and owner; a move from a memory file system (tmpfs) to the disk copies the
// file and removes the source, and one into a full file system leaves the source and no part of a
// copy.

#include "fixtures/ChildProcess.h"
#include "fixtures/ImmutableFile.h"
#include "fixtures/TempFolder.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;

const std::string kOld = "[Main]\r\nScriptVer=2.0\r\n";

struct Status {
    unsigned mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    ino_t inode = 0;
};

Status statusOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return {st.st_mode & 07777, st.st_uid, st.st_gid, st.st_ino};
}

bool isRoot() {
    return ::geteuid() == 0;
}

TEST(RealFailure, AnAtomicWriteKeepsTheModeAndTheOwnerAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const std::string path = dir.bytes() + "Vantor.ini";
    dir.write("Vantor.ini", kOld);
    ::chmod(path.c_str(), 0640);
    // As the superuser, a file of another user, as a settings file in a user's home is.
    const uid_t owner = isRoot() ? 4321 : ::geteuid();
    const gid_t group = isRoot() ? 4321 : statusOf(path).group;
    if (isRoot()) {
        ASSERT_EQ(::chown(path.c_str(), owner, group), 0) << std::strerror(errno);
    }
    PosixFileSystem disk;
    ASSERT_TRUE(disk.writeFileAtomic(fromUtf8Lossless(path), "new content"));
    EXPECT_EQ(dir.read("Vantor.ini"), "new content");
    const Status after = statusOf(path);
    EXPECT_EQ(after.mode, 0640u);
    EXPECT_EQ(after.owner, owner);
    EXPECT_EQ(after.group, group);
    // A new file gets the permissions the umask leaves, as any new file.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(disk.writeFileAtomic(dir.path() + U"new.ini", "fresh"));
    ::umask(mask);
    EXPECT_EQ(statusOf(dir.bytes() + "new.ini").mode, 0644u);
    EXPECT_EQ(dir.names(), (Names{"Vantor.ini", "new.ini"}));
}

// Each way an atomic write can fail on the disk, before the new file is complete or at the last
// rename: the file keeps its bytes, mode and inode, and nothing is left beside it.
TEST(RealFailure, AnAtomicWriteThatCannotFinishLeavesTheFileAndNoTemporaryFile) {
    struct Case {
        const char* what;
        int error;
        // Prepares the folder (in the child process); returns why the case cannot run here, or
        // nothing.
        std::function<std::string(TempFolder&, std::vector<std::unique_ptr<test::ImmutableFile>>&)>
            prepare;
        std::size_t newSize;
    };
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const Case cases[] = {
        {"a folder without write permission", EACCES,
         [](TempFolder& dir, auto&) -> std::string {
             if (isRoot()) {
                 return "the superuser writes into any folder";
             }
             ::chmod((dir.bytes() + "at").c_str(), 0500);
             return {};
         },
         100},
        {"a file nobody may change", EPERM,
         [](TempFolder& dir, auto& locked) -> std::string {
             locked.push_back(std::make_unique<test::ImmutableFile>(dir.bytes() + "at/Vantor.ini"));
             if (const int error = locked.back()->error()) {
                 return std::string("the immutable flag cannot be set here (") +
                        std::strerror(error) + ")";
             }
             return {};
         },
         100},
        {"a file that is a mount point", EBUSY,
         [](TempFolder& dir, auto&) -> std::string {
             test::mountOverThemselves({dir.bytes() + "at/Vantor.ini"});
             return {};
         },
         100},
        {"a file-size limit", EFBIG,
         [](TempFolder&, auto&) -> std::string {
             test::limitFileSize(4096);
             return {};
         },
         10000},
        {"a full file system", ENOSPC,
         [page](TempFolder& dir, auto&) -> std::string {
             test::mountSmallFileSystem(dir.bytes() + "at", 16 * page);
             dir.write("at/Vantor.ini", kOld);
             PosixFileSystem disk;
             const Text filler = dir.write("at/filler", "f");
             std::uint64_t size = 1;
             while (disk.writeRange(filler, size, std::string(page, 'f'))) {
                 size += page;
             }
             return {};
         },
         2 * page},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.write("at/Vantor.ini", kOld);
        const test::ChildOutcome child = test::inChild([&] {
            std::vector<std::unique_ptr<test::ImmutableFile>> locked;
            if (const std::string skip = c.prepare(dir, locked); !skip.empty()) {
                test::skipChild(skip);
            }
            const std::string path = dir.bytes() + "at/Vantor.ini";
            ::chmod(path.c_str(), 0640);
            const Names before = dir.names("at");
            const Status status = statusOf(path);
            PosixFileSystem disk;
            EXPECT_EQ(
                disk.writeFileAtomic(fromUtf8Lossless(path), std::string(c.newSize, 'n')).error,
                c.error)
                << c.what;
            EXPECT_EQ(dir.read("at/Vantor.ini"), kOld) << c.what;
            EXPECT_EQ(statusOf(path).mode, status.mode) << c.what;
            EXPECT_EQ(statusOf(path).inode, status.inode) << c.what;
            EXPECT_EQ(dir.names("at"), before) << c.what;
            ::chmod((dir.bytes() + "at").c_str(), 0700);
        });
        if (!child.skipped.empty()) {
            std::printf("%s: skipped, %s\n", c.what, child.skipped.c_str());
            continue;
        }
        EXPECT_FALSE(child.failed) << c.what << ": the child process reports its failures above";
    }
}

// A folder on the disk beside a folder on a memory file system; none when they are one device.
std::string diskFolderBeside(const std::string& memory) {
    struct stat shm {};
    if (::stat(memory.c_str(), &shm) != 0) {
        return {};
    }
    const char* tmp = std::getenv("TMPDIR");
    for (const std::string& candidate :
         {std::string(tmp && *tmp ? tmp : "/tmp"), std::filesystem::current_path().string()}) {
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && st.st_dev != shm.st_dev &&
            ::access(candidate.c_str(), W_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

TEST(RealFailure, AMoveFromAMemoryFileSystemToTheDiskCopiesOnceAndRemovesTheSource) {
    if (::access("/dev/shm", W_OK | X_OK) != 0) {
        GTEST_SKIP() << "no memory file system at /dev/shm to move from";
    }
    const std::string disk = diskFolderBeside("/dev/shm");
    if (disk.empty()) {
        GTEST_SKIP() << "/dev/shm, the temporary folder and the build folder are one device: "
                        "no move here crosses file systems";
    }
    TempFolder from("/dev/shm");
    TempFolder to(disk);
    const std::string content = "the content of the file, moved across";
    from.write("a.t", content);
    from.write("taken.t", "stays");
    from.write("replacing.t", "replaces");
    to.write("taken.t", "is there");
    to.write("replaced.t", "is replaced");
    ::chmod((from.bytes() + "a.t").c_str(), 0640);
    struct timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ::utimensat(AT_FDCWD, (from.bytes() + "a.t").c_str(), times, 0);
    PosixFileSystem fs;

    ASSERT_TRUE(fs.move(from.path() + U"a.t", to.path() + U"b.t"));
    EXPECT_FALSE(from.exists("a.t"));
    EXPECT_EQ(to.read("b.t"), content);
    EXPECT_EQ(statusOf(to.bytes() + "b.t").mode, 0640u);
    EXPECT_EQ(fs.stat(to.path() + U"b.t")->modified.seconds, 1234567890);
    // A taken name is not replaced, across file systems either.
    EXPECT_EQ(fs.move(from.path() + U"taken.t", to.path() + U"taken.t").error, EEXIST);
    EXPECT_EQ(from.read("taken.t"), "stays");
    EXPECT_EQ(to.read("taken.t"), "is there");
    // Unless asked.
    ASSERT_TRUE(fs.move(from.path() + U"replacing.t", to.path() + U"replaced.t", {true}));
    EXPECT_EQ(to.read("replaced.t"), "replaces");
    // Every content once.
    EXPECT_EQ(from.names(), (Names{"taken.t"}));
    EXPECT_EQ(to.names(), (Names{"b.t", "replaced.t", "taken.t"}));
}

TEST(RealFailure, AMoveIntoAFullFileSystemLeavesTheSourceAndNoPartOfACopy) {
    TempFolder from;
    TempFolder to;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::string content(8 * page, 'c');
    from.write("big.t", content);
    const test::ChildOutcome child = test::inChild([&] {
        test::mountSmallFileSystem(to.bytes(), 4 * page);
        PosixFileSystem fs;
        EXPECT_EQ(fs.move(from.path() + U"big.t", to.path() + U"big.t").error, ENOSPC);
        EXPECT_EQ(fs.move(from.path() + U"big.t", to.path() + U"big.t", {true}).error, ENOSPC);
        EXPECT_EQ(fs.copyFile(from.path() + U"big.t", to.path() + U"copy.t").error, ENOSPC);
        EXPECT_EQ(from.read("big.t"), content);
        EXPECT_EQ(to.names(), Names{});
    });
    if (!child.skipped.empty()) {
        GTEST_SKIP() << child.skipped;
    }
    EXPECT_FALSE(child.failed) << "the child process reports its failures above";
}

} // namespace
} // namespace vantor
