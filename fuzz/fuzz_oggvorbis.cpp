// The Ogg Vorbis reader on arbitrary file contents, through the file-system seam and from
// memory: both must give the same fields, a failed load leaves everything reset, and texts are
// cut to the 250-byte comment buffer.

#include "FuzzSupport.h"
#include "metadata/TOggVorbis.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

using namespace vantor;
using fuzz::check;

// At most `limit` characters. (The bytes are trimmed before they are decoded, so a broken or
// overlong UTF-8 sequence may leave a blank or a control character at an end.)
bool shortText(const Text& text, std::size_t limit) {
    return text.size() <= limit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::InputFile file(input, U"song.ogg");
    FileSystem& fs = file.fs;

    TOggVorbis fromFile(fs);
    const bool ok = fromFile.Load(file.path);
    TOggVorbis fromMemory(fs);
    check(fromMemory.loadFromMemory(input) == ok);
    const auto fields = [](const TOggVorbis& o) {
        return std::make_tuple(o.FileSize(), o.ChannelModeID(), o.SampleRate(), o.BitRateNominal(),
                               o.Samples(), o.ID3v2Size(), o.Title(), o.Artist(), o.Album(),
                               o.Track(), o.Date(), o.Genre(), o.Comment(), o.Vendor(),
                               o.Duration(), o.BitRate(), o.Valid(), o.ChannelMode());
    };
    check(fields(fromFile) == fields(fromMemory));
    if (!ok) {
        check(fromFile.FileSize() == 0 && fromFile.Title().empty() && fromFile.Vendor().empty() &&
              !fromFile.Valid());
    }
    check(fromFile.Track() <= 255);
    for (const Text* text :
         {&fromFile.Title(), &fromFile.Artist(), &fromFile.Album(), &fromFile.Date(),
          &fromFile.Genre(), &fromFile.Comment(), &fromFile.Vendor()}) {
        check(shortText(*text, 250));
    }
    return 0;
}
