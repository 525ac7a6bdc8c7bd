// The Musepack reader on arbitrary file contents, through the file-system seam and from memory:
// both must give the same fields, only the known stream versions are valid, and reading the
// bit rate changes nothing.

#include "FuzzSupport.h"
#include "metadata/TMPEGplus.h"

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
    fuzz::InputFile file(input, U"song.mpc");
    FileSystem& fs = file.fs;

    TMPEGplus fromFile(fs);
    const bool ok = fromFile.Load(file.path);
    TMPEGplus fromMemory(fs);
    check(fromMemory.loadFromMemory(input) == ok);
    const auto fields = [](const TMPEGplus& m) {
        return std::make_tuple(m.Valid(), m.ChannelModeID(), m.FileSize(), m.FrameCount(),
                               m.StoredBitRate(), m.StreamVersion(), m.ProfileID(),
                               m.ID3v1().Exists(), m.ID3v2().Size(), m.APEtag().Size(),
                               m.APEtag().Title(), m.BitRate(), m.Duration(), m.Profile(),
                               m.ChannelMode());
    };
    const auto before = fields(fromFile);
    check(before == fields(fromMemory));
    check(fields(fromFile) == before);
    const int version = fromFile.StreamVersion();
    check(version == 0 || (version >= 4 && version <= 7));
    check(fromFile.Valid() == (version != 0));
    check(!fromFile.Valid() || ok);
    return 0;
}
