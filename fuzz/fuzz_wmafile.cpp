// The WMA reader on arbitrary file contents, through the file-system seam and from memory:
// both must give the same fields, an implausible stream leaves every field reset, and texts
// come trimmed and at most 250 characters long.

#include "FuzzSupport.h"
#include "metadata/TWMAfile.h"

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
    fuzz::InputFile file(input, U"song.wma");
    FileSystem& fs = file.fs;

    TWMAfile fromFile(fs);
    const bool ok = fromFile.Load(file.path);
    TWMAfile fromMemory(fs);
    check(fromMemory.loadFromMemory(input) == ok);
    const auto fields = [](const TWMAfile& w) {
        return std::make_tuple(w.Valid(), w.FileSize(), w.ChannelModeID(), w.SampleRate(),
                               w.Duration(), w.BitRate(), w.Title(), w.Artist(), w.Album(),
                               w.Track(), w.Year(), w.Genre(), w.Comment(), w.ChannelMode());
    };
    check(fields(fromFile) == fields(fromMemory));
    if (!fromFile.Valid()) {
        check(fromFile.FileSize() == 0 && fromFile.Title().empty() && fromFile.Track() == 0);
    } else {
        check(ok && (fromFile.ChannelModeID() == 1 || fromFile.ChannelModeID() == 2));
    }
    for (const Text* text : {&fromFile.Title(), &fromFile.Artist(), &fromFile.Album(),
                             &fromFile.Year(), &fromFile.Genre(), &fromFile.Comment()}) {
        check(trimmedText(*text, 250));
    }
    return 0;
}
