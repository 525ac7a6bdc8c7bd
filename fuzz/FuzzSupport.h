#pragma once
// What the fuzz targets share: the input as one file of a file system held in memory, read and
// written through the file-system seam the way a file on disk is; a prompter that never waits
// and records what it was told; and a check that ends the run when it fails.

#include "platform/InMemoryFileSystem.h"
#include "platform/Prompter.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Not inlined, so that the stack of a failure names the line of the check that failed.
[[gnu::noinline]] inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The fuzzer's bytes as a string.
inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Whether a text comes back unchanged through its file-name bytes. Texts made by decoding bytes
// always do; a text pieced together from decoded parts may not (two raw bytes that meet can
// form a UTF-8 sequence).
inline bool survivesBytes(TextView text) {
    return fromUtf8Lossless(toUtf8Lossless(text)) == text;
}

// Answers every question the way that changes nothing, types "typed" into input boxes, offers
// `openFile` and `saveFile` to the file choosers, and keeps every message it is shown.
class SilentPrompter : public Prompter {
public:
    std::optional<Text> openFile;
    std::optional<Text> saveFile;
    std::vector<Text> messages;

    void message(MessageKind, const Text& text) override { messages.push_back(text); }
    Confirmed ask(MessageKind, const Text&, QuestionButtons) override { return false; }
    std::optional<Text> input(const Text&, const Text&, const Text&) override {
        return Text(U"typed");
    }
    ConflictAnswer askConflict(const Text&) override { return ConflictAnswer::Keep; }
    std::optional<Text> chooseFolder(const Text&, const Text&) override { return std::nullopt; }
    std::optional<Text> chooseOpenFile(const Text&) override { return openFile; }
    std::optional<Text> chooseSaveFile(const Text&) override { return saveFile; }
    KeyState keyState() override { return {}; }
    void pump() override {}
};

} // namespace vantor::fuzz
