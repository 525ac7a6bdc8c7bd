// The TwinVQ reader on arbitrary file contents, through the file-system seam and from memory:
// both must give the same fields, and texts come trimmed and cut to the 250-byte chunk buffer.

#include "FuzzSupport.h"
#include "metadata/TTwinVQ.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

using namespace vantor;
using fuzz::check;

// No character of code 32 or below at either end, and at most `limit` characters.
bool trimmedText(const Text& text, std::size_t limit) {
    return text.size() <= limit && (text.empty() || (text.front() > 32 && text.back() > 32));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::InputFile file(input, U"song.vqf");
    FileSystem& fs = file.fs;

    TTwinVQ fromFile(fs);
    const bool ok = fromFile.Load(file.path);
    TTwinVQ fromMemory(fs);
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
