// The ID3v2 tag on arbitrary file contents: load, save the loaded fields as a new tag, load
// that, remove it. Checks that the bytes after the old tag (the audio) come through every
// rewrite unchanged and that a saved tag reads back as a version 2.3 tag of the size written.

#include "FuzzSupport.h"
#include "metadata/TID3v2.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace vantor;
using fuzz::check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const Text path = U"song.mp3";
    fuzz::InputFile file(input, path);
    FileSystem& fs = file.fs;

    TID3v2 loaded(fs);
    const bool ok = loaded.Load(path);
    check(ok == (size >= TID3v2::kHeaderSize));
    TID3v2 fromMemory(fs);
    check(fromMemory.loadFromMemory(input) == ok && fromMemory.Title() == loaded.Title() &&
          fromMemory.Comment() == loaded.Comment() && fromMemory.Size() == loaded.Size());
    check(loaded.Size() <= size);
    TID3v2::DecodeTagText(input);
    if (!ok) {
        return 0;
    }
    const std::string audio = input.substr(loaded.Exists() ? loaded.Size() : 0);

    TID3v2 written(fs);
    written.setTitle(loaded.Title());
    written.setArtist(loaded.Artist());
    written.setAlbum(loaded.Album());
    written.setTrack(loaded.Track());
    written.setYear(loaded.Year());
    written.setGenre(loaded.Genre());
    written.setComment(loaded.Comment());
    written.setComposer(loaded.Composer());
    written.setEncoder(loaded.Encoder());
    written.setCopyright(loaded.Copyright());
    written.setLanguage(loaded.Language());
    written.setLink(loaded.Link());
    check(written.Save(path));

    TID3v2 again(fs);
    check(again.Load(path) && again.Exists() && again.Version() == 3);
    check(again.Size() >= written.buildTag(0).size());
    check(file.content().size() == again.Size() + audio.size());
    check(file.content().compare(again.Size(), std::string::npos, audio) == 0);
    check(again.Track() == written.Track());

    check(again.Remove(path));
    check(file.content() == audio);
    return 0;
}
