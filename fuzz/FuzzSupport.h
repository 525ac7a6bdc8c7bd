#pragma once
// What the fuzz targets of the file readers share: one file, in memory, read through the
// file-system seam the way a file on disk is, and a check that ends the run when it fails.

#include "platform/FileSystem.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace vantor::fuzz {

class MemoryFile : public PosixFileSystem {
public:
    std::string content;

    std::optional<FileInfo> stat(const Text&) override {
        FileInfo info;
        info.size = content.size();
        return info;
    }
    std::optional<std::uint64_t> fileSize(const Text&) override { return content.size(); }
    std::optional<std::string> readRange(const Text&, std::uint64_t offset,
                                         std::size_t length) override {
        return offset >= content.size() ? std::string() : content.substr(offset, length);
    }
};

inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace vantor::fuzz
