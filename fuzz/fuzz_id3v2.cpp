// The ID3v2 tag on arbitrary file contents: load, save the loaded fields as a new tag, load
// that, remove it. Checks that the bytes after the old tag (the audio) come through every
// rewrite unchanged and that a saved tag reads back as a version 2.3 tag of the size written.

#include "FuzzSupport.h"
#include "metadata/TID3v2.h"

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
        if (offset + bytes.size() > content.size()) {
            return FsResult{EINVAL}; // the in-place rewrite never grows the file
        }
        content.replace(offset, bytes.size(), bytes);
        return FsResult::ok();
    }
    FsResult replaceHead(const Text&, std::uint64_t oldHead, std::string_view head) override {
        if (oldHead > content.size()) {
            return FsResult{EINVAL};
        }
        content = std::string(head) + content.substr(oldHead);
        return FsResult::ok();
    }
    FsResult makeOwnerWritable(const Text&) override { return FsResult::ok(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const Text path = U"song.mp3";
    MemoryFile fs;
    fs.content = input;

    TID3v2 loaded(fs);
    const bool ok = loaded.Load(path);
    check(ok == (size >= TID3v2::kHeaderSize));
    TID3v2 fromMemory;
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
    check(fs.content.size() == again.Size() + audio.size());
    check(fs.content.compare(again.Size(), std::string::npos, audio) == 0);
    check(again.Track() == written.Track());

    check(again.Remove(path));
    check(fs.content == audio);
    return 0;
}
