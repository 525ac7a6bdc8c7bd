#pragma once
// The APE tag (versions 1 and 2) at the end of a file, before an ID3v1 tag when one follows.
//
// Footer, the last 32 bytes of the tag, numbers little-endian:
//   0 "APETAGEX"  8 version (1000 or 2000)  12 tag size (the items and this footer)
//   16 item count  20 flags  24 reserved (8)
// The items come right before the footer, each: value size (4), item flags (4), a key ending
// in a zero byte, the value. Eight text items are read; of each value only its first 250
// bytes. Version 2 values are UTF-8, version 1 values Windows-1251 bytes.

#include "metadata/FormatReader.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <string_view>

namespace vantor {

// UTF-8 as the tag readers decode it: a byte below 0x80 is one character; a byte with the top
// bit set starts a three-byte sequence when its 0x20 bit is set (four lead bits), else a
// two-byte one (five lead bits), each continuation byte giving six bits, so no character
// lies above U+FFFF. Decoding stops, keeping what came before, at a sequence cut short by the
// end of the bytes or at a continuation byte outside 0x80..0xBF. A code in the surrogate
// range, which is no character, gives U+FFFD.
Text Utf8ToAnsi(std::string_view bytes);

class TAPEtag : public FormatReader {
public:
    static constexpr std::size_t kFooterSize = 32;
    // Of every value only this many bytes are read.
    static constexpr std::size_t kValueBufferSize = 250;

    explicit TAPEtag(FileSystem& fs) : FormatReader(fs) {}

    // Load(path) and loadFromMemory(bytes) reset every field, then read the tag. False only
    // when the footer cannot be read (a missing file, a file shorter than 128 bytes, or too
    // short to hold a footer before its ID3v1 tag); true otherwise, with Exists telling
    // whether a tag was found. Items that run past the end of the file end the item walk: the
    // items before them are kept.

    bool Exists() const { return m_exists; }
    std::uint32_t Version() const { return m_version; }
    // The tag size of the footer: the items and the footer, not a version 2 header.
    std::uint32_t Size() const { return m_size; }
    const Text& Title() const { return m_title; }
    const Text& Artist() const { return m_artist; }
    const Text& Album() const { return m_album; }
    // The number before the first "/" of the track text (0 when that is no integer), kept in
    // 8 bits: 300 gives 44.
    std::uint8_t Track() const { return m_track; }
    const Text& Year() const { return m_year; }
    const Text& Genre() const { return m_genre; }
    const Text& Comment() const { return m_comment; }
    const Text& Copyright() const { return m_copyright; }

private:
    void reset() override;
    bool read(ByteSource& source) override;

    bool m_exists = false;
    std::uint32_t m_version = 0;
    std::uint32_t m_size = 0;
    Text m_title;
    Text m_artist;
    Text m_album;
    std::uint8_t m_track = 0;
    Text m_year;
    Text m_genre;
    Text m_comment;
    Text m_copyright;
};

} // namespace vantor
