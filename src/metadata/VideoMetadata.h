#pragma once
// What MediaInfo finds in a video file (MP4, MOV, M4V, 3GP, MKV, WebM, AVI, MTS): when it was
// recorded, how long it runs, its picture size, frame rate and codec. The file is read once,
// through the source it is loaded from, and MediaInfo parses as little of it as it can: the
// container's header, with the parser the extension names chosen up front.

#include "metadata/FormatReader.h"
#include "metadata/MediaLibraries.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <array>
#include <cstdint>

namespace vantor {

// The extensions of the videos the reader is meant for, in lower case.
inline constexpr std::array<TextView, 10> kVideoExtensions = {
    U"mp4", U"mov", U"m4v", U"3gp", U"3g2", U"mkv", U"webm", U"avi", U"mts", U"m2ts"};

class VideoMetadata : public FormatReader {
public:
    explicit VideoMetadata(FileSystem& fs) : FormatReader(fs) {}

    // Load(path), loadFromMemory(bytes) and loadFrom(source) reset every field and read; they
    // return false only when the path names no file. No error of the library leaves a load: a
    // file MediaInfo cannot read leaves Valid false and says why in Error.

    // MediaInfo recognised the file.
    bool Valid() const { return m_fields.valid; }
    // Why the file could not be read; empty when it was.
    const Text& Error() const { return m_fields.error; }

    // When the video was recorded, in local time as Exif writes dates ("2022:07:08 09:10:11"):
    // the camera's own local time where the file keeps one (QuickTime's creation date with its
    // zone), else the container's recording or encoding time (UTC) converted to the local time
    // of the process's TZ rules; empty without one.
    const Text& Recorded() const { return m_fields.recorded; }
    // Seconds; 0 when unknown.
    double Duration() const { return m_fields.duration; }
    // The first video stream: its size in pixels, frames a second and format ("AVC", "HEVC");
    // 0 and empty without one.
    std::uint32_t Width() const { return m_fields.width; }
    std::uint32_t Height() const { return m_fields.height; }
    double Fps() const { return m_fields.fps; }
    const Text& Codec() const { return m_fields.codec; }

private:
    void reset() override;
    bool read(ByteSource& source) override;

    VideoFields m_fields;
};

} // namespace vantor
