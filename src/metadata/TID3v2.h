#pragma once
// The ID3v2 tag at the start of a music file: versions 2.2, 2.3 and 2.4 are read, version 2.3
// is written.
//
// Header: "ID3", major version, revision, flags (0x10: a 10-byte footer follows the tag), then
// the tag size in four 7-bit groups. Frames follow the header: 2.3 and 2.4 have a 10-byte frame
// header (4-byte ID, 4-byte size, 2 flag bytes; in 2.4 the size is synchsafe), 2.2 a 6-byte one
// (3-byte ID, 3-byte size). Sixteen frame kinds are read; of each frame only its first 500
// bytes are kept.
//
// Text encodings: 0 Windows-1251 bytes, 1 UTF-16 with a byte-order mark, 2 UTF-16 big-endian,
// 3 UTF-8. Save writes plain ASCII with encoding 0 and any other text with encoding 1.

#include "metadata/FormatReader.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

class TID3v2 : public FormatReader {
public:
    static constexpr std::size_t kHeaderSize = 10;
    // Of every frame only this many data bytes are read.
    static constexpr std::size_t kFrameBufferSize = 500;
    // A rebuilt file gets a tag of this size (or larger when the frames need more); a tag
    // larger than this is never rewritten in place.
    static constexpr std::uint32_t kRebuiltTagSize = 4096;

    explicit TID3v2(FileSystem& fs) : FormatReader(fs) {}

    // Load(path) and loadFromMemory(bytes) reset every field, then read the tag. False only
    // when the first 10 bytes cannot be read (a missing file, a file shorter than 10 bytes);
    // true otherwise, with Exists telling whether an "ID3" header was there. A damaged tag
    // (unknown version, a size beyond the end of the file, frames that run past it) gives the
    // fields read before the damage, never an error.

    // Writes a version 2.3 tag built from the fields, replacing any ID3v2 tag of the file.
    // The file is made owner-writable first. When the old tag has room for the new one and is
    // at most 4096 bytes, only its bytes are overwritten; otherwise the file is rebuilt with a
    // tag of 4096 bytes (or just large enough) through a temporary file and one rename, so the
    // audio is never at risk. False, with the file unchanged, on any failure and for a file
    // shorter than 10 bytes.
    bool Save(const Text& path);
    // Rebuilds the file without its ID3v2 tag, the same safe way. False, with the file
    // unchanged, when the file has no "ID3" header or cannot be read or rebuilt.
    bool Remove(const Text& path);

    // The tag Save writes for the current fields, padded with zeros to `minimumSize` bytes.
    std::string buildTag(std::uint32_t minimumSize) const;

    // The size of the tag a 10-byte header announces (header and footer included), or 0 when
    // the header is not "ID3" or the file is shorter than that size.
    static std::uint32_t tagSize(std::string_view header, std::uint64_t fileSize);

    // A stored frame value as text, trimmed of characters of code 32 or below at both ends.
    // The first byte is the text encoding. Encodings 1 and 2 end at the first zero 16-bit
    // unit; encoding 1 reads low byte first unless the text starts with the big-endian
    // byte-order mark FE FF, and byte-order marks are dropped. Encodings 0 and 3 take the whole
    // value, zero bytes inside it kept; encoding 3 that is not valid UTF-8 is read as
    // Windows-1251. Any other first byte is read as encoding 0 (the byte itself included).
    static Text DecodeTagText(std::string_view value);

    bool Exists() const { return m_exists; }
    // The header's major version byte.
    std::uint8_t Version() const { return m_version; }
    // The tag size as tagSize() gives it; where the audio data begins.
    std::uint32_t Size() const { return m_size; }
    const Text& Title() const { return m_title; }
    const Text& Artist() const { return m_artist; }
    const Text& Album() const { return m_album; }
    // The number before the first "/" of the track text; 0 when that is not an integer.
    std::uint16_t Track() const { return m_track; }
    const Text& TrackText() const { return m_trackText; }
    const Text& Year() const { return m_year; }
    // The genre text after the last ")", so "(17)Rock" gives "Rock".
    const Text& Genre() const { return m_genre; }
    const Text& Comment() const { return m_comment; }
    const Text& Composer() const { return m_composer; }
    const Text& Encoder() const { return m_encoder; }
    const Text& Copyright() const { return m_copyright; }
    const Text& Language() const { return m_language; }
    const Text& Link() const { return m_link; }

    // Each text setter stores the text without characters of code 32 or below at either end.
    void setTitle(TextView value);
    void setArtist(TextView value);
    void setAlbum(TextView value);
    void setYear(TextView value);
    void setGenre(TextView value);
    void setComment(TextView value);
    void setComposer(TextView value);
    void setEncoder(TextView value);
    void setCopyright(TextView value);
    void setLanguage(TextView value);
    void setLink(TextView value);
    void setTrack(std::uint16_t value) { m_track = value; }

private:
    struct Frames;

    void reset() override;
    bool read(ByteSource& source) override;
    // The stored values of the frames the tag holds, one per kind of frame.
    Frames readFrames(ByteSource& source) const;
    void takeFields(const Frames& frames);

    bool m_exists = false;
    std::uint8_t m_version = 0;
    std::uint32_t m_size = 0;
    Text m_title;
    Text m_artist;
    Text m_album;
    std::uint16_t m_track = 0;
    Text m_trackText;
    Text m_year;
    Text m_genre;
    Text m_comment;
    Text m_composer;
    Text m_encoder;
    Text m_copyright;
    Text m_language;
    Text m_link;
};

} // namespace vantor
