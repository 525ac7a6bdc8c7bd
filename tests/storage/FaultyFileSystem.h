#pragma once
// The real file system with faults on request: writes can be made to fail from the Nth one on,
// reads can be made to fail, and writes are counted.

#include "platform/FileSystem.h"

#include <cerrno>

namespace vantor::test {

class FaultyFileSystem : public PosixFileSystem {
public:
    int writes = 0;         // writeFileAtomic calls so far (also failed ones)
    int failWritesFrom = 0; // 0: never; N: the Nth write and every later one fail
    int writeError = ENOSPC;
    bool failReads = false;

    std::optional<std::string> readFile(const Text& path) override {
        if (failReads) {
            return std::nullopt;
        }
        return PosixFileSystem::readFile(path);
    }
    FsResult writeFileAtomic(const Text& path, std::string_view bytes) override {
        ++writes;
        if (failWritesFrom > 0 && writes >= failWritesFrom) {
            return FsResult{writeError};
        }
        return PosixFileSystem::writeFileAtomic(path, bytes);
    }
};

} // namespace vantor::test
