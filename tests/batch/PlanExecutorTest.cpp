// Carrying out a folder's plan: one rename a file, chains from their free end, one temporary name
// a cycle, and what a move that fails leaves behind.

#include "BatchFixture.h"
#include "batch/BatchRun.h"
#include "batch/Recovery.h"
#include "batch/RunJournal.h"
#include "batch/reference/TwoPhaseRun.h"
#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MemoryFolder.h"
#include "fixtures/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace vantor {
namespace {

using test::FaultyFileSystem;
using test::MemoryFolder;
using Op = FaultyFileSystem::Op;
using Names = std::vector<std::string>;

// n001.t, n002.t, ...: in name order.
std::string numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%03d.t", i);
    return name;
}

// A run over files in memory, with every call counted.
struct Harness {
    explicit Harness(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            folder.write(name, "was " + name);
        }
        settings.dir1 = folder.path();
        session.autoMode = true; // a taken name is kept without a question
        session.answerForAll = true;
    }
    RunOutcome run(const std::vector<Text>& script) {
        session.script.lines = script;
        RunEnvironment env{
            prompter, faulty, progress, U"/data/", U"/data/vantor.log", SortContext{faulty, {}}};
        return RunBatch(session, settings, env);
    }
    // Each file's content is where the script puts it.
    void expectMoved(const std::function<std::string(int)>& from, int count) const {
        for (int i = 1; i <= count; ++i) {
            EXPECT_EQ(folder.read(numbered(i)), "was " + from(i)) << numbered(i);
        }
    }

    MemoryFolder folder{U"/files/"};
    FaultyFileSystem faulty{folder.fs};
    test::ScriptedPrompter prompter;
    Session session;
    RunSettings settings;
    NoProgress progress;
};

std::vector<std::string> numberedNames(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        names.push_back(numbered(i));
    }
    return names;
}

TEST(PlanExecutor, OneRenameAFileExceptOneMoreForEachCycle) {
    constexpr int kCount = 100;
    const Text count = toText(kCount);
    struct Case {
        const char* what;
        Text line;
        int renames; // moves of a clean run
        std::function<std::string(int)> source;
    };
    const Case cases[] = {
        {"upper-cased: no file takes another's name", U"RegUp      [Name]: ", kCount, {}},
        // n1 -> n2 -> ... -> n101: one chain, renamed from its free end.
        {"shifted by one", U"Counter123 [Name]: 2|%fcount%|3|n%count%", kCount,
         [](int i) { return i == 1 ? std::string("gone") : numbered(i - 1); }},
        // n1 <-> n100, n2 <-> n99, ...: fifty cycles, one temporary name each.
        {"reversed", U"Counter123 [Name]: " + count + U"|1|3|n%count%", kCount * 3 / 2,
         [](int i) { return numbered(kCount + 1 - i); }},
    };
    for (const Case& c : cases) {
        Harness h(numberedNames(kCount));
        const RunOutcome outcome = h.run({c.line});
        EXPECT_EQ(outcome.status, RunOutcome::Status::Completed) << c.what;
        EXPECT_TRUE(outcome.failures.empty()) << c.what;
        EXPECT_EQ(h.faulty.calls(Op::Move), c.renames) << c.what;
        EXPECT_EQ(h.folder.names().size(), static_cast<std::size_t>(kCount)) << c.what;
        if (c.source) {
            for (int i = 2; i <= kCount; ++i) {
                EXPECT_EQ(h.folder.read(numbered(i)), "was " + c.source(i)) << c.what;
            }
        }
    }
}

TEST(PlanExecutor, ARotationTakesOneTemporaryName) {
    Harness h({"a.t", "b.t", "c.t", "d.t"});
    // a -> b -> c -> d -> a
    const RunOutcome outcome = h.run({U"RegExp     [Name]: ^a$|1", U"RegExp     [Name]: ^b$|2",
                                      U"RegExp     [Name]: ^c$|3", U"RegExp     [Name]: ^d$|a",
                                      U"RegExp     [Name]: ^1$|b", U"RegExp     [Name]: ^2$|c",
                                      U"RegExp     [Name]: ^3$|d"});
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(h.faulty.calls(Op::Move), 5);
    EXPECT_EQ(h.folder.read("b.t"), "was a.t");
    EXPECT_EQ(h.folder.read("c.t"), "was b.t");
    EXPECT_EQ(h.folder.read("d.t"), "was c.t");
    EXPECT_EQ(h.folder.read("a.t"), "was d.t");
}

