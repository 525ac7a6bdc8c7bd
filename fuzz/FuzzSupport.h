#pragma once
// What the fuzz targets of the file readers share: the input as one file of a file system held
// in memory, read and written through the file-system seam the way a file on disk is, and a
// check that ends the run when it fails.

#include "platform/InMemoryFileSystem.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace vantor::fuzz {

class InputFile {
public:
    InputFile(std::string_view bytes, Text filePath) : path(std::move(filePath)) {
        fs.putFile(path, bytes);
    }

    InMemoryFileSystem fs;
    const Text path;

    // The file's bytes as they are now.
    std::string content() { return fs.readFile(path).value_or(std::string()); }
};

inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace vantor::fuzz
