// A writer process killed at any moment leaves the settings file complete: the old version or the
// new one, never a mix or a truncated file.

#include "storage/TIniFile32.h"

#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace vantor {
namespace {

constexpr int kKeys = 200;

// A crash is about the disk: the files are real.
PosixFileSystem disk;

Text keyName(int i) {
    return U"key" + toText(i);
}

// Every key holds the same version number, and Version names it.
void writeVersion(const Text& path, int version) {
    TIniFile32 ini(path, disk);
    ini.AutoSave = false;
    for (int i = 1; i <= kKeys; ++i) {
        ini.WriteString(U"Main", keyName(i), U"value " + toText(version));
    }
    ini.WriteInteger(U"Main", U"Version", version);
    ini.UpdateFile();
}

// The version the file holds; fails the test when the file is not one complete version.
int checkComplete(const test::TempFolder& folder, const Text& path) {
    const std::string bytes = folder.read("Vantor.ini");
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    TIniFile32 ini(path, disk);
    ini.setWriteBack(false);
    const int version = ini.ReadInteger(U"Main", U"Version", -1);
    EXPECT_GE(version, 0) << bytes.substr(bytes.size() > 80 ? bytes.size() - 80 : 0);
    const Text expected = U"value " + toText(version);
    int matching = 0;
    for (int i = 1; i <= kKeys; ++i) {
        matching += ini.ReadString(U"Main", keyName(i), {}) == expected ? 1 : 0;
    }
    EXPECT_EQ(matching, kKeys) << "version " << version;
    EXPECT_EQ(ini.ReadSection(U"Main").size(), static_cast<std::size_t>(kKeys + 1));
    return version;
}

TEST(TIniFile32Crash, AKilledWriterLeavesTheOldOrTheNewFile) {
    test::TempFolder folder;
    const Text path = folder.path() + U"Vantor.ini";
    // Kill times are spread over about three writes, however long one takes on this machine.
    const auto start = std::chrono::steady_clock::now();
    writeVersion(path, 0);
    const auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
    const long spread = std::max(3 * static_cast<long>(oneWrite), 3000L);

    // A kill between the temporary file's creation and the rename leaves that file behind: the
    // rounds go on until several kills have hit that window.
    const auto leftovers = [&folder] {
        std::size_t n = 0;
        for (const std::string& name : folder.names()) {
            n += name.rfind("Vantor.ini.", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    std::set<int> seen;
    int rounds = 0;
    for (; rounds < 600 && (leftovers() < 5 || rounds < 40 || seen.size() < 10); ++rounds) {
        const int round = rounds;
        const int before = checkComplete(folder, path);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                for (int version = before + 1;; ++version) {
                    writeVersion(path, version);
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        ::usleep(static_cast<useconds_t>(500 + (round * 7919L) % spread));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        const int after = checkComplete(folder, path);
        EXPECT_GE(after, before);
        seen.insert(after);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    // The writers got somewhere (many versions seen), and some were killed in mid-write.
    EXPECT_GE(seen.size(), 10u);
    EXPECT_GE(leftovers(), 5u) << rounds << " rounds";
    std::cout << rounds << " kills, " << leftovers() << " in mid-write, " << seen.size()
              << " versions seen\n";
}

} // namespace
} // namespace vantor
