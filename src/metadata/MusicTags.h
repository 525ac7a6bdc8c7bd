#pragma once
// The tags and the stream properties of a music file of any format TagLib reads: MP3, FLAC,
// MP4 and M4A, Ogg Vorbis, Opus, Speex, WMA, WAV, AIFF, APE, WavPack, Musepack and TrueAudio.
// The format is chosen by the file's extension, or by its content when the extension names no
// format TagLib knows (and for bytes in memory). The file is read through the source it is loaded
// from, once, and TagLib reads only what it must: the stream properties and the less common tags
// only when asked for.

#include "metadata/FormatReader.h"
#include "metadata/MediaLibraries.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>

namespace vantor {

class MusicTags : public FormatReader {
public:
    explicit MusicTags(FileSystem& fs) : FormatReader(fs) {}

    // What a load reads beyond title, artist, album, year, track, genre and comment.
    // stream: duration, bit rate, sample rate, channels; moreTags: album artist, disc, composer
    // (and a year kept as a date).
    using Parts = MusicParts;
    void setParts(Parts parts) { m_parts = parts; }

    // Load(path), loadFromMemory(bytes) and loadFrom(source) reset every field and read; they
    // return false only when the path names no file. No error of the library leaves a load:
    // a file the library cannot read leaves Valid false and says why in Error.

    // The library read the file.
    bool Valid() const { return m_fields.valid; }
    // Why the file could not be read; empty when it was.
    const Text& Error() const { return m_fields.error; }
    // The file holds at least one tag value.
    bool HasTags() const;

    const Text& Title() const { return m_fields.title; }
    const Text& Artist() const { return m_fields.artist; }
    const Text& Album() const { return m_fields.album; }
    const Text& AlbumArtist() const { return m_fields.albumArtist; }
    // The year as digits; empty without one.
    const Text& Year() const { return m_fields.year; }
    // The track and disc numbers without leading zeros (the "7" of "07/12"); empty without one.
    const Text& Track() const { return m_fields.track; }
    const Text& Disc() const { return m_fields.disc; }
    const Text& Genre() const { return m_fields.genre; }
    const Text& Composer() const { return m_fields.composer; }
    const Text& Comment() const { return m_fields.comment; }

    // The stream, when it was read: seconds, kbit/s, Hz and the number of channels; 0 when not.
    double Duration() const { return m_fields.duration; }
    std::uint32_t BitRate() const { return m_fields.bitRate; }
    std::uint32_t SampleRate() const { return m_fields.sampleRate; }
    std::uint32_t Channels() const { return m_fields.channels; }

private:
    void reset() override;
    bool read(ByteSource& source) override;

    Parts m_parts;
    MusicFields m_fields;
};

} // namespace vantor
