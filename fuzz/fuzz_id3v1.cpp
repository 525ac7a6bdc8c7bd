// The ID3v1 tag on arbitrary file contents: load, save the loaded fields back, load again,
// remove. Checks that the bytes before the tag never change, that a saved tag reads back to the
// fields it was built from, and that removing leaves exactly the untagged file.

#include "FuzzSupport.h"
#include "metadata/TID3v1.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace vantor;
using fuzz::check;

bool sameFields(const TID3v1& a, const TID3v1& b) {
    return a.Title() == b.Title() && a.Artist() == b.Artist() && a.Album() == b.Album() &&
           a.Year() == b.Year() && a.Comment() == b.Comment() && a.Track() == b.Track() &&
           a.GenreID() == b.GenreID() && a.Genre() == b.Genre();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const Text path = U"song.mp3";
    fuzz::InputFile file(input, path);
    FileSystem& fs = file.fs;

    TID3v1 loaded(fs);
    const bool ok = loaded.Load(path);
    check(ok == (size >= TID3v1::kBlockSize));
    TID3v1 fromMemory(fs);
    check(fromMemory.loadFromMemory(input) == ok && sameFields(fromMemory, loaded));
    if (!ok) {
        check(!loaded.Save(path) && !loaded.Remove(path) && file.content() == input);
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
    check(file.content().size() == untagged + TID3v1::kBlockSize);
    check(file.content().compare(0, untagged, input, 0, untagged) == 0);

    TID3v1 again(fs);
    check(again.Load(path) && again.Exists() && sameFields(again, written));
    if (loaded.Exists()) {
        // A space at 125 before a zero at 126 reads as 1.1 with no track; written back without
        // a track it is 1.0, so only a track number fixes the version.
        check(sameFields(again, loaded) && (loaded.Track() == 0 || again.Version() == 2));
    }

    check(again.Remove(path));
    check(file.content() == input.substr(0, untagged));
    return 0;
}
