// The TwinVQ reader on arbitrary file contents, through the file-system seam and from memory:
// both must give the same fields, and texts come trimmed and cut to the 250-byte chunk buffer.

#include "metadata/TTwinVQ.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

using namespace vantor;

// One file, in memory, read through the file-system seam the way a file on disk is.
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

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// No character of code 32 or below at either end, and at most `limit` characters.
bool trimmedText(const Text& text, std::size_t limit) {
    return text.size() <= limit && (text.empty() || (text.front() > 32 && text.back() > 32));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    MemoryFile fs;
    fs.content = input;

    TTwinVQ fromFile(fs);
    const bool ok = fromFile.Load(U"song.vqf");
    TTwinVQ fromMemory;
    check(fromMemory.loadFromMemory(input) == ok);
    const auto fields = [](const TTwinVQ& t) {
        return std::make_tuple(t.Valid(), t.ChannelModeID(), t.BitRate(), t.SampleRate(),
                               t.FileSize(), t.Duration(), t.Title(), t.Comment(), t.Author(),
                               t.Copyright(), t.OrigName(), t.Album(), t.ChannelMode());
    };
    check(fields(fromFile) == fields(fromMemory));
    check(ok == (size >= TTwinVQ::kHeaderSize));
    check(fromFile.Valid() == (ok && input.compare(0, 4, "TWIN") == 0));
    for (const Text* text : {&fromFile.Title(), &fromFile.Comment(), &fromFile.Author(),
                             &fromFile.Copyright(), &fromFile.OrigName(), &fromFile.Album()}) {
        check(trimmedText(*text, TTwinVQ::kChunkBufferSize));
    }
    return 0;
}
