// Runs of the automatic mode killed with SIGKILL at random moments, then recovered: every file
// must exist exactly once with its content, under its old or its new name, none under a
// temporary name, and a rollback afterwards must give every file its old name. The undo of a run
// killed at random moments is finished by the next start.
//
// VANTOR_KILL_TRIALS and VANTOR_KILL_FILES make the test longer (release checks); the default
// is a few trials over two thousand files. VANTOR_KILL_SEED picks another sequence.

#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

pid_t start(const std::vector<std::string>& args, const std::string& home) {
    return test::startProgram(args, home);
}

int wait(pid_t pid) {
    return test::waitProgram(pid);
}

std::string fileName(int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "n%05d.t", i);
    return buf;
}

struct Original {
    std::string oldName;
    std::string newName;
};

// A numbering of the files and where it sends file i.
struct Numbering {
    const char* name;
    std::string (*line)(int files);
    int (*newNumber)(int i, int files);
};

// Numbering backwards: every new name is another file's old name, the files swap in pairs, and
// each pair is a cycle through one temporary name, so a crash strands files there.
const Numbering kReversed = {"Reversed",
                             [](int files) { return std::to_string(files) + "|1|5|n%count%"; },
                             [](int i, int files) { return files + 1 - i; }};
// Numbering from 2: one long chain, each file moving into the name the next one left.
const Numbering kShifted = {"Shifted", [](int) { return std::string("2|%fcount%|5|n%count%"); },
                            [](int i, int) { return i + 1; }};

class KillRecovery : public testing::TestWithParam<Numbering> {};

TEST_P(KillRecovery, EveryInterruptedRunIsRecoveredAndRolledBack) {
    const Numbering& numbering = GetParam();
    const int trials = envInt("VANTOR_KILL_TRIALS", 8);
    const int files = envInt("VANTOR_KILL_FILES", 2000);
    std::mt19937 random(static_cast<std::uint32_t>(envInt("VANTOR_KILL_SEED", 20261224)));

    const std::string settings =
        "[Main]\r\nScriptVer=2.0\r\n\r\n[Script1]\r\nName=renumber\r\nline1=Counter123 [Name]: " +
        numbering.line(files) + "\r\n";

    // How long a whole run takes here, to spread the kills over it.
    std::chrono::microseconds runTime{0};
    {
        TempFolder home;
        TempFolder dir;
        home.write("Vantor.ini", settings);
        for (int i = 1; i <= files; ++i) {
            dir.write(fileName(i), "");
        }
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(wait(start({"1", "m", "skip", dir.bytes()}, home.bytes())), 0);
        runTime = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - t0);
    }

    int recoveredRuns = 0;
    int trial = 0;
    // The trials asked for, and more (up to three times as many) until one kill has hit a run
    // in the middle, however the machine's load shifts the moments.
    for (; trial < trials || (recoveredRuns == 0 && trial < 3 * trials); ++trial) {
        TempFolder home;
        TempFolder dir;
        home.write("Vantor.ini", settings);
        std::map<ino_t, Original> originals; // by inode
        for (int i = 1; i <= files; ++i) {
            const std::string name = fileName(i);
            dir.write(name, name);
            struct stat st {};
            ::stat((dir.bytes() + name).c_str(), &st);
            originals[st.st_ino] = {name, fileName(numbering.newNumber(i, files))};
        }
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, runTime.count() * 11 / 10)(random));
        const pid_t pid = start({"1", "m", "skip", dir.bytes()}, home.bytes());
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        wait(pid);
        const bool journalLeft = home.exists("vantor.journal");
        recoveredRuns += journalLeft ? 1 : 0;

        ASSERT_EQ(wait(start({"--recover"}, home.bytes())), 0) << "trial " << trial;
        EXPECT_FALSE(home.exists("vantor.journal")) << "trial " << trial;

        const std::vector<std::string> names = dir.names();
        ASSERT_EQ(names.size(), static_cast<std::size_t>(files)) << "trial " << trial;
        for (const std::string& name : names) {
            EXPECT_EQ(name.find("_tmp_out_"), std::string::npos) << "trial " << trial;
            struct stat st {};
            ::stat((dir.bytes() + name).c_str(), &st);
            const auto it = originals.find(st.st_ino);
            ASSERT_NE(it, originals.end()) << name;
            EXPECT_EQ(dir.read(name), it->second.oldName) << "content of " << name;
            EXPECT_TRUE(name == it->second.oldName || name == it->second.newName)
                << name << " was " << it->second.oldName << ", trial " << trial;
        }

        wait(start({"--undo"}, home.bytes()));
        for (const auto& [inode, original] : originals) {
            struct stat st {};
            ASSERT_EQ(::stat((dir.bytes() + original.oldName).c_str(), &st), 0)
                << original.oldName << " after the rollback, trial " << trial;
            EXPECT_EQ(st.st_ino, inode) << original.oldName;
        }
    }
    // The kills must have hit runs in the middle, not only before or after them.
    EXPECT_GT(recoveredRuns, 0);
    std::printf("%s: %d kills over %d files each; %d left a run to recover\n", numbering.name,
                trial, files, recoveredRuns);
}

