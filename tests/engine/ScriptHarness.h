#pragma once
// Runs script lines over file names the way a batch run does, with a scripted prompter.

#include "engine/Interpreter.h"
#include "engine/ScriptCompiler.h"
#include "fixtures/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantor::test {

struct ScriptHarness {
    MessageTable messages;
    ScriptedPrompter prompter;
    PosixFileSystem fs;
    RunState state;
    EngineEnvironment env{messages, prompter, fs, U"/nonexistent-data-folder/"_t, nullptr};
    Interpreter interpreter{state, env};
    Text sourceFolder = U"/nonexistent-source/";
    Text destFolder = U"/nonexistent-source/";
    bool preview = false;

    // Compiles the lines (the test fails on a compile error) and runs them over one name.
    Text run(const std::vector<Text>& lines, const Text& fileName) {
        const CompiledScript script = CompileScript(lines, messages, prompter);
        EXPECT_TRUE(script.runnable()) << "script does not compile";
        return interpreter.RunScript(fileName, script.records, sourceFolder, destFolder, preview);
    }

    // The same with one line.
    Text run(const Text& line, const Text& fileName) { return run(std::vector<Text>{line}, fileName); }
};

// Text as UTF-8 for readable failure output.
inline std::string u8(const Text& text) { return toUtf8Lossless(text); }

} // namespace vantor::test
