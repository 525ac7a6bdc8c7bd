// The AAC reader on arbitrary file contents, through the file-system seam and from memory:
// both must give the same fields, and whatever is read stays inside its tables.

#include "FuzzSupport.h"
#include "metadata/TAACfile.h"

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
    fuzz::InputFile file(input, U"song.aac");
    FileSystem& fs = file.fs;

    TAACfile fromFile(fs);
    const bool ok = fromFile.Load(file.path);
    TAACfile fromMemory(fs);
    check(fromMemory.loadFromMemory(input) == ok);
    const auto fields = [](const TAACfile& a) {
        return std::make_tuple(a.FileSize(), a.HeaderTypeID(), a.MPEGVersionID(), a.ProfileID(),
                               a.Channels(), a.SampleRate(), a.BitRate(), a.BitRateTypeID(),
                               a.ID3v1().Title(), a.ID3v2().Size(), a.Duration(), a.Valid(),
                               a.Profile(), a.BitRateType(), a.HeaderType(), a.MPEGVersion());
    };
    check(fields(fromFile) == fields(fromMemory));
    check(ok == (size >= 128));
    check(fromFile.HeaderTypeID() <= 2 && fromFile.MPEGVersionID() <= 2 &&
          fromFile.ProfileID() <= 4 && fromFile.BitRateTypeID() <= 2);
    check(fromFile.SampleRate() == 0 ||
          (fromFile.SampleRate() >= 8000 && fromFile.SampleRate() <= 96000));
    return 0;
}
