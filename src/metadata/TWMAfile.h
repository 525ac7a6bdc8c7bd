#pragma once
// A Windows Media Audio (ASF) file: the top-level objects of its header give the stream
// parameters and seven texts.
//
// Every object starts with a 16-byte GUID and a 64-bit size (little-endian, of which the low
// 32 bits are used). The Header object (GUID, size, object count, 2 reserved bytes) holds the
// File Properties (maximum bit rate at 100), Stream Properties (channels, sample rate and
// average bytes per second at 80), Content Description (five lengths, then title, author,
// copyright, description and rating as UTF-16) and Extended Content Description (named
// attributes; text attributes are read, others skipped) objects. Of every string only the
// first 250 UTF-16 units are read.

#include "metadata/FormatReader.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <string_view>

namespace vantor {

class TWMAfile : public FormatReader {
public:
    explicit TWMAfile(FileSystem& fs) : FormatReader(fs) {}

    // Load(path) and loadFromMemory(bytes) reset every field, then read the header. False,
    // with the fields reset, when the file cannot be opened or a read runs past its end; true
    // otherwise, with Valid telling whether the stream parameters are plausible. A file that
    // does not start with the Header GUID is read as one with no objects. An object smaller
    // than its own GUID and size ends the walk, so a damaged header cannot make the reader go
    // round in place.

    // 0 < maximum bit rate < 320000, one or two channels, 8000 to 96000 Hz and
    // 0 < bytes per second < 40000. When false, every other field is reset.
    bool Valid() const { return m_valid; }
    std::uint32_t FileSize() const { return m_fileSize; }
    // The channel count.
    std::uint8_t ChannelModeID() const { return m_channelModeId; }
    std::uint32_t SampleRate() const { return m_sampleRate; }
    // The file size over the maximum bit rate, in seconds.
    double Duration() const { return m_duration; }
    // The average bit rate in kbit/s.
    std::uint32_t BitRate() const { return m_bitRate; }
    // The texts trimmed of characters of code 32 or below at both ends. A text given both in
    // the Content Description object and as an attribute comes from the one read later.
    const Text& Title() const { return m_title; }
    const Text& Artist() const { return m_artist; }
    const Text& Album() const { return m_album; }
    // The "WM/TRACK" text as an integer; 0 when it is no integer or not stored as text.
    std::int32_t Track() const { return m_track; }
    const Text& Year() const { return m_year; }
    const Text& Genre() const { return m_genre; }
    const Text& Comment() const { return m_comment; }

    // "Unknown", "Mono" or "Stereo" by the channel count.
    Text ChannelMode() const;

private:
    void reset() override;
    bool read(ByteSource& source) override;

    bool m_valid = false;
    std::uint32_t m_fileSize = 0;
    std::uint8_t m_channelModeId = 0;
    std::uint32_t m_sampleRate = 0;
    double m_duration = 0;
    std::uint32_t m_bitRate = 0;
    Text m_title;
    Text m_artist;
    Text m_album;
    std::int32_t m_track = 0;
    Text m_year;
    Text m_genre;
    Text m_comment;
};

} // namespace vantor
