#pragma once
// The first frame of an MPEG audio stream (MPEG 1, 2 and 2.5, layers I to III), with its Xing
// or VBRI header when it carries one, and the ID3v1 and ID3v2 tags of the file.
//
// Frame header (4 bytes, bits from 0 = least significant): byte 1 bits 3-4 version (0 MPEG
// 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1), bits 1-2 layer (1 III, 2 II, 3 I); byte 2 bits 4-7
// bit-rate index, bits 2-3 sample-rate index, bit 1 padding; byte 3 bits 6-7 mode (3 mono).
// A frame counts as found only when a second frame header follows it one frame later. The
// first 3458 bytes after the ID3v2 tag are searched, and when they hold no frame, 3458 bytes
// from the middle of the file.

#include "metadata/FormatReader.h"
#include "metadata/TID3v1.h"
#include "metadata/TID3v2.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class TMPEGaudio : public FormatReader {
public:
    static constexpr std::size_t kSearchBuffer = 3458;

    struct VbrData {
        bool Found = false;
        std::string id; // "Xing" or "VBRI"
        std::uint32_t frames = 0;
        std::uint32_t bytes = 0;
    };

    struct FrameData {
        bool Found = false;
        // Offset of the frame in the buffer it was found in (after the ID3v2 tag, or in the
        // middle of the file).
        std::uint32_t position = 0;
        std::uint16_t size = 0;
        std::array<std::uint8_t, 4> data{};
        std::uint8_t version = 0;
        std::uint8_t layer = 0;
        std::uint8_t bitRateIndex = 0;
        std::uint8_t sampleRateIndex = 0;
        bool padding = false;
        std::uint8_t mode = 0;
    };

    explicit TMPEGaudio(FileSystem& fs)
        : FormatReader(fs), m_id3v1(std::in_place, fs), m_id3v2(std::in_place, fs) {}

    // Load(path) and loadFromMemory(bytes) reset everything, load the ID3v2 and ID3v1 tags
    // and search for the first frame. False, with everything reset, when a tag cannot be read
    // (a missing file, a file shorter than 128 bytes); false also when the file cannot be read
    // while searching. When no frame is found everything is reset again, the tags included,
    // and the result is true.

    std::uint32_t FileLength() const { return m_fileLength; }
    const VbrData& VBRHeader() const { return m_vbr; }
    const FrameData& FrameHeader() const { return m_frame; }
    const TID3v1& ID3v1() const { return *m_id3v1; }
    const TID3v2& ID3v2() const { return *m_id3v2; }

    // kbit/s: from the VBR header's byte and frame counts when it has frames, else the first
    // frame's table value (0 without a frame).
    std::uint16_t BitRate() const;
    // Seconds: from the VBR header's frame count, else from the audio bytes (file without tags
    // and the bytes before the frame) and the table bit rate; 0 without a frame.
    double Duration() const;
    // The first frame's sample rate in Hz, 0 without a frame.
    std::uint32_t SampleRate() const;
    // A frame was found, 8 <= BitRate() <= 448 and Duration() >= 0.1.
    bool Valid() const;

private:
    void reset() override;
    bool read(ByteSource& source) override;
    bool search(std::string_view buffer);

    std::uint32_t m_fileLength = 0;
    VbrData m_vbr;
    FrameData m_frame;
    // Always engaged; a reset puts fresh tags in place.
    std::optional<TID3v1> m_id3v1;
    std::optional<TID3v2> m_id3v2;
};

} // namespace vantor
