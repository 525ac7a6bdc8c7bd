#pragma once
// A raw AAC file, with an ADIF header or ADTS frames after an optional ID3v2 tag, and the
// ID3v1 and ID3v2 tags of the file.
//
// Bits are counted from the file start, most significant first. ADIF: "ADIF", copyright flag
// (and 72 bits of copyright id), three flag bits, bit-stream type (1 = variable), 23-bit bit
// rate, then the first program configuration: profile, sampling index, and the front, side,
// back and LFE channel counts. ADTS frame header: 12-bit sync word 0xFFF, ID (1 = MPEG-2),
// layer, protection flag, profile (2), sampling index (4), private bit, channel configuration
// (3), four flag bits, then from bit 30 the 13-bit frame length and the 11-bit buffer
// fullness (0x7FF: variable bit rate). A constant-rate stream is measured on its first frame,
// a variable-rate one on up to 1000 frames.

#include "metadata/FormatReader.h"
#include "metadata/TID3v1.h"
#include "metadata/TID3v2.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantor {

class TAACfile : public FormatReader {
public:
    static constexpr std::uint32_t kMaxFrames = 1000;

    explicit TAACfile(FileSystem& fs)
        : FormatReader(fs), m_id3v1(std::in_place, fs), m_id3v2(std::in_place, fs) {}

    // Load(path) and loadFromMemory(bytes) reset everything (the tags too), load the ID3v2 and
    // ID3v1 tags and read the stream header. False when a tag cannot be read (a missing file,
    // a file shorter than 128 bytes) or the file cannot be read; the fields keep what was read
    // before. Bits past the end of the file read as zeros.

    std::uint32_t FileSize() const { return m_fileSize; }
    // 0 none, 1 ADIF, 2 ADTS.
    std::uint8_t HeaderTypeID() const { return m_headerTypeId; }
    // 0 none, 1 MPEG-2, 2 MPEG-4.
    std::uint8_t MPEGVersionID() const { return m_mpegVersionId; }
    // 0 none, 1 Main, 2 LC, 3 SSR, 4 LTP.
    std::uint8_t ProfileID() const { return m_profileId; }
    std::uint8_t Channels() const { return m_channels; }
    // Hz by the sampling index; 0 for indices 12 to 15.
    std::uint32_t SampleRate() const { return m_sampleRate; }
    // bit/s.
    std::uint32_t BitRate() const { return m_bitRate; }
    // 0 none, 1 CBR, 2 VBR.
    std::uint8_t BitRateTypeID() const { return m_bitRateTypeId; }
    const TID3v1& ID3v1() const { return *m_id3v1; }
    const TID3v2& ID3v2() const { return *m_id3v2; }

    // "Unknown", "ADIF", "ADTS".
    Text HeaderType() const;
    // "Unknown", "MPEG-2", "MPEG-4".
    Text MPEGVersion() const;
    // "Unknown", "AAC Main", "AAC LC", "AAC SSR", "AAC LTP".
    Text Profile() const;
    // "Unknown", "CBR", "VBR".
    Text BitRateType() const;
    // (file size - ID3v2 size) * 8 / bit rate in seconds, 0 without a bit rate.
    double Duration() const;
    // A header type, channels, a sample rate and a bit rate.
    bool Valid() const;

private:
    void reset() override;
    bool read(ByteSource& source) override;

    std::uint32_t m_fileSize = 0;
    std::uint8_t m_headerTypeId = 0;
    std::uint8_t m_mpegVersionId = 0;
    std::uint8_t m_profileId = 0;
    std::uint8_t m_channels = 0;
    std::uint32_t m_sampleRate = 0;
    std::uint32_t m_bitRate = 0;
    std::uint8_t m_bitRateTypeId = 0;
    // Always engaged; a reset puts fresh tags in place.
    std::optional<TID3v1> m_id3v1;
    std::optional<TID3v2> m_id3v2;
};

} // namespace vantor
