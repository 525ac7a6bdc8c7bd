// The tag writers and the settings file on the disk when the disk refuses: a file-size limit
// (RLIMIT_FSIZE, so a write past it fails with EFBIG after writing what fits), a full file
// system, a file nobody may change, a folder where the file should be. A write that fails keeps
// the file's size and bytes, and leaves no temporary file beside it.

#include "TagTestSupport.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/ImmutableFile.h"
#include "fixtures/TempFolder.h"
#include "metadata/TID3v1.h"
#include "metadata/TID3v2.h"
#include "platform/FileSystem.h"
#include "storage/TIniFile32.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;

const std::string kSettings = "[Main]\r\nScriptVer=2.0\r\n";

// The three writers, each expected to fail with `error` and leave its file as it was.
struct Writers {
    const TempFolder& dir;
    std::string folder; // below dir, "" or ending in "/"
    PosixFileSystem disk{};

    Text path(const std::string& name) const {
        return dir.path() + fromUtf8Lossless(folder + name);
    }

    // An ID3v2 tag in front of an untagged file: the file is rebuilt through a new file.
    void rebuildFails(const std::string& name) {
        const std::string before = dir.read(folder + name);
        TID3v2 tag(disk);
        tag.setTitle(U"New title");
        EXPECT_FALSE(tag.Save(path(name)));
        EXPECT_TRUE(test::sameBytes(dir.read(folder + name), before)) << name;
    }

    // An ID3v1 tag appended to an untagged file.
    void appendFails(const std::string& name) {
        const std::string before = dir.read(folder + name);
        TID3v1 tag(disk);
        tag.setTitle(U"New title");
        EXPECT_FALSE(tag.Save(path(name)));
        EXPECT_TRUE(test::sameBytes(dir.read(folder + name), before)) << name;
    }

    // The settings file written anew (one atomic write).
    void settingsWriteFails(const std::string& name, std::size_t valueLength, int error) {
        const std::string before = dir.read(folder + name);
        TIniFile32 ini(path(name), disk);
        ini.AutoSave = false;
        ini.setWriteBack(true);
        ini.WriteString(U"Main", U"Long", Text(valueLength, U'x'));
        try {
            ini.UpdateFile();
            ADD_FAILURE() << name << " was written";
        } catch (const IniFileError& failure) {
            EXPECT_EQ(failure.error(), error) << name;
        }
        ini.setWriteBack(false); // not again at the end
        EXPECT_EQ(dir.read(folder + name), before) << name;
    }
};

TEST(WriterFailure, PastAFileSizeLimitEveryFileKeepsItsSizeAndBytes) {
    constexpr std::size_t kLimit = std::size_t{64} * 1024;
    TempFolder dir;
    // Rebuilt with a 4096-byte tag in front it would pass the limit.
    dir.write("rebuilt.mp3", test::audio(kLimit - 2000));
    // The 128 bytes of the tag reach 78 bytes past the limit: 50 are written, then EFBIG.
    dir.write("appended.mp3", test::audio(kLimit - 50));
    dir.write("Vantor.ini", kSettings);
    const test::ChildOutcome child = test::inChild([&] {
        test::limitFileSize(kLimit);
        Writers writers{dir, {}};
        writers.rebuildFails("rebuilt.mp3");
        writers.appendFails("appended.mp3");
        writers.settingsWriteFails("Vantor.ini", kLimit, EFBIG);
        EXPECT_EQ(dir.names(), (Names{"Vantor.ini", "appended.mp3", "rebuilt.mp3"}));
    });
    if (!child.skipped.empty()) {
        GTEST_SKIP() << child.skipped;
    }
    EXPECT_FALSE(child.failed) << "the child process reports its failures above";
}

TEST(WriterFailure, OnAFullFileSystemEveryFileKeepsItsSizeAndBytes) {
    TempFolder dir;
    dir.write("small/.keep"); // the mount point
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const test::ChildOutcome child = test::inChild([&] {
        test::mountSmallFileSystem(dir.bytes() + "small", 64 * page);
        dir.write("small/rebuilt.mp3", test::audio(20 * page));
        // The tag's first 50 bytes fit in the file's last page; the rest needs one more.
        dir.write("small/appended.mp3", test::audio(16 * page - 50));
        dir.write("small/Vantor.ini", kSettings);
        // The rest of the space.
        PosixFileSystem disk;
        const Text filler = dir.write("small/filler", std::string(page, 'f'));
        std::uint64_t size = page;
        while (disk.writeRange(filler, size, std::string(page, 'f'))) {
            size += page;
        }
        ASSERT_LT(size, 64 * page) << "the file system did not fill up";
        Writers writers{dir, "small/"};
        writers.rebuildFails("rebuilt.mp3");
        writers.appendFails("appended.mp3");
        writers.settingsWriteFails("Vantor.ini", 2 * page, ENOSPC);
        EXPECT_EQ(dir.names("small"),
                  (Names{"Vantor.ini", "appended.mp3", "filler", "rebuilt.mp3"}));
    });
    if (!child.skipped.empty()) {
        GTEST_SKIP() << child.skipped;
    }
    EXPECT_FALSE(child.failed) << "the child process reports its failures above";
}

