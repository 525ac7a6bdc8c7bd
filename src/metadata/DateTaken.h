#pragma once
// When a photograph or a video was taken, whatever its format: the date taken of a picture's
// Exif data (PhotoMetadata), the recording time of a video (VideoMetadata). The reader is
// chosen by the file's extension; the file is read once.

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace vantor {

// The moment as Exif writes it ("2004:05:01 10:20:30", local time); empty when the extension is
// no photo's or video's, the file cannot be read or holds no such time. Nothing the libraries
// throw leaves it.
Text DateTaken(FileSystem& fs, const Text& path);

} // namespace vantor
