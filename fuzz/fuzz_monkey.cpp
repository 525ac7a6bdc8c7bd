// The Monkey's Audio reader on arbitrary file contents, through the file-system seam and from
// memory: both must give the same fields, a failed load resets everything, and an invalid
// header gives no values.

#include "metadata/TMonkey.h"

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

    TMonkey fromFile(fs);
    const bool ok = fromFile.Load(U"song.ape");
    TMonkey fromMemory;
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
