#pragma once
// Runs script lines over one file name at a time: the engine fixture with the script given
// together with the name.

#include "EngineFixture.h"

namespace vantor::test {

struct ScriptFixture : EngineFixture {
    // Compiles the lines (the test fails on a compile error) and runs them over one name.
    Text run(const std::vector<Text>& lines, const Text& fileName) {
        compile(lines);
        return EngineFixture::run(fileName);
    }
    Text run(const Text& line, const Text& fileName) {
        return run(std::vector<Text>{line}, fileName);
    }
};

// Text as UTF-8 for readable failure output.
inline std::string u8(const Text& text) {
    return shown(text);
}

} // namespace vantor::test
