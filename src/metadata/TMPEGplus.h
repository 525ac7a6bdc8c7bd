#pragma once
// A Musepack stream header (stream versions 4 to 7) and the ID3v1, ID3v2 and APE tags of the
// file.
//
// The header is 12 bytes at the end of the ID3v2 tag, seen as bytes b0..b11 and as three
// little-endian words w1, w2, w3. Version 7 starts with "MP+" and the byte 7; versions 4, 5
// and 6 are told by bits 1-4 of b1 (3, 7 and 11). Channel mode: version 7 from b11, earlier
// versions from b2. Frame count: version 4 the top half of w2, later versions w2. Versions 4
// and 5 store the bit rate in the top 9 bits of w1; version 7 stores the profile in b10.
// Every stream is taken as 44100 Hz with 1152 samples a frame.

#include "metadata/FormatReader.h"
#include "metadata/TAPEtag.h"
#include "metadata/TID3v1.h"
#include "metadata/TID3v2.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantor {

class TMPEGplus : public FormatReader {
public:
    static constexpr std::size_t kHeaderSize = 12;

    explicit TMPEGplus(FileSystem& fs)
        : FormatReader(fs), m_id3v1(std::in_place, fs), m_id3v2(std::in_place, fs),
          m_apeTag(std::in_place, fs) {}

    // Load(path) and loadFromMemory(bytes) reset everything (the tags too), load the ID3v2
    // tag and read the 12 header bytes after it (from the file start when the ID3v2 tag
    // cannot be read). False, with everything but the ID3v2 tag reset, when the file cannot
    // be read or is too short for the header. A header of no known version gives true with
    // Valid false. For a Musepack header the ID3v1 and APE tags are loaded too.

    bool Valid() const { return m_valid; }
    // 0 none, 1 stereo, 2 joint stereo.
    std::uint8_t ChannelModeID() const { return m_channelModeId; }
    std::uint32_t FileSize() const { return m_fileSize; }
    std::uint32_t FrameCount() const { return m_frameCount; }
    // The bit rate the header stores (versions 4 and 5), else 0.
    std::uint16_t StoredBitRate() const { return m_bitRate; }
    // 4 to 7; 0 when the header matches no version.
    std::uint8_t StreamVersion() const { return m_streamVersion; }
    // 0 none, 1 Thumb, 2 Radio, 3 Standard, 4 Xtreme, 5 Insane.
    std::uint8_t ProfileID() const { return m_profileId; }
    const TID3v1& ID3v1() const { return *m_id3v1; }
    const TID3v2& ID3v2() const { return *m_id3v2; }
    const TAPEtag& APEtag() const { return *m_apeTag; }

    // "Unknown", "Stereo", "Joint Stereo".
    Text ChannelMode() const;
    // "Unknown", "Thumb", "Radio", "Standard", "Xtreme", "Insane".
    Text Profile() const;
    // kbit/s: the stored bit rate, or when there is none and there are frames, worked out
    // from the file size without its ID3v2, APE and ID3v1 tags. Changes nothing.
    std::uint16_t BitRate() const;
    // FrameCount * 1152 / 44100 seconds.
    double Duration() const;

private:
    void reset() override;
    void resetStream();
    bool read(ByteSource& source) override;

    bool m_valid = false;
    std::uint8_t m_channelModeId = 0;
    std::uint32_t m_fileSize = 0;
    std::uint32_t m_frameCount = 0;
    std::uint16_t m_bitRate = 0;
    std::uint8_t m_streamVersion = 0;
    std::uint8_t m_profileId = 0;
    // Always engaged; a reset puts fresh tags in place.
    std::optional<TID3v1> m_id3v1;
    std::optional<TID3v2> m_id3v2;
    std::optional<TAPEtag> m_apeTag;
};

} // namespace vantor
