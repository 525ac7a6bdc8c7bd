#pragma once
// Runs the program of this build as a separate process, the way a shell script calls it.

#include "fixtures/TempFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vantor::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The program of this build: VANTOR_TEST_BIN (set by CTest), else two folders above this test.
inline std::string programPath() {
    if (const char* bin = std::getenv("VANTOR_TEST_BIN")) {
        return std::string(bin) + "/vantor";
    }
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
    for (int up = 0; up < 3; ++up) {
        path = path.substr(0, path.find_last_of('/'));
    }
    return path + "/vantor";
}

// Starts the program with VANTOR_HOME set to `home`, no display and the C.UTF-8 locale; its
// output goes to the given files ("/dev/null" when empty). Returns the process id.
inline pid_t startProgram(const std::vector<std::string>& args, const std::string& home,
                          const std::string& outPath = {}, const std::string& errPath = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.empty() ? "/dev/null" : outPath.c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.empty() ? "/dev/null" : errPath.c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::setenv("VANTOR_HOME", home.c_str(), 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        std::string exe = programPath();
        std::vector<std::string> copies = args;
        std::vector<char*> argv{exe.data()};
        for (auto& a : copies) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

inline int waitProgram(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the program to its end and collects its output.
inline ProcessResult runProgram(const std::vector<std::string>& args, const std::string& home) {
    TempFolder io;
    const pid_t pid = startProgram(args, home, io.bytes() + "out", io.bytes() + "err");
    ProcessResult r;
    r.exitCode = waitProgram(pid);
    r.out = io.read("out");
    r.err = io.read("err");
    return r;
}

} // namespace vantor::test
