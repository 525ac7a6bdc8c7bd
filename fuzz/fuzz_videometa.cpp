// The video reader over MediaInfo on arbitrary bytes: the first byte picks the extension the
// file is named with, which chooses MediaInfo's parser up front (the last choice names none,
// so MediaInfo looks for one itself); the rest is the file. No load may fail; a file MediaInfo
// cannot read says why and holds no value.

#include "FuzzSupport.h"
#include "metadata/VideoMetadata.h"

#include <array>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantor;
    if (size == 0) {
        return 0;
    }
    static constexpr std::array<const char32_t*, 5> kExtensions = {U"mp4", U"mkv", U"avi", U"mts",
                                                                   U"bin"};
    const Text name = U"/videos/clip." + Text(kExtensions[data[0] % kExtensions.size()]);
    fuzz::InputFile file(fuzz::bytesOf(data + 1, size - 1), name);
    VideoMetadata video(file.fs);
    fuzz::check(video.Load(file.path));
    fuzz::check(video.Valid() == video.Error().empty());
    fuzz::check(video.Valid() || (video.Recorded().empty() && video.Width() == 0));
    return 0;
}

// MediaInfo is not built with the sanitizers, but each of its allocations is seen by them, and
// recording the stack of each (through a library without frame pointers) is slow. The stack of
// a fault itself is still printed.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is the sanitizer's hook.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=1";
}