// The undo itself killed at random moments: the next start finishes it, every file is under its
// old name, and the run is undone, so a further undo has nothing to do.
TEST_P(KillRecovery, EveryInterruptedUndoIsFinishedByTheNextStart) {
    const Numbering& numbering = GetParam();
    const int trials = envInt("VANTOR_KILL_TRIALS", 8);
    const int files = envInt("VANTOR_KILL_FILES", 2000);
    std::mt19937 random(static_cast<std::uint32_t>(envInt("VANTOR_KILL_SEED", 20261224) + 1));
    const std::string settings =
        "[Main]\r\nScriptVer=2.0\r\n\r\n[Script1]\r\nName=renumber\r\nline1=Counter123 [Name]: " +
        numbering.line(files) + "\r\n";
    const auto prepare = [&](TempFolder& home, TempFolder& dir, std::map<ino_t, std::string>* old) {
        home.write("Vantor.ini", settings);
        for (int i = 1; i <= files; ++i) {
            const std::string name = fileName(i);
            dir.write(name, name);
            struct stat st {};
            ::stat((dir.bytes() + name).c_str(), &st);
            if (old != nullptr) {
                (*old)[st.st_ino] = name;
            }
        }
        ASSERT_EQ(wait(start({"1", "m", "skip", dir.bytes()}, home.bytes())), 0);
    };

    std::chrono::microseconds undoTime{0};
    {
        TempFolder home;
        TempFolder dir;
        prepare(home, dir, nullptr);
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(wait(start({"--undo"}, home.bytes())), 0);
        undoTime = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - t0);
    }
    int finished = 0;
    int trial = 0;
    for (; trial < trials || (finished == 0 && trial < 3 * trials); ++trial) {
        TempFolder home;
        TempFolder dir;
        std::map<ino_t, std::string> old; // by inode
        prepare(home, dir, &old);
        std::map<std::string, ino_t> afterRun; // the names the run gave
        for (const std::string& name : dir.names()) {
            struct stat st {};
            ::stat((dir.bytes() + name).c_str(), &st);
            afterRun[name] = st.st_ino;
        }
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, undoTime.count() * 11 / 10)(random));
        const pid_t pid = start({"--undo"}, home.bytes());
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        wait(pid);
        const bool cut = home.exists("vantor.journal");
        finished += cut ? 1 : 0;
        if (cut) {
            ASSERT_EQ(wait(start({"--recover"}, home.bytes())), 0) << "trial " << trial;
            EXPECT_FALSE(home.exists("vantor.journal")) << "trial " << trial;
        }
        if (!home.exists("history/000001.undone")) {
            // Killed before anything moved: every file still has its new name, and the run is
            // still to be undone.
            for (const auto& [name, inode] : afterRun) {
                struct stat st {};
                ASSERT_EQ(::stat((dir.bytes() + name).c_str(), &st), 0) << name;
                EXPECT_EQ(st.st_ino, inode) << name << ", trial " << trial;
            }
            ASSERT_EQ(wait(start({"--undo"}, home.bytes())), 0) << "trial " << trial;
        }
        for (const auto& [inode, name] : old) {
            struct stat st {};
            ASSERT_EQ(::stat((dir.bytes() + name).c_str(), &st), 0)
                << name << " after the undo, trial " << trial;
            EXPECT_EQ(st.st_ino, inode) << name << ", trial " << trial;
        }
        EXPECT_EQ(dir.names().size(), static_cast<std::size_t>(files)) << "trial " << trial;
        // Nothing is left to undo, and a further undo moves nothing.
        EXPECT_EQ(wait(start({"--undo"}, home.bytes())), 3) << "trial " << trial;
    }
    EXPECT_GT(finished, 0);
    std::printf("%s: %d undos killed over %d files each; %d left one to finish\n", numbering.name,
                trial, files, finished);
}

INSTANTIATE_TEST_SUITE_P(Numberings, KillRecovery, testing::Values(kReversed, kShifted),
                         [](const testing::TestParamInfo<Numbering>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace vantor
