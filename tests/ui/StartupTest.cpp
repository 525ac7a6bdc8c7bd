#include "ui/Display.h"

#include "fixtures/ScopedEnvironment.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace vantor {
namespace {

using test::TempFolder;

TEST(Display, ProblemNamedUnlessAPlatformWithoutDisplayOrAReachableDisplayIsThere) {
    test::ScopedEnvironment env;
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool usable;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"offscreen", nullptr, nullptr, true},
        {"minimal", nullptr, nullptr, true},
        {"xcb", nullptr, nullptr, false},
        {nullptr, ":4711", nullptr, false}, // no server there
        {nullptr, "not a display", nullptr, false},
        {nullptr, nullptr, "wayland-4711", false}, // no socket there
        {"wayland", ":4711", nullptr, false},
    };
    for (const Case& c : cases) {
        env.set("QT_QPA_PLATFORM", c.platform);
        env.set("DISPLAY", c.display);
        env.set("WAYLAND_DISPLAY", c.wayland);
        env.set("XDG_RUNTIME_DIR", "/nonexistent");
        const std::string problem = displayProblem();
        EXPECT_EQ(problem.empty(), c.usable)
            << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-") << " "
            << (c.wayland ? c.wayland : "-") << ": " << problem;
    }
}

struct Result {
    int exitCode = -1;
    bool signalled = false;
    std::string output;
};

Result runWithout(const std::string& arguments, const std::string& extraEnv = {}) {
    TempFolder home;
    const std::string program = VANTOR_PROGRAM;
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VANTOR_HOME='" + home.bytes() + "' " +
        extraEnv + " '" + program + "' " + arguments + " 2>&1";
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return r;
    }
    std::array<char, 512> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        r.output.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    r.signalled = WIFSIGNALED(status);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Startup, WithoutADisplayTheWindowSaysSoAndExitsWithOne) {
    for (const std::string& arguments : {std::string(), std::string("/tmp"), std::string("'/?'")}) {
        const Result r = runWithout(arguments);
        EXPECT_FALSE(r.signalled) << arguments;
        EXPECT_EQ(r.exitCode, 1) << arguments << ": " << r.output;
        EXPECT_NE(r.output.find("vantor: no display to open the window on"), std::string::npos)
            << r.output;
    }
    const Result unreachable = runWithout("", "DISPLAY=:4711");
    EXPECT_EQ(unreachable.exitCode, 1) << unreachable.output;
    EXPECT_NE(unreachable.output.find("cannot reach the display"), std::string::npos)
        << unreachable.output;
    // The automatic mode needs no display.
    EXPECT_EQ(runWithout("--version").exitCode, 0);
}

} // namespace
} // namespace vantor
