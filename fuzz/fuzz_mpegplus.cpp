// The Musepack reader on arbitrary file contents, through the file-system seam and from memory:
// both must give the same fields, only the known stream versions are valid, and reading the
// bit rate changes nothing.

#include "metadata/TMPEGplus.h"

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


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    MemoryFile fs;
    fs.content = input;

    TMPEGplus fromFile(fs);
    const bool ok = fromFile.Load(U"song.mpc");
    TMPEGplus fromMemory;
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