// Each move of a rotation failing in turn: the files that were to move keep their old names,
// nothing stays under a temporary name, and what moved is in the undo log.
TEST(PlanExecutor, AFailedMoveInACycleLeavesItsFilesUnderTheirOldNames) {
    const std::vector<Text> rotate = {U"RegExp     [Name]: ^a$|1", U"RegExp     [Name]: ^b$|a",
                                      U"RegExp     [Name]: ^c$|b", U"RegExp     [Name]: ^1$|c"};
    for (int nth = 1; nth <= 4; ++nth) {
        Harness h({"a.t", "b.t", "c.t"});
        h.faulty.failNth(Op::Move, nth, EIO);
        const RunOutcome outcome = h.run(rotate);
        const std::string what = "move " + std::to_string(nth);
        EXPECT_FALSE(outcome.failures.empty()) << what;
        EXPECT_EQ(h.folder.names(), (Names{"a.t", "b.t", "c.t"})) << what;
        int atOldName = 0;
        for (const char* name : {"a.t", "b.t", "c.t"}) {
            atOldName += h.folder.read(name) == std::string("was ") + name ? 1 : 0;
        }
        // A cycle that breaks keeps every file where it was.
        EXPECT_EQ(atOldName, 3) << what;
        EXPECT_FALSE(h.folder.fs.exists(U"/data/vantor.journal")) << what;
        EXPECT_EQ(h.folder.fs.readFile(U"/data/vantor.log").value_or("?"), "") << what;
    }
}

// The journal holds the whole plan of a folder before its first move.
TEST(PlanExecutor, TheJournalHoldsThePlanBeforeTheFirstMove) {
    test::BatchFixture h;
    h.dir.write("a.t", "a");
    h.dir.write("b.t", "b");
    h.session.autoMode = true;
    const pid_t pid = ::fork();
    if (pid == 0) {
        FaultyFileSystem faulty;
        h.fs = &faulty;
        faulty.crashAt(Op::Move, 1);
        h.run({U"RegExp     [Name]: ^a$|c", U"RegExp     [Name]: ^b$|a",
               U"RegExp     [Name]: ^c$|b"});
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), FaultyFileSystem::kExitAtCall);
    const auto journal = RunJournal::read(h.data.read("vantor.journal"));
    ASSERT_TRUE(journal);
    ASSERT_EQ(journal->folders.size(), 1u);
    const JournalFolder& folder = journal->folders[0];
    EXPECT_TRUE(folder.direct);
    ASSERT_EQ(folder.files.size(), 2u);
    ASSERT_TRUE(folder.files[0].planned);
    EXPECT_EQ(folder.files[0].planned->first, h.path("b.t"));
    EXPECT_EQ(folder.files[0].planned->second, h.path("b.t"));
    ASSERT_TRUE(folder.files[1].planned);
    EXPECT_EQ(folder.files[1].planned->first, h.path("a.t"));
    // The next start finds the swap not begun.
    const RecoveryReport report = RecoverInterruptedRun(h.realFs, h.logPath());
    EXPECT_TRUE(report.lost.empty());
    EXPECT_EQ(h.dir.read("a.t"), "a");
    EXPECT_EQ(h.dir.read("b.t"), "b");
}

// A journal that the two-phase run wrote (every file under a temporary name before the first
// new name) is finished as before: killed at each of its moves, then recovered, nothing is lost
// and the undo log brings every old name back.
TEST(PlanExecutor, AJournalOfTheTwoPhaseRunIsStillRecovered) {
    const std::vector<Text> reverse = {U"Counter123 [Name]: 4|1|3|n%count%"};
    for (int nth = 1; nth <= 8; ++nth) {
        test::BatchFixture h;
        for (int i = 1; i <= 4; ++i) {
            h.dir.write(numbered(i), "was " + numbered(i));
        }
        h.session.autoMode = true;
        h.session.answerForAll = true;
        const pid_t pid = ::fork();
        if (pid == 0) {
            FaultyFileSystem faulty;
            faulty.crashAt(Op::Move, nth);
            h.session.script.lines = reverse;
            RunEnvironment env{h.prompter,    faulty,      h.progress,
                               h.data.path(), h.logPath(), SortContext{faulty, {}}};
            reference::RunTwoPhase(h.session, h.settings, env);
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string what = "killed at move " + std::to_string(nth);
        ASSERT_TRUE(h.data.exists("vantor.journal")) << what;
        const RecoveryReport report = RecoverInterruptedRun(h.realFs, h.logPath());
        EXPECT_TRUE(report.lost.empty()) << what;
        EXPECT_FALSE(h.data.exists("vantor.journal")) << what;
        h.prompter.askAnswers.assign(10, true);
        h.rollback();
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(h.dir.read(numbered(i)), "was " + numbered(i)) << what;
        }
    }
}

} // namespace
} // namespace vantor
