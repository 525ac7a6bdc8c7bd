// The music tag reader over TagLib on arbitrary bytes: the first byte picks the extension the
// file is named with, so each of TagLib's formats gets the rest of the bytes (the last choice
// names no format: TagLib then goes by the content), and whether the stream and the less
// common tags are read too. No load may fail, and a file TagLib cannot read says why and holds
// no value.

#include "FuzzSupport.h"
#include "metadata/MusicTags.h"

#include <array>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantor;
    if (size == 0) {
        return 0;
    }
    static constexpr std::array<const char32_t*, 14> kExtensions = {
        U"mp3", U"flac", U"m4a", U"ogg", U"opus", U"spx", U"wma",
        U"wav", U"aiff", U"ape", U"wv",  U"mpc",  U"tta", U"bin"};
    // TagLib's ASF reader allocates for each of up to 65,535 attributes that a damaged header
    // announces, which under the sanitizers takes longer than an input may; its files are left
    // out (the stream and the checks are the same for every format).
    static constexpr std::string_view kAsfHeader("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8);
    if (fuzz::bytesOf(data + 1, size - 1).starts_with(kAsfHeader)) {
        return 0;
    }
    const std::size_t choice = data[0] % (2 * kExtensions.size());
    const bool everything = choice >= kExtensions.size();
    const Text name = U"/music/file." + Text(kExtensions[choice % kExtensions.size()]);
    fuzz::InputFile file(fuzz::bytesOf(data + 1, size - 1), name);
    MusicTags tags(file.fs);
    tags.setParts({.stream = everything, .moreTags = everything});
    fuzz::check(tags.Load(file.path));
    fuzz::check(tags.Valid() == tags.Error().empty());
    fuzz::check(tags.Valid() || (!tags.HasTags() && tags.SampleRate() == 0));
    return 0;
}

// TagLib is not built with the sanitizers, but each of its allocations is seen by them, and
// recording the stack of each (through a library without frame pointers) is slow. The stack of
// a fault itself is still printed.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is the sanitizer's hook.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=1";
}
