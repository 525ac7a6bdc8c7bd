#pragma once
// Runs script lines over one file that lies in a fresh folder (in memory) the way a batch run
// has it on disk: under the temporary prefix, or in preview under its own name.

#include "EngineFixture.h"
#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantor::test {

struct FileRun {
    EngineFixture f;
    MemoryFolder dir{f.fs, U"/home/user/music/"};

    FileRun() {
        f.sourceFolder = dir.path();
        f.destFolder = dir.path();
    }

    // The file's name on disk while the script runs over `name`.
    std::string diskName(const Text& name) const {
        return (f.preview ? std::string() : std::string("_tmp_out_")) + toUtf8Lossless(name);
    }
    Text diskPath(const Text& name) const { return dir.path() + fromUtf8Lossless(diskName(name)); }
    void put(const Text& name, const std::string& content) const {
        dir.write(diskName(name), content);
    }
    std::string content(const Text& name) const { return dir.read(diskName(name)); }

    Text run(const std::vector<Text>& lines, const Text& name) {
        f.compile(lines);
        return f.run(name);
    }
    // Puts the file on disk, then runs the lines over its name.
    Text run(const std::vector<Text>& lines, const Text& name, const std::string& content) {
        put(name, content);
        return run(lines, name);
    }
    Text variable(TextView name) const { return f.state.GetVariable(name, U"<unset>"); }
};

// A file of tests/fixtures/audio.
inline std::string audioFixture(std::string_view name) {
    const std::string here = __FILE__;
    const Text path = fromUtf8Lossless(here.substr(0, here.rfind('/')) + "/../fixtures/audio/" +
                                       std::string(name));
    auto bytes = PosixFileSystem::instance().readFile(path);
    EXPECT_TRUE(bytes.has_value()) << "missing fixture " << name;
    return bytes.value_or(std::string());
}

// An ID3v1 block; a track other than 0 makes it version 1.1.
struct Id3v1Fields {
    std::string title = {};
    std::string artist = {};
    std::string album = {};
    std::string year = {};
    std::string comment = {};
    int track = 0;
    int genre = 255;
};

inline std::string id3v1(const Id3v1Fields& v) {
    auto field = [](const std::string& text, std::size_t width) {
        std::string out = text.substr(0, width);
        out.resize(width, '\0');
        return out;
    };
    std::string block = "TAG" + field(v.title, 30) + field(v.artist, 30) + field(v.album, 30) +
                        field(v.year, 4) + field(v.comment, 30) + bytes({v.genre});
    if (v.track != 0) {
        block[125] = '\0';
        block[126] = static_cast<char>(v.track);
    }
    return block;
}

// A version 2.3 text frame in encoding 0.
inline std::string textFrame(std::string_view id, std::string_view text) {
    return frame23(id, std::string(1, '\0') + std::string(text));
}

} // namespace vantor::test
