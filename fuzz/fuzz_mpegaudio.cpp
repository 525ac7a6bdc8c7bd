// The MPEG audio reader on arbitrary file contents, through the file-system seam and from
// memory: both must give the same frame, VBR header and tags; without a frame everything is
// reset, and a found frame lies where the search looks.

#include "FuzzSupport.h"
#include "metadata/TMPEGaudio.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

using namespace vantor;
using fuzz::check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::InputFile file(input, U"song.mpa");
    FileSystem& fs = file.fs;

    TMPEGaudio fromFile(fs);
    const bool ok = fromFile.Load(file.path);
    TMPEGaudio fromMemory(fs);
    check(fromMemory.loadFromMemory(input) == ok);
    const auto fields = [](const TMPEGaudio& m) {
        const auto& f = m.FrameHeader();
        const auto& v = m.VBRHeader();
        return std::make_tuple(m.FileLength(), f.Found, f.position, f.size, f.data, v.Found, v.id,
                               v.frames, v.bytes, m.ID3v1().Exists(), m.ID3v1().Title(),
                               m.ID3v2().Size(), m.ID3v2().Title(), m.BitRate(), m.Duration(),
                               m.SampleRate(), m.Valid());
    };
    check(fields(fromFile) == fields(fromMemory));
    const auto& frame = fromFile.FrameHeader();
    if (!frame.Found) {
        check(fromFile.FileLength() == 0 && !fromFile.Valid() && !fromFile.ID3v1().Exists() &&
              !fromFile.ID3v2().Exists() && fromFile.Duration() == 0.0);
    } else {
        check(frame.position <= 1729 && frame.data[0] == 0xFF && fromFile.SampleRate() > 0);
    }
    return 0;
}
