// The Monkey's Audio reader on arbitrary file contents, through the file-system seam and from
// memory: both must give the same fields, a failed load resets everything, and an invalid
// header gives no values.

#include "FuzzSupport.h"
#include "metadata/TMonkey.h"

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
    fuzz::InputFile file(input, U"song.ape");
    FileSystem& fs = file.fs;

    TMonkey fromFile(fs);
    const bool ok = fromFile.Load(file.path);
    TMonkey fromMemory(fs);
    check(fromMemory.loadFromMemory(input) == ok);
    const auto fields = [](const TMonkey& m) {
        const auto& h = m.header();
        return std::make_tuple(m.FileSize(), h.id, h.version, h.compressionLevel, h.flags,
                               h.channels, h.sampleRate, h.frames, h.finalFrameSamples, h.peakLevel,
                               h.seekElements, m.ID3v1().Exists(), m.ID3v2().Size(),
                               m.APEtag().Size(), m.Valid(), m.Bits(), m.ChannelMode(), m.Peak(),
                               m.Samples(), m.Duration(), m.Ratio());
    };
    check(fields(fromFile) == fields(fromMemory));
    if (!ok) {
        check(fromFile.FileSize() == 0 && !fromFile.Valid() && !fromFile.ID3v1().Exists());
    }
    if (!fromFile.Valid()) {
        check(fromFile.Bits() == 0 && fromFile.Samples() == 0 && fromFile.Ratio() == 0.0);
    } else {
        const int bits = fromFile.Bits();
        check(bits == 8 || bits == 16 || bits == 24);
    }
    return 0;
}
