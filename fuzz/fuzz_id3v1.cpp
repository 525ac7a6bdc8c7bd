// The ID3v1 tag on arbitrary file contents: load, save the loaded fields back, load again,
// remove. Checks that the bytes before the tag never change, that a saved tag reads back to the
// fields it was built from, and that removing leaves exactly the untagged file.

#include "FuzzSupport.h"
#include "metadata/TID3v1.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace vantor;
using fuzz::check;

// One file, in memory, with the calls the tag writer uses.
class MemoryFile : public fuzz::MemoryFile {
public:
    FsResult writeRange(const Text&, std::uint64_t offset, std::string_view bytes) override {
        if (offset > content.size()) {
            return FsResult{EINVAL};
        }
        if (offset + bytes.size() > content.size()) {
            content.resize(offset + bytes.size());
        }
        content.replace(offset, bytes.size(), bytes);
        return FsResult::ok();
    }
    FsResult truncate(const Text&, std::uint64_t size) override {
        content.resize(size);
        return FsResult::ok();
    }
    FsResult makeOwnerWritable(const Text&) override { return FsResult::ok(); }
};

bool sameFields(const TID3v1& a, const TID3v1& b) {
    return a.Title() == b.Title() && a.Artist() == b.Artist() && a.Album() == b.Album() &&
           a.Year() == b.Year() && a.Comment() == b.Comment() && a.Track() == b.Track() &&
           a.GenreID() == b.GenreID() && a.Genre() == b.Genre();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const Text path = U"song.mp3";
    MemoryFile fs;
    fs.content = input;

    TID3v1 loaded(fs);
    const bool ok = loaded.Load(path);
    check(ok == (size >= TID3v1::kBlockSize));
    TID3v1 fromMemory;
    check(fromMemory.loadFromMemory(input) == ok && sameFields(fromMemory, loaded));
    if (!ok) {
        check(!loaded.Save(path) && !loaded.Remove(path) && fs.content == input);
        return 0;
    }
    const std::size_t untagged = loaded.Exists() ? size - TID3v1::kBlockSize : size;

    TID3v1 written(fs);
    written.setTitle(loaded.Title());
    written.setArtist(loaded.Artist());
    written.setAlbum(loaded.Album());
    written.setYear(loaded.Year());
    written.setComment(loaded.Comment());
    written.setTrack(loaded.Track());
    written.setGenreID(loaded.GenreID());
    check(written.Save(path));
    check(fs.content.size() == untagged + TID3v1::kBlockSize);
    check(fs.content.compare(0, untagged, input, 0, untagged) == 0);

    TID3v1 again(fs);
    check(again.Load(path) && again.Exists() && sameFields(again, written));
    if (loaded.Exists()) {
        // A space at 125 before a zero at 126 reads as 1.1 with no track; written back without
        // a track it is 1.0, so only a track number fixes the version.
        check(sameFields(again, loaded) && (loaded.Track() == 0 || again.Version() == 2));
    }

    check(again.Remove(path));
    check(fs.content == input.substr(0, untagged));
    return 0;
}
