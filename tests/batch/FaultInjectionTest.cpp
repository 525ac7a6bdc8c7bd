// Calls of the file-system seam that keep failing: files that cannot leave their temporary
// names. (One failed call at each position, and interruptions, are swept in FaultSweepTest.)

#include "BatchFixture.h"
#include "batch/Recovery.h"
#include "fixtures/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vantor {
namespace {

using test::BatchFixture;
using test::FaultyFileSystem;
using Op = FaultyFileSystem::Op;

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

void expectOldNames(const BatchFixture& h, const std::string& what) {
    for (int i = 1; i <= kFiles; ++i) {
        EXPECT_EQ(h.dir.read(oldName(i)), "content " + std::to_string(i)) << what;
    }
}

TEST(FaultInjection, FilesThatCannotLeaveTheirTemporaryNamesKeepTheJournalForTheNextStart) {
    BatchFixture h;
    FaultyFileSystem faulty;
    h.fs = &faulty;
    makeFiles(h);
    // Numbering backwards is three swaps; the first sends n6 to its temporary name, and every
    // move after it fails: n6 cannot leave it, nor can the other swaps begin.
    faulty.failFrom(Op::Move, 2, EIO);
    const RunOutcome outcome = h.run(kReverse);
    EXPECT_FALSE(outcome.failures.empty());
    EXPECT_TRUE(h.data.exists("vantor.journal"));
    EXPECT_TRUE(h.dir.exists("_tmp_out_n6.t"));
    // The next start finishes the run.
    const RecoveryReport report = RecoverInterruptedRun(h.realFs, h.logPath());
    EXPECT_EQ(report.restored, 1);
    EXPECT_FALSE(h.data.exists("vantor.journal"));
    expectOldNames(h, "after the recovery");
}

} // namespace
} // namespace vantor
