#pragma once
// The RIFF header of a WAV file.
//
//   0 "RIFF"  4 RIFF size  8 "WAVE"  12 "fmt "  16 format chunk size  20 format tag
//   22 channels  24 sample rate  28 bytes per second  32 block align  34 bits per sample
// (numbers little-endian). After the format chunk come further chunks (ID, size, data, padded
// to an even length): a "fact" chunk holds the sample count of a compressed stream, "data" the
// audio. Writers put other chunks between them (ffmpeg and recorders write "LIST" right after
// the format chunk), so the chunks are walked: the sample count comes only from a "fact"
// chunk, and the header ends where the data of the "data" chunk begins.

#include "metadata/FormatReader.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <string_view>

namespace vantor {

class TWAVfile : public FormatReader {
public:
    static constexpr std::size_t kHeaderSize = 40;

    explicit TWAVfile(FileSystem& fs) : FormatReader(fs) {}

    // Load(path) and loadFromMemory(bytes) reset every field, then read the header. False when
    // the file cannot be opened or is shorter than 40 bytes; true otherwise, with Valid telling
    // whether the header has "RIFF", "WAVE", "fmt " in their places and one or two channels.
    // Chunks that run past the end of the file end the chunk walk; without a "data" chunk the
    // header size is 44 when "data" stands at offset 36, else the format chunk size + 40.

    bool Valid() const { return m_valid; }
    std::uint16_t FormatID() const { return m_formatId; }
    std::uint8_t ChannelNumber() const { return m_channelNumber; }
    std::uint32_t SampleRate() const { return m_sampleRate; }
    std::uint32_t BytesPerSecond() const { return m_bytesPerSecond; }
    std::uint16_t BlockAlign() const { return m_blockAlign; }
    std::uint8_t BitsPerSample() const { return m_bitsPerSample; }
    // From a "fact" chunk; 0 without one.
    std::uint32_t SampleNumber() const { return m_sampleNumber; }
    // Where the audio data begins, at most FileSize.
    std::uint32_t HeaderSize() const { return m_headerSize; }
    // The RIFF size + 8, as the header gives it.
    std::uint32_t FileSize() const { return m_fileSize; }

    // 1 "Windows PCM", 2 "Microsoft ADPCM", 6 "A-LAW", 7 "MU-LAW", 17 "DVI/IMA ADPCM",
    // 85 "MPEG Layer III", any other the empty text.
    Text Format() const;
    // "Unknown", "Mono" or "Stereo".
    Text ChannelMode() const;
    // Seconds: the fact chunk's sample count over the sample rate, or without one the audio
    // bytes over the bytes per second; 0 when not Valid or when neither is known.
    double Duration() const;

private:
    void reset() override;
    bool read(ByteSource& source) override;

    bool m_valid = false;
    std::uint16_t m_formatId = 0;
    std::uint8_t m_channelNumber = 0;
    std::uint32_t m_sampleRate = 0;
    std::uint32_t m_bytesPerSecond = 0;
    std::uint16_t m_blockAlign = 0;
    std::uint8_t m_bitsPerSample = 0;
    std::uint32_t m_sampleNumber = 0;
    std::uint32_t m_headerSize = 0;
    std::uint32_t m_fileSize = 0;
};

} // namespace vantor
