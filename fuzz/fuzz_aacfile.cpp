// The AAC reader on arbitrary file contents, through the file-system seam and from memory:
// both must give the same fields, and whatever is read stays inside its tables.

#include "metadata/TAACfile.h"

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

    TAACfile fromFile(fs);
    const bool ok = fromFile.Load(U"song.aac");
    TAACfile fromMemory;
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
