// The photo reader over Exiv2 and libheif on arbitrary bytes, read as a file (the format comes
// from the content: HEIF and AVIF through libheif, everything else through Exiv2), and the same
// bytes decoded as a bare Exif block, as a HEIF picture holds it. No load may fail; a picture
// that cannot be read says why and holds no value.

#include "FuzzSupport.h"
#include "metadata/PhotoMetadata.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantor;
    fuzz::InputFile file(fuzz::bytesOf(data, size), U"/photos/picture.jpg");
    PhotoMetadata photo(file.fs);
    fuzz::check(photo.Load(file.path));
    fuzz::check(photo.Valid() == photo.Error().empty());
    fuzz::check(photo.Valid() || (!photo.HasExif() && photo.Model().empty()));
    fuzz::check(photo.HasExif() || photo.DateTimeOriginal().empty() || photo.Valid());

    PhotoMetadata block(file.fs);
    if (!block.decodeExifBlock(fuzz::bytesOf(data, size))) {
        fuzz::check(!block.HasExif());
    }
    return 0;
}

// Exiv2 and libheif are not built with the sanitizers, but each of their allocations is seen by
// them, and recording the stack of each (through libraries without frame pointers) is slow.
// The stack of a fault itself is still printed.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is the sanitizer's hook.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=1";
}