// The new file is complete and flushed; only the last rename over the file is refused. The
// temporary file, which has a name by then, goes.
TEST(WriterFailure, AFileThatCannotBeReplacedKeepsItsBytesAndGetsNoTemporaryFileBeside) {
    struct Case {
        const char* what;
        int error;
        bool immutable; // else each file is a mount point, which can still be written into
    };
    const Case cases[] = {
        {"files nobody may change", EPERM, true},
        {"files that are mount points", EBUSY, false},
    };
    const std::vector<std::string> names = {"Vantor.ini", "appended.mp3", "rebuilt.mp3",
                                            "tagged.mp3"};
    for (const Case& c : cases) {
        TempFolder dir;
        const std::string tagged = test::id3Tag(3, "", 6000) + test::audio(3000);
        dir.write("rebuilt.mp3", test::audio(20000));
        dir.write("tagged.mp3", tagged);
        dir.write("appended.mp3", test::audio(5000));
        dir.write("Vantor.ini", kSettings);
        const test::ChildOutcome child = test::inChild([&] {
            std::vector<std::unique_ptr<test::ImmutableFile>> locked;
            std::vector<std::string> paths;
            for (const std::string& name : names) {
                paths.push_back(dir.bytes() + name);
                if (c.immutable) {
                    locked.push_back(std::make_unique<test::ImmutableFile>(paths.back()));
                    if (const int error = locked.back()->error()) {
                        test::skipChild(std::string("the immutable flag cannot be set here (") +
                                        std::strerror(error) +
                                        "): it needs CAP_LINUX_IMMUTABLE and a file system "
                                        "that has it");
                    }
                }
            }
            if (!c.immutable) {
                test::mountOverThemselves(paths);
            }
            Writers writers{dir, {}};
            writers.rebuildFails("rebuilt.mp3");
            if (c.immutable) {
                writers.appendFails("appended.mp3");
            }
            writers.settingsWriteFails("Vantor.ini", 10, c.error);
            TID3v2 tag(writers.disk);
            EXPECT_FALSE(tag.Remove(dir.path() + U"tagged.mp3")) << c.what;
            tag.setTitle(U"A title for a tag too large to rewrite in place");
            EXPECT_FALSE(tag.Save(dir.path() + U"tagged.mp3")) << c.what;
            EXPECT_TRUE(test::sameBytes(dir.read("tagged.mp3"), tagged)) << c.what;
            EXPECT_EQ(dir.names(), names) << c.what;
        });
        if (!child.skipped.empty()) {
            std::printf("%s: skipped, %s\n", c.what, child.skipped.c_str());
            continue;
        }
        EXPECT_FALSE(child.failed) << c.what << ": the child process reports its failures above";
    }
}

TEST(WriterFailure, AFolderWhereTheFileShouldBeIsLeftAsItIs) {
    TempFolder dir;
    dir.write("song.mp3/inside", "a file in the folder");
    dir.write("Vantor.ini/inside", "a file in the folder");
    PosixFileSystem disk;
    TID3v1 v1(disk);
    EXPECT_FALSE(v1.Save(dir.path() + U"song.mp3"));
    EXPECT_FALSE(v1.Remove(dir.path() + U"song.mp3"));
    TID3v2 v2(disk);
    v2.setTitle(U"T");
    EXPECT_FALSE(v2.Save(dir.path() + U"song.mp3"));
    EXPECT_FALSE(v2.Remove(dir.path() + U"song.mp3"));
    EXPECT_EQ(disk.writeFileAtomic(dir.path() + U"Vantor.ini", kSettings).error, EISDIR);
    for (const char* folder : {"song.mp3", "Vantor.ini"}) {
        EXPECT_EQ(dir.names(folder), (Names{"inside"})) << folder;
        EXPECT_EQ(dir.read(std::string(folder) + "/inside"), "a file in the folder");
    }
    EXPECT_EQ(dir.names(), (Names{"Vantor.ini", "song.mp3"}));
}

TEST(WriterFailure, AReadOnlyFileOnTheDiskIsMadeWritableAndWritten) {
    TempFolder dir;
    const std::string audio = test::audio(5000);
    for (const char* name : {"v1.mp3", "v2.mp3"}) {
        dir.write(name, audio);
        ::chmod((dir.bytes() + name).c_str(), 0444);
    }
    PosixFileSystem disk;
    TID3v1 v1(disk);
    v1.setTitle(U"T1");
    ASSERT_TRUE(v1.Save(dir.path() + U"v1.mp3"));
    TID3v2 v2(disk);
    v2.setTitle(U"T2");
    ASSERT_TRUE(v2.Save(dir.path() + U"v2.mp3"));
    TID3v1 back1(disk);
    ASSERT_TRUE(back1.Load(dir.path() + U"v1.mp3"));
    EXPECT_EQ(back1.Title(), U"T1");
    TID3v2 back2(disk);
    ASSERT_TRUE(back2.Load(dir.path() + U"v2.mp3"));
    EXPECT_EQ(back2.Title(), U"T2");
    for (const char* name : {"v1.mp3", "v2.mp3"}) {
        struct stat st {};
        ::stat((dir.bytes() + name).c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, 0644u) << name;
    }
    EXPECT_TRUE(test::sameBytes(dir.read("v1.mp3").substr(0, audio.size()), audio));
    EXPECT_TRUE(test::sameBytes(dir.read("v2.mp3").substr(TID3v2::kRebuiltTagSize), audio));
    EXPECT_EQ(dir.names(), (Names{"v1.mp3", "v2.mp3"}));
}

} // namespace
} // namespace vantor
