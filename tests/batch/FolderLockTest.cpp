// One run per folder: a run locks every folder it works in (the folders, the target, in folder
// mode the parents) from before its first file is planned to its end, and a rollback the folders
// of its log; a second run or rollback in one of them refuses with message 68 before anything
// moves, whichever data folder it comes from.

#include "BatchFixture.h"
#include "batch/RunJournal.h"
#include "fixtures/FaultyFileSystem.h"
#include "fixtures/ProcessSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace vantor {
namespace {

using test::BatchFixture;
using test::TempFolder;
using Status = RunOutcome::Status;
using Names = std::vector<std::string>;

const Text kUpper = U"RegUp      [Name]: ";

Text busyMessage(const Text& folder) {
    return MessageTable().format(Message::FolderBusy, {folder});
}

// A run whose folder, target or a folder of its list another holder has locked: refused with
// the message naming that folder; no file moved, no journal left, the undo log of the run before
// kept.
TEST(FolderLock, ARunInAFolderAnotherRunHoldsRefusesBeforeAnythingMoves) {
    enum class Held { Folder, Target, SecondOfTheList, ParentInFolderMode };
    for (const Held held :
         {Held::Folder, Held::Target, Held::SecondOfTheList, Held::ParentInFolderMode}) {
        BatchFixture h;
        TempFolder second;
        TempFolder target;
        h.dir.write("a.t", "a");
        h.dir.write("sub/b.t", "b");
        second.write("c.t", "c");
        h.data.write("vantor.log", "earlier\r\n");
        Text locked = h.dir.path();
        switch (held) {
        case Held::Folder:
            break;
        case Held::Target:
            h.settings.intoTarget = true;
            h.settings.dir2 = target.path();
            locked = target.path();
            break;
        case Held::SecondOfTheList:
            h.settings.singleFolder = false;
            h.settings.folderList = {h.dir.path(), second.path()};
            locked = second.path();
            break;
        case Held::ParentInFolderMode:
            h.settings.renameFolders = true;
            h.settings.singleFolder = false;
            h.settings.folderList = {h.path("sub/")};
            break;
        }
        PosixFileSystem other;
        const std::unique_ptr<FolderLock> lock = other.lockFolder(locked);
        ASSERT_NE(lock, nullptr);
        const RunOutcome outcome = h.run({kUpper});
        const int row = static_cast<int>(held);
        EXPECT_EQ(outcome.status, Status::Failed) << row;
        EXPECT_EQ(outcome.error, busyMessage(locked)) << row;
        EXPECT_EQ(h.dir.names(), (Names{"a.t", "sub"})) << row;
        EXPECT_EQ(h.dir.names("sub"), (Names{"b.t"})) << row;
        EXPECT_EQ(second.names(), (Names{"c.t"})) << row;
        EXPECT_TRUE(target.names().empty()) << row;
        EXPECT_EQ(h.data.names(), (Names{"vantor.log"})) << row;
        EXPECT_EQ(h.log(), "earlier\r\n") << row;
    }
}

// The run's own locks do not stand in its way: a target that is a folder of the run under
// another path (through a link), a folder inside another of the run.
TEST(FolderLock, ARunIsNotRefusedByItsOwnLocks) {
    BatchFixture h;
    h.dir.write("d/a.t", "a");
    h.dir.write("d/inner/b.t", "b");
    std::filesystem::create_directory_symlink(h.dir.bytes() + "d", h.dir.bytes() + "link");
    h.settings.singleFolder = false;
    h.settings.folderList = {h.path("d/"), h.path("d/inner/")};
    h.settings.intoTarget = true;
    h.settings.dir2 = h.path("link/");
    const RunOutcome outcome = h.run({kUpper});
    EXPECT_EQ(outcome.status, Status::Completed) << test::utf8(outcome.error);
    EXPECT_EQ(h.dir.names("d"), (Names{"A.t", "B.t", "inner"}));
}

// The locks go with the run: the next run, and another holder, can take them again.
TEST(FolderLock, TheLocksAreReleasedWhenTheRunEnds) {
    BatchFixture h;
    h.dir.write("a.t", "a");
    ASSERT_EQ(h.run({kUpper}).status, Status::Completed);
    EXPECT_NE(PosixFileSystem().lockFolder(h.dir.path()), nullptr);
    EXPECT_EQ(h.run({U"RegDown    [Name]: "}).status, Status::Completed);
    EXPECT_EQ(h.dir.names(), (Names{"a.t"}));
}

// A rollback locks the folders of its log, where the files are and where they go back to.
TEST(FolderLock, ARollbackInAFolderAnotherRunHoldsRefusesBeforeAnythingMoves) {
    BatchFixture h;
    TempFolder target;
    h.dir.write("a.t", "a");
    h.settings.intoTarget = true;
    h.settings.dir2 = target.path();
    ASSERT_EQ(h.run({kUpper}).status, Status::Completed);
    const std::string log = h.log();
    for (const Text& locked : {h.dir.path(), target.path()}) {
        PosixFileSystem other;
        const std::unique_ptr<FolderLock> lock = other.lockFolder(locked);
        const RollbackOutcome back = h.rollback();
        EXPECT_EQ(back.error, busyMessage(locked));
        EXPECT_EQ(back.restored, 0);
        EXPECT_TRUE(back.rollbackEnabled);
        EXPECT_EQ(target.names(), (Names{"A.t"}));
        EXPECT_EQ(h.log(), log);
    }
    EXPECT_EQ(h.rollback().restored, 1);
    EXPECT_EQ(h.dir.names(), (Names{"a.t"}));
}

// Through the fault file system: whichever of its locks another run holds, the run refuses and
// nothing moves; a folder that cannot be locked for another reason is passed over.
TEST(FolderLock, EveryLockAnotherRunHoldsRefusesTheRun) {
    for (int nth = 1; nth <= 3; ++nth) {
        for (const int error : {EWOULDBLOCK, EACCES}) {
            BatchFixture h;
            TempFolder second;
            TempFolder target;
            h.dir.write("a.t", "a");
            second.write("b.t", "b");
            h.settings.singleFolder = false;
            h.settings.folderList = {h.dir.path(), second.path()};
            h.settings.intoTarget = true;
            h.settings.dir2 = target.path();
            test::FaultyFileSystem faulty;
            h.fs = &faulty;
            faulty.failNth(test::FaultyFileSystem::Op::Lock, nth, error);
            const RunOutcome outcome = h.run({kUpper});
            const std::string what = std::to_string(nth) + " " + std::to_string(error);
            EXPECT_EQ(faulty.calls(test::FaultyFileSystem::Op::Lock),
                      error == EWOULDBLOCK ? nth : 3)
                << what;
            if (error == EWOULDBLOCK) {
                const Text busy = nth == 1   ? h.dir.path()
                                  : nth == 2 ? second.path()
                                             : target.path();
                EXPECT_EQ(outcome.error, busyMessage(busy)) << what;
                EXPECT_EQ(h.dir.names(), (Names{"a.t"})) << what;
                EXPECT_EQ(second.names(), (Names{"b.t"})) << what;
                EXPECT_TRUE(target.names().empty()) << what;
            } else {
                EXPECT_EQ(outcome.status, Status::Completed) << what;
                EXPECT_EQ(target.names(), (Names{"A.t", "B.t"})) << what;
            }
            EXPECT_FALSE(h.data.exists("vantor.journal")) << what;
        }
    }
}

// A prompter whose first input box waits until the test lets it go: the run holds its locks
// meanwhile.
class HeldPrompter : public test::ScriptedPrompter {
public:
    HeldPrompter(int held, int release) : m_held(held), m_release(release) {}
    std::optional<Text> input(const Text&, const Text&, const Text&) override {
        char byte = 'h';
        (void)::write(m_held, &byte, 1);
        (void)::read(m_release, &byte, 1);
        return U"x";
    }

private:
    int m_held;
    int m_release;
};

// Two processes, each with its own data folder: while the first run waits at an input box, the
// program started on the same folder refuses (exit 3, the message on standard error) and so does
// its rollback; the first run then finishes as if alone.
TEST(FolderLock, ASecondProcessOnTheSameFolderRefusesWhileTheFirstRuns) {
    TempFolder dir;
    TempFolder firstHome;
    TempFolder secondHome;
    dir.write("a.t", "a");
    dir.write("b.t", "b");
    secondHome.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n\r\n[Script1]\r\nName=up\r\nline1=" +
                                       test::utf8(kUpper) + "\r\n");
    secondHome.write("vantor.log", dir.bytes() + "old.t -> " + dir.bytes() + "a.t\r\n");
    int held[2];
    int release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t first = ::fork();
    if (first == 0) {
        HeldPrompter prompter(held[1], release[0]);
        Session session;
        session.script.lines = {U"Input      [Var ]: value|v|1", U"Add        [Name]: %name%%$v%"};
        RunSettings settings;
        settings.dir1 = dir.path();
        PosixFileSystem fs;
        NoProgress progress;
        RunEnvironment env{
            prompter,           fs, progress, firstHome.path(), firstHome.path() + U"vantor.log",
            SortContext{fs, {}}};
        const RunOutcome outcome = RunBatch(session, settings, env);
        std::_Exit(outcome.status == Status::Completed ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(held[0], &byte, 1), 1); // the first run waits at its input box

    const test::ProcessResult run =
        test::runProgram({"1", "m", "skip", dir.bytes()}, secondHome.bytes());
    const test::ProcessResult undo = test::runProgram({"--undo"}, secondHome.bytes());
    EXPECT_EQ(dir.names(), (Names{"a.t", "b.t"}));

    (void)::write(release[1], &byte, 1);
    EXPECT_EQ(test::waitProgram(first), 0);
    EXPECT_EQ(run.exitCode, 3);
    const std::string busy = "vantor: " + test::utf8(busyMessage(dir.path()));
    EXPECT_NE(run.err.find(busy), std::string::npos) << run.err;
    EXPECT_EQ(undo.exitCode, 3);
    EXPECT_NE(undo.err.find(busy), std::string::npos) << undo.err;
    EXPECT_EQ(dir.names(), (Names{"ax.t", "bx.t"}));
    EXPECT_FALSE(secondHome.exists("vantor.journal"));
}

} // namespace
} // namespace vantor
