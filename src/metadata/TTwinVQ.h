#pragma once
// A TwinVQ file (.vqf): its 40-byte header and the text chunks after it.
//
//   0 "TWIN"  4 version text (8)  12 header size  16 "COMM"  20 its size
//   24 channel mode (0 mono, 1 stereo)  28 bit rate in kbit/s  32 sample rate code
//   36 security level
// Every 4-byte number of the header and of the chunk headers is big-endian and is read through
// its last two bytes only (byte 2 * 256 + byte 3). From offset 16 the file is a walk of chunks
// (4-byte ID, 4-byte size, data) that ends at "DATA" or at an ID with a byte below 32; of the
// text chunks NAME, COMT, AUTH, "(c) ", FILE and ALBM the first 250 bytes are read, as
// Windows-1251 text.

#include "metadata/FormatReader.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <string_view>

namespace vantor {

class TTwinVQ : public FormatReader {
public:
    static constexpr std::size_t kHeaderSize = 40;
    // Of every text chunk only this many bytes are read.
    static constexpr std::size_t kChunkBufferSize = 250;

    explicit TTwinVQ(FileSystem& fs) : FormatReader(fs) {}

    // Load(path) and loadFromMemory(bytes) reset every field, then read the header and the
    // chunks. False when the file cannot be opened or is shorter than 40 bytes; true otherwise,
    // with Valid telling whether it starts with "TWIN". A chunk that runs past the end of the
    // file ends the chunk walk: the chunks before it are kept.

    bool Valid() const { return m_valid; }
    // 0 none, 1 mono, 2 stereo.
    std::uint8_t ChannelModeID() const { return m_channelModeId; }
    // kbit/s, kept in 8 bits.
    std::uint8_t BitRate() const { return m_bitRate; }
    // Code 11 is 11025 Hz, 22 is 22050, 44 is 44100, any other code c is c * 1000 kept in 16
    // bits.
    std::uint16_t SampleRate() const { return m_sampleRate; }
    std::uint32_t FileSize() const { return m_fileSize; }
    // |file size - header size - 20| / 125 / bit rate, in seconds; 0 without a bit rate.
    double Duration() const { return m_duration; }
    const Text& Title() const { return m_title; }
    const Text& Comment() const { return m_comment; }
    const Text& Author() const { return m_author; }
    const Text& Copyright() const { return m_copyright; }
    const Text& OrigName() const { return m_origName; }
    const Text& Album() const { return m_album; }

    // "Unknown", "Mono" or "Stereo".
    Text ChannelMode() const;

private:
    void reset() override;
    bool read(ByteSource& source) override;

    bool m_valid = false;
    std::uint8_t m_channelModeId = 0;
    std::uint8_t m_bitRate = 0;
    std::uint16_t m_sampleRate = 0;
    std::uint32_t m_fileSize = 0;
    double m_duration = 0;
    Text m_title;
    Text m_comment;
    Text m_author;
    Text m_copyright;
    Text m_origName;
    Text m_album;
};

} // namespace vantor
