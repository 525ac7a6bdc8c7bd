#pragma once
// The ID3v1 tag: the last 128 bytes of a music file.
//
//   0 "TAG"  3 title(30)  33 artist(30)  63 album(30)  93 year(4)  97 comment(30)  127 genre
//   version 1.1: comment(28) at 97, a zero byte at 125, the track number at 126.
//
// The fields are 8-bit Windows-1251 text on disk (there is no encoding byte); they are Text
// here, one character per byte. When a tag is written, a character Windows-1251 lacks becomes
// "?".

#include "metadata/FormatReader.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class TID3v1 : public FormatReader {
public:
    static constexpr std::size_t kBlockSize = 128;
    static constexpr std::size_t kGenreCount = 148;
    static constexpr std::uint8_t kNoGenre = 255;

    // The genre names by index, 0 "Blues" to 147 "Synthpop".
    static const std::array<TextView, kGenreCount>& genreNames();
    // The name of a genre index; empty for 148 and above.
    static TextView genreName(std::uint8_t genreId);

    explicit TID3v1(FileSystem& fs) : FormatReader(fs) {}

    // Load(path) and loadFromMemory(bytes) reset every field, then read the tag from the last
    // 128 bytes of the file. False only when those bytes cannot be read (a missing file, a
    // file shorter than 128 bytes); true otherwise, with Exists telling whether a tag was
    // there.

    // Replaces any ID3v1 tag of the file by one built from the fields (appends when there is
    // none). Makes the file owner-writable first. False, with nothing written, when the file
    // is shorter than 128 bytes or cannot be read or written.
    bool Save(const Text& path);
    // Cuts the file's ID3v1 tag off if it has one (true, file unchanged, when it has none).
    // Makes the file owner-writable first when there is a tag. False when the last 128 bytes
    // cannot be read or the file cannot be cut.
    bool Remove(const Text& path);

    // The 128 bytes Save writes for the current fields.
    std::string buildBlock() const;

    bool Exists() const { return m_exists; }
    // 1 = version 1.0, 2 = version 1.1.
    std::uint8_t Version() const { return m_version; }
    const Text& Title() const { return m_title; }
    const Text& Artist() const { return m_artist; }
    const Text& Album() const { return m_album; }
    const Text& Year() const { return m_year; }
    const Text& Comment() const { return m_comment; }
    // 0 = none.
    std::uint8_t Track() const { return m_track; }
    std::uint8_t GenreID() const { return m_genreId; }
    // The name of GenreID, or empty.
    Text Genre() const { return Text(genreName(m_genreId)); }

    // Each text setter removes trailing characters of code 32 or below, then keeps at most the
    // field's width (30 characters, 4 for the year).
    void setTitle(TextView value);
    void setArtist(TextView value);
    void setAlbum(TextView value);
    void setYear(TextView value);
    void setComment(TextView value);
    void setTrack(std::uint8_t value) { m_track = value; }
    void setGenreID(std::uint8_t value) { m_genreId = value; }

private:
    void reset() override;
    bool read(ByteSource& source) override;
    // The file's size and its last 128 bytes; nullopt when they cannot be read.
    struct LastBlock {
        std::uint64_t fileSize = 0;
        std::string bytes;
    };
    static std::optional<LastBlock> lastBlock(ByteSource& source);
    std::optional<LastBlock> lastBlock(const Text& path);
    void parseBlock(std::string_view block);

    bool m_exists = false;
    std::uint8_t m_version = 1;
    Text m_title;
    Text m_artist;
    Text m_album;
    Text m_year;
    Text m_comment;
    std::uint8_t m_track = 0;
    std::uint8_t m_genreId = kNoGenre;
};

} // namespace vantor
