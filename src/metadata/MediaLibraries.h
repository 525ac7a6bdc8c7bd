#pragma once
// The readers of photos, videos and music files read through Exiv2, libheif, MediaInfo and
// TagLib. Those libraries (and the many they pull in: codecs, TLS, Kerberos) live in a module of
// their own, vantor-media.so, which the program loads the first time a reader needs it: a run
// that reads no media file maps none of them.
//
// The module and the program share only what this header declares: the results as plain
// structures, the bytes of a file through MediaInput's virtual calls, and one table of
// functions that the module's single entry point returns. The module links its own copy of the
// few text helpers it uses and needs no symbol of the program.

#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantor {

// The bytes of the file being read.
class MediaInput {
public:
    virtual ~MediaInput() = default;
    virtual std::uint64_t size() const = 0;
    // The file's path; nullptr for bytes in memory.
    virtual const Text* path() const = 0;
    // Up to `length` bytes at `offset`, valid until the next read: fewer at the end of the
    // file, none past it; nullopt when the file cannot be read.
    virtual std::optional<std::string_view> read(std::uint64_t offset, std::size_t length) = 0;

protected:
    MediaInput() = default;
    MediaInput(const MediaInput&) = default;
    MediaInput& operator=(const MediaInput&) = default;
};

// What a photograph's Exif block holds.
struct PhotoExifFields {
    Text dateTimeOriginal, make, model, lens;
    std::uint32_t iso = 0;
    double exposure = 0, fNumber = 0, focal = 0;
    std::uint8_t orientation = 0;
    std::uint32_t width = 0, height = 0;
    std::optional<double> latitude, longitude;
};

// What a photo reader found; the fields mean what PhotoMetadata's accessors say. The size in
// `exif` is the picture's: from its own header, else from its Exif block.
struct PhotoFields {
    bool valid = false;
    Text error;
    bool hasExif = false;
    PhotoExifFields exif;
};

struct VideoFields {
    bool valid = false;
    Text error;
    Text recorded;
    double duration = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double fps = 0;
    Text codec;
};

struct MusicFields {
    bool valid = false;
    Text error;
    Text title, artist, album, albumArtist, year, track, disc, genre, composer, comment;
    double duration = 0;
    std::uint32_t bitRate = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t channels = 0;
};

// What a music read includes beyond the title, artist, album, year, track, genre and comment.
struct MusicParts {
    bool stream = true;
    bool moreTags = true;
};

// Changes whenever this header changes in a way that the two sides must agree on.
inline constexpr std::uint32_t kMediaLibrariesVersion = 1;

// The module's functions. None of them lets an exception out: a file the libraries cannot read
// leaves `valid` false with the reason in `error`.
struct MediaLibraries {
    std::uint32_t version;
    // Reads a picture (HEIF and AVIF through libheif, every other format through Exiv2) into
    // fields that are freshly reset.
    void (*readPhoto)(MediaInput& input, PhotoFields& fields);
    // Decodes an Exif block (a TIFF header and its directories) into the fields, keeping a size
    // the fields already hold; false when Exiv2 cannot read it or it is empty.
    bool (*decodeExif)(std::string_view tiff, PhotoFields& fields);
    // Reads a video container whose header ends at `headerEnd` (0: unknown) through MediaInfo.
    void (*readVideo)(MediaInput& input, std::uint64_t headerEnd, VideoFields& fields);
    // Reads a music file through TagLib.
    void (*readMusic)(MediaInput& input, MusicParts parts, MusicFields& fields);
};

// The module as the program loaded it: its table, or nullptr with the reason the module could
// not be loaded (the dynamic loader's words).
struct LoadedMediaLibraries {
    const MediaLibraries* table = nullptr;
    Text error;
};

// Loads the module on the first call (once per process, safe from any thread). The program
// looks for it in its private library folder, then beside itself (the build folder), or only
// at the file VANTOR_MEDIA_MODULE names when that is set; a program that has the module's code
// linked in uses that.
const LoadedMediaLibraries& loadMediaLibraries();

} // namespace vantor

// The module's entry point.
extern "C" const vantor::MediaLibraries* vantor_media_libraries();
