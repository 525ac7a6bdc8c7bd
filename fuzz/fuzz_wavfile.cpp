// The WAV reader on arbitrary file contents, through the file-system seam and from memory: both
// must give the same fields, and a valid header never ends after the file it describes.

#include "FuzzSupport.h"
#include "metadata/TWAVfile.h"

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
    fuzz::InputFile file(input, U"song.wav");
    FileSystem& fs = file.fs;

    TWAVfile fromFile(fs);
    const bool ok = fromFile.Load(file.path);
    TWAVfile fromMemory(fs);
    check(fromMemory.loadFromMemory(input) == ok);
    const auto fields = [](const TWAVfile& w) {
        return std::make_tuple(w.Valid(), w.FormatID(), w.ChannelNumber(), w.SampleRate(),
                               w.BytesPerSecond(), w.BlockAlign(), w.BitsPerSample(),
                               w.SampleNumber(), w.HeaderSize(), w.FileSize(), w.Format(),
                               w.ChannelMode(), w.Duration());
    };
    check(fields(fromFile) == fields(fromMemory));
    check(ok == (size >= TWAVfile::kHeaderSize));
    if (fromFile.Valid()) {
        check(fromFile.HeaderSize() <= fromFile.FileSize() && fromFile.Duration() >= 0.0);
    } else {
        check(fromFile.SampleRate() == 0 && fromFile.Duration() == 0.0);
    }
    return 0;
}
