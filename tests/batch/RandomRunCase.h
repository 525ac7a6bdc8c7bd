#pragma once
// Random runs for the differential test: folders of names with shared prefixes, case variants,
// names that other files get as new names, names outside the masks and subfolders, and scripts
// built from renumbering forward, backward and by one, swaps, case changes, name-exists, names
// that collide, a stop, with the answers "keep" and "overwrite" (also for all), moved in place
// or into a target folder, or copied.

#include "batch/BatchRun.h"
#include "platform/InMemoryFileSystem.h"
#include "platform/Prompter.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vantor::test {

struct RandomRunCase {
    // Files (path -> content) and folders (a path ending in "/") to make, in order.
    std::vector<std::pair<Text, std::string>> entries;
    RunSettings settings;
    std::vector<Text> script;
    int sortMode = 0;
    bool autoMode = false;
    bool overwriteAll = false;
    std::vector<ConflictAnswer> answers;     // for the conflict question, in order
    std::vector<std::optional<Text>> inputs; // for the input box (nullopt: cancelled)
    // The folders whose contents the test compares (every folder of the case).
    std::vector<Text> folders;

    // Makes the entries in a file system.
    void build(InMemoryFileSystem& fs) const;
    // What the case is, for a failure message.
    std::string describe() const;
};

// The case of a seed.
RandomRunCase MakeRandomRunCase(std::uint32_t seed);

} // namespace vantor::test
