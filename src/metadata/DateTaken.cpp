#include "metadata/DateTaken.h"

#include "metadata/PhotoMetadata.h"
#include "metadata/VideoMetadata.h"

#include <algorithm>
#include <array>

namespace vantor {

namespace {

template <std::size_t N> bool among(const std::array<TextView, N>& list, const Text& extension) {
    return std::find(list.begin(), list.end(), TextView(extension)) != list.end();
}

} // namespace

Text DateTaken(FileSystem& fs, const Text& path) {
    const std::size_t dot = path.rfind(U'.');
    const std::size_t slash = path.rfind(U'/');
    if (dot == Text::npos || (slash != Text::npos && dot < slash)) {
        return {};
    }
    const Text extension = asciiLower(path.substr(dot + 1));
    try {
        if (among(kPhotoExtensions, extension)) {
            PhotoMetadata photo(fs);
            photo.Load(path);
            return photo.DateTimeOriginal();
        }
        if (among(kVideoExtensions, extension)) {
            VideoMetadata video(fs);
            video.Load(path);
            return video.Recorded();
        }
    } catch (...) {
        return {}; // the readers keep what the libraries throw; this is a second guard
    }
    return {};
}

} // namespace vantor
