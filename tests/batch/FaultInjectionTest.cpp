// Calls of the file-system seam that fail (or a process that dies) in the middle of runs,
// rollbacks and recoveries: nothing is lost, nothing stays under a temporary name, and every
// failure is reported.

#include "BatchFixture.h"
#include "batch/Recovery.h"
#include "fixtures/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace vantor {
namespace {

using test::BatchFixture;
using test::FaultyFileSystem;
using Op = FaultyFileSystem::Op;
using Status = RunOutcome::Status;
using Names = std::vector<std::string>;

constexpr int kFiles = 6;
// Numbering backwards: every new name is another file's old name.
const std::vector<Text> kReverse = {U"Counter123 [Name]: 6|1|1|n%count%"};

std::string oldName(int i) {
    return "n" + std::to_string(i) + ".t";
}

void makeFiles(BatchFixture& h) {
    // A taken name is kept without asking, as the automatic mode with "skip" does.
    h.session.autoMode = true;
    h.session.answerForAll = true;
    h.session.overwriteAnswer = false;
    for (int i = 1; i <= kFiles; ++i) {
        h.dir.write(oldName(i), "content " + std::to_string(i));
    }
}

// Every content once, no temporary name.
void expectNothingLost(const BatchFixture& h, const std::string& what) {
    std::multiset<std::string> contents;
    for (const auto& name : h.dir.names()) {
        EXPECT_EQ(name.find("_tmp_out_"), std::string::npos) << what << ": " << name;
        contents.insert(h.dir.read(name));
    }
    std::multiset<std::string> expected;
    for (int i = 1; i <= kFiles; ++i) {
        expected.insert("content " + std::to_string(i));
    }
    EXPECT_EQ(contents, expected) << what;
}

void expectOldNames(const BatchFixture& h, const std::string& what) {
    for (int i = 1; i <= kFiles; ++i) {
        EXPECT_EQ(h.dir.read(oldName(i)), "content " + std::to_string(i)) << what;
    }
}

TEST(FaultInjection, RunsLoseNothingWhateverCallFails) {
    const int errors[] = {EIO, ENOSPC, EROFS, EACCES, EXDEV, EINVAL};
    for (const Op op : {Op::Move, Op::Append, Op::Sync, Op::WriteAtomic}) {
        for (const int error : errors) {
            for (int nth = 1; nth <= 2 * kFiles + 1; ++nth) {
                const std::string what = "op " + std::to_string(static_cast<int>(op)) + " call " +
                                         std::to_string(nth) + " errno " + std::to_string(error);
                BatchFixture h;
                FaultyFileSystem faulty;
                h.fs = &faulty;
                makeFiles(h);
                faulty.failNth(op, nth, error);
                const RunOutcome outcome = h.run(kReverse);
                expectNothingLost(h, what);
                EXPECT_FALSE(h.data.exists("vantor.journal")) << what;
                const bool failed = faulty.calls(op) >= nth;
                if (failed && op == Op::Move) {
                    EXPECT_FALSE(outcome.failures.empty()) << what;
                }
                if (failed && (op == Op::Append || op == Op::Sync) && nth <= 2) {
                    // The journal's header or the folder's records could not be made durable:
                    // the run does not start, or stops before the folder, and says why. (Later
                    // writes only add records that recovery can do without.)
                    EXPECT_EQ(outcome.status, Status::Failed) << what;
                    EXPECT_FALSE(outcome.error.empty()) << what;
                    expectOldNames(h, what);
                }
                if (failed && op == Op::WriteAtomic) {
                    EXPECT_FALSE(outcome.logWritten) << what;
                    EXPECT_FALSE(outcome.rollbackEnabled) << what;
                }
                // Whatever happened, a rollback of what was logged brings every old name back.
                if (outcome.logWritten) {
                    h.fs = &h.realFs;
                    h.prompter.askAnswers.assign(20, true);
                    const RollbackOutcome back = h.rollback();
                    EXPECT_TRUE(back.failures.empty()) << what;
                    expectOldNames(h, what);
                }
            }
        }
    }
}

TEST(FaultInjection, RollbacksLoseNothingWhenAMoveFails) {
    for (const int error : {EIO, EACCES, EROFS}) {
        for (int nth = 1; nth <= 2 * kFiles; ++nth) {
            const std::string what = "rollback move " + std::to_string(nth);
            BatchFixture h;
            makeFiles(h);
            ASSERT_EQ(h.run(kReverse).status, Status::Completed);
            FaultyFileSystem faulty;
            h.fs = &faulty;
            faulty.failNth(Op::Move, nth, error);
            const RollbackOutcome back = h.rollback();
            expectNothingLost(h, what);
            // The file that could not move may keep a name another file needs: that one is
            // reported too.
            EXPECT_GE(back.failures.size(), 1u) << what;
            EXPECT_FALSE(h.data.exists("vantor.journal")) << what;
        }
    }
}

// A run that dies at its nth move, leaving its journal and temporary names behind.
void crashRunAt(BatchFixture& h, int nth) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        FaultyFileSystem faulty;
        h.fs = &faulty;
        faulty.crashAt(Op::Move, nth);
        h.run(kReverse);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST(FaultInjection, RecoveriesThatFailOrDieCanBeRunAgain) {
    for (int crash = 1; crash <= 2 * kFiles; ++crash) {
        for (int recoveryFailure = 1; recoveryFailure <= kFiles; ++recoveryFailure) {
            const std::string what = "crash at " + std::to_string(crash) + ", recovery move " +
                                     std::to_string(recoveryFailure);
            BatchFixture h;
            makeFiles(h);
            crashRunAt(h, crash);
            ASSERT_TRUE(h.data.exists("vantor.journal")) << what;

            // The first recovery dies halfway; the second fails a call; the third finishes.
            const pid_t pid = ::fork();
            if (pid == 0) {
                FaultyFileSystem dying;
                dying.crashAt(Op::Move, recoveryFailure);
                RecoverInterruptedRun(dying, h.logPath());
                std::_Exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            FaultyFileSystem failing;
            failing.failNth(Op::Move, recoveryFailure, EIO);
            RecoverInterruptedRun(failing, h.logPath());
            const RecoveryReport report = RecoverInterruptedRun(h.realFs, h.logPath());
            EXPECT_FALSE(h.data.exists("vantor.journal")) << what;
            expectNothingLost(h, what);
            h.prompter.askAnswers.assign(20, true);
            h.rollback();
            expectOldNames(h, what);
            EXPECT_TRUE(report.lost.empty()) << what;
        }
    }
}

} // namespace
} // namespace vantor

namespace vantor {
namespace {

TEST(FaultInjection, FilesThatCannotLeaveTheirTemporaryNamesKeepTheJournalForTheNextStart) {
    BatchFixture h;
    FaultyFileSystem faulty;
    h.fs = &faulty;
    makeFiles(h);
    // Every move after phase 1 fails: the files stay under their temporary names.
    faulty.failFrom(Op::Move, kFiles + 1, EIO);
    const RunOutcome outcome = h.run(kReverse);
    EXPECT_EQ(outcome.failures.size(), static_cast<std::size_t>(2 * kFiles));
    EXPECT_TRUE(h.data.exists("vantor.journal"));
    // The next start finishes the run.
    const RecoveryReport report = RecoverInterruptedRun(h.realFs, h.logPath());
    EXPECT_EQ(report.restored, kFiles);
    EXPECT_FALSE(h.data.exists("vantor.journal"));
    expectOldNames(h, "after the recovery");
}

} // namespace
} // namespace vantor
