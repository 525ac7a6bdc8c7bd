#pragma once
// The functions of the media module, one file for each library they read through; the module's
// entry point hands them to the program in its table.

#include "metadata/MediaLibraries.h"

namespace vantor {

void readPhoto(MediaInput& source, PhotoFields& fields);
bool decodePhotoExif(std::string_view tiff, PhotoFields& fields);
void readVideo(MediaInput& source, std::uint64_t headerEnd, VideoFields& fields);
void readMusic(MediaInput& source, MusicParts parts, MusicFields& fields);

} // namespace vantor
