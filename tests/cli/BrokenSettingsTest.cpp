// A settings file that cannot be used, met by the automatic mode: the file and the reason are
// named, nothing is renamed, and the file is left as it is.

#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;

struct BrokenSettings : ::testing::Test {
    TempFolder home;
    TempFolder dir;
    void SetUp() override { dir.write("a.txt", "a"); }

    std::string settingsPath() const { return "\"" + home.bytes() + "Vantor.ini\""; }

    // Runs script 1 over the folder; the run must not take place, with exactly this message.
    // Without LANGUAGE the C.UTF-8 locale gives English: the shipped English.lng, and the
    // system's texts of errors in English.
    void expectRefused(const std::string& message) {
        const test::ProcessResult r = test::runProgram({"1", "m", "skip", dir.bytes()},
                                                       home.bytes(), {{"LANGUAGE", std::nullopt}});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.err, "vantor: " + message + "\n");
        EXPECT_EQ(dir.names(), (Names{"a.txt"}));
    }
};

TEST_F(BrokenSettings, AFolderInPlaceOfTheSettingsFile) {
    home.write("Vantor.ini/Script1", "[Script1]\r\nline1=RegUp      [Name]: \r\n");
    expectRefused("Cannot read the settings file " + settingsPath() + ": Is a directory");
    EXPECT_EQ(home.names("Vantor.ini"), (Names{"Script1"}));
}

TEST_F(BrokenSettings, ASettingsFileWithoutReadPermission) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads a file without read permission; the storage test "
                        "holds this case through the file system in memory";
    }
    home.write("Vantor.ini", "[Script1]\r\nName=up\r\nline1=RegUp      [Name]: \r\n");
    ASSERT_EQ(::chmod((home.bytes() + "Vantor.ini").c_str(), 0200), 0);
    expectRefused("Cannot read the settings file " + settingsPath() + ": Permission denied");
}

TEST_F(BrokenSettings, BinaryGarbageInPlaceOfTheSettingsFile) {
    // A picture saved under the name: its header holds zero bytes.
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20);
    home.write("Vantor.ini", png);
    expectRefused("The settings file " + settingsPath() +
                  " is not a text file: it holds a zero byte (at offset 8)");
    EXPECT_EQ(home.read("Vantor.ini"), png);
}

} // namespace
} // namespace vantor
