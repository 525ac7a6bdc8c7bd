#include "metadata/TWAVfile.h"

#include "metadata/ByteReader.h"
#include "metadata/ReaderSupport.h"

#include <algorithm>
#include <optional>

namespace vantor {

namespace {

constexpr std::uint64_t kFormatDataAt = 20;
constexpr std::size_t kChunkHead = 8;

} // namespace

void TWAVfile::reset() {
    m_valid = false;
    m_formatId = 0;
    m_channelNumber = 0;
    m_sampleRate = 0;
    m_bytesPerSecond = 0;
    m_blockAlign = 0;
    m_bitsPerSample = 0;
    m_sampleNumber = 0;
    m_headerSize = 0;
    m_fileSize = 0;
}

bool TWAVfile::read(ByteSource& source) {
    auto header = source.read(0, kHeaderSize);
    if (!header || header->size() < kHeaderSize) {
        return false;
    }
    const bool riff = header->bytes(4) == "RIFF";
    const std::uint32_t riffSize = header->u32le();
    const bool wave = header->bytes(4) == "WAVE";
    const bool fmt = header->bytes(4) == "fmt ";
    const std::uint32_t formatSize = header->u32le();
    const std::uint16_t formatId = header->u16le();
    const std::uint16_t channels = header->u16le();
    const std::uint32_t sampleRate = header->u32le();
    const std::uint32_t bytesPerSecond = header->u32le();
    const std::uint16_t blockAlign = header->u16le();
    const std::uint16_t bitsPerSample = header->u16le();
    const bool dataAt36 = header->bytes(4) == "data";

    if (!riff || !wave || !fmt || (channels != 1 && channels != 2)) {
        return true;
    }

    // The chunks after the format chunk, up to "data".
    std::uint32_t sampleNumber = 0;
    std::optional<std::uint64_t> dataStart;
    std::uint64_t position = kFormatDataAt + formatSize + (formatSize & 1u);
    while (position < source.size()) {
        auto head = source.read(position, kChunkHead);
        if (!head || head->size() < kChunkHead) {
            break;
        }
        const std::string_view id = head->bytes(4);
        const std::uint32_t size = head->u32le();
        if (id == "data") {
            dataStart = position + kChunkHead;
            break;
        }
        if (id == "fact") {
            auto count = source.read(position + kChunkHead, 4);
            if (count && count->size() == 4) {
                sampleNumber = count->u32le();
            }
        }
        position += kChunkHead + std::uint64_t{size} + (size & 1u);
    }

    m_valid = true;
    m_formatId = formatId;
    m_channelNumber = static_cast<std::uint8_t>(channels);
    m_sampleRate = sampleRate;
    m_bytesPerSecond = bytesPerSecond;
    m_blockAlign = blockAlign;
    m_bitsPerSample = static_cast<std::uint8_t>(bitsPerSample);
    m_sampleNumber = sampleNumber;
    m_fileSize = riffSize + 8u; // kept in 32 bits
    if (dataStart) {
        m_headerSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(*dataStart, m_fileSize));
    } else {
        m_headerSize = dataAt36 ? 44u : formatSize + 40u;
    }
    if (m_fileSize < m_headerSize) {
        m_headerSize = m_fileSize;
    }
    return true;
}

Text TWAVfile::Format() const {
    switch (m_formatId) {
    case 1:
        return U"Windows PCM";
    case 2:
        return U"Microsoft ADPCM";
    case 6:
        return U"A-LAW";
    case 7:
        return U"MU-LAW";
    case 17:
        return U"DVI/IMA ADPCM";
    case 85:
        return U"MPEG Layer III";
    default:
        return {};
    }
}

Text TWAVfile::ChannelMode() const {
    return channelModeText(m_channelNumber);
}

double TWAVfile::Duration() const {
    if (!m_valid) {
        return 0.0;
    }
    if (m_sampleNumber > 0 && m_sampleRate > 0) {
        return static_cast<double>(m_sampleNumber) / m_sampleRate;
    }
    if (m_sampleNumber == 0 && m_bytesPerSecond > 0) {
        return static_cast<double>(m_fileSize - m_headerSize) / m_bytesPerSecond;
    }
    return 0.0;
}

} // namespace vantor
