// The Exif reader and the picture-size readers on arbitrary bytes. The Exif reader may raise
// its own error and nothing else; a picture size, when there is one, is never zero.

#include "metadata/PictureSize.h"
#include "metadata/TExif.h"
#include "platform/InMemoryFileSystem.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantor;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    InMemoryFileSystem fs;
    TExif exif(fs);
    try {
        exif.loadFromMemory(input);
    } catch (const ExifError&) {
    }
    for (PictureFormat format : {PictureFormat::Jpeg, PictureFormat::Bmp, PictureFormat::Ico,
                                 PictureFormat::Gif, PictureFormat::Wmf, PictureFormat::Emf}) {
        if (const auto picture = pictureSizeFromMemory(input, format)) {
            if (picture->width == 0 || picture->height == 0) {
                std::abort();
            }
        }
    }
    return 0;
}
