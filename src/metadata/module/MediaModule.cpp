#include "metadata/module/MediaModule.h"

namespace {

constexpr vantor::MediaLibraries kLibraries{
    .version = vantor::kMediaLibrariesVersion,
    .readPhoto = vantor::readPhoto,
    .decodeExif = vantor::decodePhotoExif,
    .readVideo = vantor::readVideo,
    .readMusic = vantor::readMusic,
};

} // namespace

// The only symbol the module exports.
extern "C" __attribute__((visibility("default"))) const vantor::MediaLibraries*
vantor_media_libraries() {
    return &kLibraries;
}
