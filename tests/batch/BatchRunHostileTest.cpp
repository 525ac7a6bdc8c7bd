// Runs over names and failures that real folders bring: every byte a Linux name may hold,
// names the file system refuses, calls that fail halfway.

#include "BatchFixture.h"
#include "batch/FolderPlanner.h"
#include "batch/Recovery.h"
#include "fixtures/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace vantor {
namespace {

using test::BatchFixture;
using test::FaultyFileSystem;
using Names = std::vector<std::string>;
using Status = RunOutcome::Status;
using Op = FaultyFileSystem::Op;

bool anyTemporary(const Names& names) {
    for (const auto& n : names) {
        if (n.find("_tmp_out_") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(BatchRunHostile, EveryByteALinuxNameMayHoldRoundTripsThroughRunAndRollback) {
    BatchFixture h;
    Names originals;
    std::string name;
    for (int b = 1; b < 256; ++b) {
        if (b == '/') {
            continue;
        }
        name.push_back(static_cast<char>(b));
        if (name.size() == 60) {
            originals.push_back("n" + name + ".x");
            name.clear();
        }
    }
    originals.push_back("n" + name + ".x");
    originals.push_back(std::string(251, 'a') + ".txt"); // 255 bytes
    for (const auto& n : originals) {
        h.dir.write(n, n);
    }
    Names sorted = originals;
    std::sort(sorted.begin(), sorted.end());
    const RunOutcome outcome = h.run({U"RegUp      [Name]: "});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(outcome.processed, static_cast<int>(originals.size()));
    EXPECT_FALSE(anyTemporary(h.dir.names()));
    EXPECT_NE(h.dir.names(), sorted);
    const RollbackOutcome back = h.rollback();
    EXPECT_EQ(back.restored, static_cast<int>(originals.size()));
    for (const auto& f : back.failures) {
        ADD_FAILURE() << test::utf8(f.path) << " -> " << test::utf8(f.wanted) << ": " << f.error;
    }
    EXPECT_EQ(h.dir.names(), sorted);
    for (const auto& n : originals) {
        EXPECT_EQ(h.dir.read(n), n);
    }
}

TEST(BatchRunHostile, NamesTheFileSystemRefusesLeaveTheFileUnderItsOldName) {
    struct Case {
        const char32_t* line;
    };
    const Case cases[] = {
        {U"RegExp     [Name]: ^(.*)$|$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1$1"},
        {U"RegExp     [All ]: ^.*$|."},
        {U"RegExp     [All ]: ^.*$|.."},
    };
    for (const auto& c : cases) {
        BatchFixture h;
        h.dir.write("abcdefghij.txt", "data");
        const RunOutcome outcome = h.run({c.line});
        EXPECT_EQ(outcome.status, Status::Completed);
        ASSERT_EQ(outcome.failures.size(), 1u);
        EXPECT_EQ(h.dir.names(), (Names{"abcdefghij.txt"}));
        EXPECT_EQ(h.log(), "");
    }
}

TEST(BatchRunHostile, FailedCallsLoseNothingAndAreReported) {
    struct Case {
        const char* what;
        Op op;
        int nth;
        int error;
        bool copy;
        Status status;
        std::size_t failures;
    };
    const Case cases[] = {
        // A move fails: that file keeps its old name. (Each file moves once, straight to its
        // new name.)
        {"first move EACCES", Op::Move, 1, EACCES, false, Status::Completed, 1},
        {"second move EROFS", Op::Move, 2, EROFS, false, Status::Completed, 1},
        {"last move EIO", Op::Move, 3, EIO, false, Status::Completed, 1},
        // A copy that fails (full disk) is reported and the run goes on with the next file;
        // every file keeps its name.
        {"copy ENOSPC", Op::Copy, 2, ENOSPC, true, Status::Completed, 1},
    };
    for (const auto& c : cases) {
        BatchFixture h;
        FaultyFileSystem faulty;
        h.fs = &faulty;
        h.dir.write("a.txt", "a");
        h.dir.write("b.txt", "b");
        h.dir.write("c.txt", "c");
        h.settings.move = !c.copy;
        faulty.failNth(c.op, c.nth, c.error);
        const RunOutcome outcome = h.run({U"RegUp      [Name]: "});
        EXPECT_EQ(outcome.status, c.status) << c.what;
        EXPECT_EQ(outcome.failures.size(), c.failures) << c.what;
        const Names names = h.dir.names();
        EXPECT_FALSE(anyTemporary(names)) << c.what;
        std::size_t total = 0;
        for (const auto& n : names) {
            total += h.dir.read(n).size();
        }
        EXPECT_GE(names.size(), 3u) << c.what;
        EXPECT_GE(total, 3u) << c.what;
        // Each content under its old name or its new one, not both (a copy, only under the new).
        for (const auto& [old, renamed, content] : {std::tuple{"a.txt", "A.txt", "a"},
                                                    {"b.txt", "B.txt", "b"},
                                                    {"c.txt", "C.txt", "c"}}) {
            const bool atOld = h.dir.exists(old) && h.dir.read(old) == content;
            const bool atNew = h.dir.exists(renamed) && h.dir.read(renamed) == content;
            EXPECT_TRUE(c.copy ? atOld : atOld != atNew) << c.what << ": " << content;
            EXPECT_TRUE(!h.dir.exists(renamed) || atNew) << c.what << ": " << renamed;
        }
        if (c.status == Status::Failed) {
            EXPECT_NE(outcome.error.find(U"Cannot create file"), Text::npos) << c.what;
        }
    }
}

// "c over" on a full disk: the copy that replaces a file is made beside it first, so when the
// disk is full the old file stays as it was; the file is reported, the run goes on with the next
// one, and the copy it makes replaces its old file. Nothing is left beside the files.
TEST(BatchRunHostile, ACopyOverAFileOnAFullDiskKeepsTheOldFile) {
    for (const int failing : {1, 2}) {
        BatchFixture h;
        test::TempFolder target;
        FaultyFileSystem faulty;
        h.fs = &faulty;
        h.dir.write("a.txt", "new a");
        h.dir.write("b.txt", "new b");
        target.write("A.txt", "old A");
        target.write("B.txt", "old B");
        h.settings.move = false;
        h.settings.intoTarget = true;
        h.settings.dir2 = target.path();
        h.session.autoMode = true; // "c over"
        h.session.answerForAll = true;
        h.session.overwriteAnswer = true;
        faulty.failNth(Op::Copy, failing, ENOSPC);
        const RunOutcome outcome = h.run({U"RegUp      [Name]: "});
        SCOPED_TRACE(failing);
        EXPECT_EQ(outcome.status, Status::Completed);
        ASSERT_EQ(outcome.failures.size(), 1u);
        EXPECT_EQ(outcome.failures[0].path, h.path(failing == 1 ? "a.txt" : "b.txt"));
        EXPECT_EQ(outcome.failures[0].error, ENOSPC);
        EXPECT_EQ(target.names(), (Names{"A.txt", "B.txt"}));
        EXPECT_EQ(target.read("A.txt"), failing == 1 ? "old A" : "new a");
        EXPECT_EQ(target.read("B.txt"), failing == 1 ? "new b" : "old B");
        EXPECT_EQ(h.dir.names(), (Names{"a.txt", "b.txt"}));
    }
}

// A name that another file of the folder waits under for its turn (its temporary name) is taken
// by the run: "overwrite all" does not replace it, in a move or a copy, and both files keep
// their bytes.
TEST(BatchRunHostile, OverwriteNeverReplacesAFileWaitingUnderItsTemporaryName) {
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        BatchFixture h;
        h.dir.write("a.t", "bytes of a");
        h.dir.write("b.t", "bytes of b");
        h.settings.move = move;
        h.session.autoMode = true;
        h.session.answerForAll = true;
        h.session.overwriteAnswer = true;
        // a.t is reached first and wants "_tmp_out_b.t", where b.t waits; b.t keeps its name.
        const RunOutcome outcome = h.run({U"Replace    [Name]: a|_tmp_out_b"});
        EXPECT_EQ(outcome.status, Status::Completed);
        ASSERT_EQ(outcome.failures.size(), 1u);
        EXPECT_EQ(outcome.failures[0].path, h.path("a.t"));
        EXPECT_EQ(outcome.failures[0].error, EEXIST);
        EXPECT_EQ(h.dir.names(), (Names{"a.t", "b.t"}));
        EXPECT_EQ(h.dir.read("a.t"), "bytes of a");
        EXPECT_EQ(h.dir.read("b.t"), "bytes of b");
        const Text taken =
            NameTakenMessage(h.session.messages, U"a.t", U"_tmp_out_b.t", h.dir.path());
        int told = 0;
        for (const auto& r : h.prompter.records) {
            told += r.kind == test::PromptRecord::Kind::Message && r.text == taken ? 1 : 0;
        }
        EXPECT_EQ(told, 1);
    }
}

// A "c over" killed in the middle of the copy, or just before the complete copy replaces the old
// file: the recovery at the next start removes the copy beside it, and the old file is as it was.
TEST(BatchRunHostile, ACopyOverAFileKilledMidwayLeavesTheOldFile) {
    for (const bool whileCopying : {true, false}) {
        SCOPED_TRACE(whileCopying ? "killed while copying" : "killed before the rename");
        BatchFixture h;
        test::TempFolder target;
        h.dir.write("a.txt", "new a");
        target.write("A.txt", "old A");
        h.settings.move = false;
        h.settings.intoTarget = true;
        h.settings.dir2 = target.path();
        h.session.autoMode = true;
        h.session.answerForAll = true;
        h.session.overwriteAnswer = true;
        const pid_t pid = ::fork();
        if (pid == 0) {
            FaultyFileSystem faulty;
            if (whileCopying) {
                faulty.crashWhileCopying(Op::Copy, 1, true);
            } else {
                faulty.crashAt(Op::Move, 1); // the rename of the complete copy over A.txt
            }
            h.fs = &faulty;
            h.run({U"RegUp      [Name]: "});
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 0) << "the run was not killed";
        EXPECT_EQ(target.names().size(), 2u); // the copy beside A.txt is there
        const RecoveryReport report = RecoverInterruptedRun(h.realFs, h.logPath());
        EXPECT_TRUE(report.found);
        EXPECT_EQ(report.copiesRemoved, 1);
        EXPECT_EQ(target.names(), (Names{"A.txt"}));
        EXPECT_EQ(target.read("A.txt"), "old A");
        EXPECT_EQ(h.dir.names(), (Names{"a.txt"}));
        EXPECT_FALSE(h.data.exists("vantor.journal"));
    }
}

TEST(BatchRunHostile, AnUnreadableFolderIsAFolderWithoutFiles) {
    BatchFixture h;
    FaultyFileSystem faulty;
    h.fs = &faulty;
    h.dir.write("a.txt", "a");
    faulty.failNth(Op::List, 1, EACCES);
    const RunOutcome outcome = h.run({U"RegUp      [Name]: "});
    EXPECT_EQ(outcome.notRunReason, RunOutcome::NotRunReason::NoFiles);
    EXPECT_EQ(h.dir.names(), (Names{"a.txt"}));
}

TEST(BatchRunHostile, AFileThatVanishedBeforeItsTurnIsReported) {
    BatchFixture h;
    FaultyFileSystem faulty;
    h.fs = &faulty;
    h.dir.write("a.txt", "a");
    h.dir.write("b.txt", "b");
    faulty.failNth(Op::Move, 1, ENOENT);
    const RunOutcome outcome = h.run({U"RegUp      [Name]: "});
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].path, h.path("a.txt"));
    // Both files were planned (the script ran for each) before a.txt was found gone.
    EXPECT_EQ(outcome.processed, 2);
}

TEST(BatchRunHostile, FolderRenamedOnlyInLetterCase) {
    BatchFixture h;
    h.dir.write("Photos/x.jpg", "x");
    h.settings.renameFolders = true;
    h.settings.singleFolder = false;
    h.settings.folderList = {h.path("Photos/")};
    const RunOutcome outcome = h.run({U"RegUp      [Name]: "});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_EQ(h.dir.names(), (Names{"PHOTOS"}));
    EXPECT_EQ(h.dir.read("PHOTOS/x.jpg"), "x");
}

} // namespace
} // namespace vantor
