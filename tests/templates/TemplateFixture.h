#pragma once
// An expansion context for one file, with a run state and the real file system, and the time
// zone pinned so that expected local times are literals.

#include "fixtures/ScopedEnvironment.h"
#include "templates/ExpandTemplate.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor::test {

struct TemplateFixture {
    ScopedEnvironment environment{{"TZ", "UTC"}};
    Text working = U"Holiday";
    Text saved;
    Text extension = U"jpg";
    Text folder = U"/photos/summer/";
    Text initialName = U"Holiday.jpg";
    Text prefix;
    std::array<Text, 4> params;
    bool digits = true;
    RunState state;
    PosixFileSystem fs;

    TemplateFixture() {
        state.folderNumber = 12;
        state.seedRandom(1);
    }

    Text expand(TextView templateText) {
        ExpansionContext context;
        context.workingText = working;
        context.savedName = saved;
        context.extension = extension;
        context.sourceFolder = folder;
        context.initialFileName = initialName;
        context.tempPrefix = prefix;
        context.operatorParams = &params;
        context.counterDigits = digits;
        context.state = &state;
        context.fs = &fs;
        return ExpandTemplate(templateText, context);
    }
};

inline std::string u8(const Text& text) {
    return toUtf8Lossless(text);
}

} // namespace vantor::test
