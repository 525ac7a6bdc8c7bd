#pragma once
// An Ogg Vorbis file: the identification and comment headers on the first two pages (after an
// ID3v2 tag when one leads the file) and the granule position of the last page.
//
// Page header: "OggS", version, header type, granule position (8, little-endian), serial,
// sequence, checksum, segment count (offset 26), segment table. Identification header
// (30 bytes): 1 "vorbis", version (4), channels (1), sample rate (4), maximum, nominal and
// minimum bit rate (4 each, signed), block sizes, framing flag. Comment header: 3 "vorbis",
// vendor length and vendor, comment count, then each comment's length and "NAME=value" bytes.
//
// Reads past the end of the file give zero bytes, never an error; of each comment only its
// first 250 bytes are read. A comment header that goes on over the next page is read as if it
// were contiguous.

#include "metadata/FormatReader.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <string_view>

namespace vantor {

class TOggVorbis : public FormatReader {
public:
    explicit TOggVorbis(FileSystem& fs) : FormatReader(fs) {}

    // Load(path) and loadFromMemory(bytes) reset every field, then read the headers. True when
    // the identification header was found. False, with the fields reset, when the file cannot
    // be opened or read (the caller treats it as a file without data), when the first page is
    // not "OggS" or when it does not carry an identification header.

    std::uint32_t FileSize() const { return m_fileSize; }
    // The channel count.
    std::uint8_t ChannelModeID() const { return m_channelModeId; }
    // The header's rate kept in 16 bits: 96000 Hz gives 30464.
    std::uint16_t SampleRate() const { return m_sampleRate; }
    // The nominal bit rate in kbit/s.
    std::uint16_t BitRateNominal() const { return m_bitRateNominal; }
    // The low 32 bits of the last page's granule position found near the end; 0 when none.
    std::int32_t Samples() const { return m_samples; }
    std::uint32_t ID3v2Size() const { return m_id3v2Size; }
    const Text& Title() const { return m_title; }
    // ARTIST, or PERFORMER when there is no ARTIST.
    const Text& Artist() const { return m_artist; }
    const Text& Album() const { return m_album; }
    // The number before the first "/" of TRACKNUMBER, modulo 256; 0 when that is no integer.
    std::uint16_t Track() const { return m_track; }
    const Text& Date() const { return m_date; }
    const Text& Genre() const { return m_genre; }
    // COMMENT, or DESCRIPTION when there is no COMMENT.
    const Text& Comment() const { return m_comment; }
    const Text& Vendor() const { return m_vendor; }

    // "Unknown", "Mono" or "Stereo" by the channel count ("Unknown" above 2).
    Text ChannelMode() const;
    // Seconds: from the samples and the sample rate, or, without samples, from the file size
    // and the nominal bit rate; 0 when neither is known.
    double Duration() const;
    // The average bit rate in kbit/s over the file without its ID3v2 tag; 0 without a duration.
    std::uint16_t BitRate() const;
    // One or two channels, a sample rate, a duration above 0.1 s and a bit rate.
    bool Valid() const;

private:
    void reset() override;
    bool read(ByteSource& source) override;
    // The fields from the headers; false when they cannot be read or are not there.
    bool readHeaders(ByteSource& source);

    std::uint32_t m_fileSize = 0;
    std::uint8_t m_channelModeId = 0;
    std::uint16_t m_sampleRate = 0;
    std::uint16_t m_bitRateNominal = 0;
    std::int32_t m_samples = 0;
    std::uint32_t m_id3v2Size = 0;
    Text m_title;
    Text m_artist;
    Text m_album;
    std::uint16_t m_track = 0;
    Text m_date;
    Text m_genre;
    Text m_comment;
    Text m_vendor;
};

} // namespace vantor
