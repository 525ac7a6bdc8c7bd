#pragma once
// A Monkey's Audio header ("MAC ") and the ID3v1, ID3v2 and APE tags of the file.
//
// The 40-byte header at the end of the ID3v2 tag, little-endian: "MAC ", version,
// compression level, flags, channels (16 bits each), sample rate, header bytes, terminating
// bytes, frames, final frame samples, peak level, seek elements (32 bits each). Flags: 0x01
// 8-bit samples, 0x04 peak level stored, 0x08 24-bit samples, 0x10 seek elements stored.

#include "metadata/FormatReader.h"
#include "metadata/TAPEtag.h"
#include "metadata/TID3v1.h"
#include "metadata/TID3v2.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class TMonkey : public FormatReader {
public:
    static constexpr std::size_t kHeaderSize = 40;

    struct Header {
        std::string id; // "MAC " in a Monkey's Audio file
        std::uint16_t version = 0;
        std::uint16_t compressionLevel = 0;
        std::uint16_t flags = 0;
        std::uint16_t channels = 0;
        std::uint32_t sampleRate = 0;
        std::uint32_t headerBytes = 0;
        std::uint32_t terminatingBytes = 0;
        std::uint32_t frames = 0;
        std::uint32_t finalFrameSamples = 0;
        // 0 unless flag 0x04 is set.
        std::uint32_t peakLevel = 0;
        // 0 unless flag 0x10 is set.
        std::uint32_t seekElements = 0;
    };

    explicit TMonkey(FileSystem& fs)
        : FormatReader(fs), m_id3v1(std::in_place, fs), m_id3v2(std::in_place, fs),
          m_apeTag(std::in_place, fs) {}

    // Load(path) and loadFromMemory(bytes) reset everything, load the ID3v1, ID3v2 and APE
    // tags and read the header after the ID3v2 tag. False, with everything reset, when a tag
    // cannot be read (a missing file, a file shorter than 128 bytes) or the file is too short
    // for the header.

    std::uint32_t FileSize() const { return m_fileSize; }
    const Header& header() const { return m_header; }
    const TID3v1& ID3v1() const { return *m_id3v1; }
    const TID3v2& ID3v2() const { return *m_id3v2; }
    const TAPEtag& APEtag() const { return *m_apeTag; }

    // Every value below is 0 (the channel mode "Unknown") when this is false.
    // "MAC ", a sample rate of at least 1 and at least one channel.
    bool Valid() const;
    // 24 with flag 0x08, else 8 with flag 0x01, else 16.
    std::uint8_t Bits() const;
    // "Mono", "Stereo"; "Unknown" for no channels or more than two.
    Text ChannelMode() const;
    // The peak level in percent of full scale; 0 without flag 0x04.
    double Peak() const;
    // 294912 from version 3950, 73728 from 3900 (or from 3800 at compression level 4000),
    // else 9216.
    std::uint32_t BlocksPerFrame() const;
    // (frames - 1) * blocks per frame + final frame samples.
    std::int64_t Samples() const;
    double Duration() const;
    // The file size in percent of the uncompressed size (samples * channels * bytes a sample
    // + a 44-byte WAV header).
    double Ratio() const;

private:
    void reset() override;
    bool read(ByteSource& source) override;

    std::uint32_t m_fileSize = 0;
    Header m_header;
    // Always engaged; a reset puts fresh tags in place.
    std::optional<TID3v1> m_id3v1;
    std::optional<TID3v2> m_id3v2;
    std::optional<TAPEtag> m_apeTag;
};

} // namespace vantor
