#pragma once
// The width and height of a picture in pixels, read from its header; nothing is decoded.
//
// The format is chosen by the file's extension, in any letter case: "bmp", "ico", "gif", "wmf"
// (a placeable metafile), "emf", and "jpg" or "jpeg" (through libjpeg's header reading).
// Metafiles, which measure themselves in physical units, are converted at 96 pixels per inch.
// An icon with several images gives the size of its largest image.

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantor {

enum class PictureFormat { Bmp, Ico, Gif, Wmf, Emf, Jpeg };

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The format for the extension of the path's last component; nullopt for any other.
std::optional<PictureFormat> pictureFormatFor(TextView path);

// The size of the picture at `path`; nullopt when the extension is not one of the formats, or
// the file cannot be read, or its header is not a valid header of that format (never an
// error, never a message).
std::optional<PictureSize> readPictureSize(const Text& path, FileSystem& fs);

// The same on the bytes of a whole file held in memory.
std::optional<PictureSize> pictureSizeFromMemory(std::string_view fileBytes, PictureFormat format);

} // namespace vantor
