#pragma once
// A batch run over real temporary folders with a scripted prompter.

#include "batch/BatchRun.h"
#include "batch/Rollback.h"
#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

namespace vantor::test {

// Records what the run shows on its progress bar.
class RecordingProgress : public ProgressSink {
public:
    void show(int value) override {
        shown = true;
        maximum = value;
    }
    void setMaximum(int value) override { maximum = value; }
    void setPosition(int value) override { position = value; }
    void hide() override { shown = false; }
    bool shown = false;
    int maximum = 0;
    int position = 0;
};

struct BatchFixture {
    TempFolder dir;  // the files
    TempFolder data; // data folder with the undo log
    Session session;
    ScriptedPrompter prompter;
    RecordingProgress progress;
    PosixFileSystem realFs;
    FileSystem* fs = &realFs;
    RunSettings settings;

    BatchFixture() {
        settings.dir1 = dir.path();
        session.sort.mode = 0;
    }

    Text logPath() const { return data.path() + U"vantor.log"; }
    std::string log() const { return data.read("vantor.log"); }

    RunEnvironment environment() {
        return RunEnvironment{prompter,    *fs,       progress,
                              data.path(), logPath(), SortContext{*fs, {}}};
    }

    RunOutcome run(const std::vector<Text>& script) {
        session.script.lines = script;
        RunEnvironment env = environment();
        return RunBatch(session, settings, env);
    }

    RollbackOutcome rollback() { return RollBackRun(session, prompter, progress, *fs, logPath()); }

    Text path(const std::string& relative) const { return dir.path() + fromUtf8Lossless(relative); }
};

} // namespace vantor::test
