#pragma once
// Runs compiled script lines over a sequence of files the way a batch run does: one run state
// for all files, the folder step of the batch runner, a scripted prompter, and a file system
// in memory that counts its stat calls.

#include "engine/Interpreter.h"
#include "engine/ScriptCompiler.h"
#include "fixtures/ScriptedPrompter.h"
#include "platform/InMemoryFileSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantor::test {

class CountingFileSystem : public InMemoryFileSystem {
public:
    int stats = 0;
    int opens = 0;     // files opened for reading
    int pathReads = 0; // reads by path, not through an open file
    std::optional<FileInfo> stat(const Text& path) override {
        ++stats;
        return InMemoryFileSystem::stat(path);
    }
    std::unique_ptr<ReadableFile> openRead(const Text& path, FsResult* result) override {
        ++opens;
        return InMemoryFileSystem::openRead(path, result);
    }
    std::optional<std::string> readRange(const Text& path, std::uint64_t offset,
                                         std::size_t length) override {
        ++pathReads;
        return InMemoryFileSystem::readRange(path, offset, length);
    }
};

struct EngineFixture {
    MessageTable messages;
    ScriptedPrompter prompter;
    CountingFileSystem fs;
    RunState state;
    EngineEnvironment env{messages, prompter, fs, U"/nonexistent-data-folder/"_t, nullptr};
    Interpreter interpreter{state, env};
    Text sourceFolder = U"/nonexistent-source/";
    Text destFolder = U"/nonexistent-source/";
    bool preview = false;
    CompiledScript script;

    EngineFixture() {
        state.ResetRunState();
        state.folderNumber = 1;
        state.seedRandom(1);
    }

    // Compiles the script used by the following runs; the test fails on a compile error.
    void compile(const std::vector<Text>& lines) {
        script = CompileScript(lines, messages, prompter);
        EXPECT_TRUE(script.runnable()) << "script does not compile";
    }

    Text run(const Text& fileName) {
        return interpreter.RunScript(fileName, script.records, sourceFolder, destFolder, preview);
    }

    // The results for several files of one folder, in order; stops after a stop result.
    std::vector<Text> runAll(const std::vector<Text>& fileNames) {
        std::vector<Text> results;
        for (const Text& name : fileNames) {
            results.push_back(run(name));
            if (results.back() == kStopResult) {
                break;
            }
        }
        return results;
    }

    // What the batch runner does between folders.
    void nextFolder() {
        if (state.restartPerFolder) {
            state.counterValue = -1;
            state.counterLetters = U"-1";
        }
        ++state.folderNumber;
    }
};

inline std::string shown(const Text& text) {
    return toUtf8Lossless(text);
}

inline std::string shown(const std::vector<Text>& texts) {
    std::string out;
    for (const Text& t : texts) {
        out += "[" + toUtf8Lossless(t) + "]";
    }
    return out;
}

// One script line over one file name, and the name it must give; no message may appear.
struct LineCase {
    const char32_t* line;
    const char32_t* file;
    const char32_t* result;
};

inline void expectEach(std::initializer_list<LineCase> cases) {
    for (const auto& c : cases) {
        EngineFixture f;
        f.compile({c.line});
        EXPECT_EQ(f.run(c.file), c.result) << shown(c.line) << " on " << shown(c.file);
        EXPECT_TRUE(f.prompter.records.empty()) << shown(c.line);
    }
}

} // namespace vantor::test
