#include "metadata/TAACfile.h"

#include "metadata/ByteReader.h"
#include "metadata/ReaderSupport.h"

#include <algorithm>
#include <array>
#include <string>

namespace vantor {

namespace {

constexpr std::uint8_t kAdif = 1;
constexpr std::uint8_t kAdts = 2;
constexpr std::uint8_t kMpeg2 = 1;
constexpr std::uint8_t kMpeg4 = 2;
constexpr std::uint8_t kCbr = 1;
constexpr std::uint8_t kVbr = 2;

// Hz by sampling-frequency index, as ISO/IEC 14496-3 gives them; 12 to 15 give 0.
constexpr std::array<std::uint32_t, 16> kSampleRates = {
    96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 0, 0, 0, 0};

// Reads bit fields of a file through its byte source: the 32 bits from the byte holding the
// position, shifted left by the position's bit within that byte, give the top `count` bits.
// Bytes past the end of the file read as zeros; a file that cannot be read makes `failed`.
class BitReader {
public:
    explicit BitReader(ByteSource& source) : m_source(source) {}

    bool failed = false;

    std::uint32_t bits(std::uint64_t position, unsigned count) {
        auto block = m_source.read(position / 8, 4);
        if (!block) {
            failed = true;
            return 0;
        }
        std::string bytes(block->all());
        bytes.resize(4, '\0');
        const std::uint32_t word = ByteReader(bytes).u32be();
        const std::uint32_t shifted = word << (position % 8);
        return shifted >> (32 - count);
    }

private:
    ByteSource& m_source;
};

} // namespace

void TAACfile::reset() {
    m_fileSize = 0;
    m_headerTypeId = 0;
    m_mpegVersionId = 0;
    m_profileId = 0;
    m_channels = 0;
    m_sampleRate = 0;
    m_bitRate = 0;
    m_bitRateTypeId = 0;
    m_id3v1.emplace(fileSystem());
    m_id3v2.emplace(fileSystem());
}

bool TAACfile::read(ByteSource& source) {
    if (!loadPart(*m_id3v2, source) || !loadPart(*m_id3v1, source)) {
        return false;
    }
    m_fileSize = sizeIn32Bits(source.size());
    const std::uint64_t start = m_id3v2->Size();

    auto mark = source.read(start, 4);
    if (!mark) {
        return false;
    }
    if (mark->all() == "ADIF") {
        m_headerTypeId = kAdif;
    } else if (mark->size() >= 2 && mark->peek(0) == 0xFF && (mark->peek(1) & 0xF0) == 0xF0) {
        m_headerTypeId = kAdts;
    }

    BitReader reader(source);
    if (m_headerTypeId == kAdif) {
        std::uint64_t p = start * 8;
        p += reader.bits(p + 32, 1) == 1 ? 107 : 35; // with or without the 72-bit copyright id
        m_bitRateTypeId = reader.bits(p, 1) == 1 ? kVbr : kCbr;
        m_bitRate = reader.bits(p + 1, 23);
        p += m_bitRateTypeId == kCbr ? 52 : 32;
        m_mpegVersionId = kMpeg4;
        m_profileId = static_cast<std::uint8_t>(reader.bits(p, 2) + 1);
        m_sampleRate = kSampleRates[reader.bits(p + 2, 4)];
        m_channels = static_cast<std::uint8_t>(reader.bits(p + 6, 4) + reader.bits(p + 10, 4) +
                                               reader.bits(p + 14, 4) + reader.bits(p + 18, 2));
    } else if (m_headerTypeId == kAdts) {
        std::uint64_t total = 0;
        std::uint32_t frames = 0;
        while (true) {
            const std::uint64_t p = (total + start) * 8;
            ++frames;
            if (reader.bits(p, 12) != 0xFFF) {
                break;
            }
            m_mpegVersionId = reader.bits(p + 12, 1) == 1 ? kMpeg2 : kMpeg4;
            m_profileId = static_cast<std::uint8_t>(reader.bits(p + 16, 2) + 1);
            m_sampleRate = kSampleRates[reader.bits(p + 18, 4)];
            m_channels = static_cast<std::uint8_t>(reader.bits(p + 23, 3));
            // The frame length starts at bit 30 in MPEG-2 and MPEG-4 headers alike.
            const std::uint32_t frameLength = reader.bits(p + 30, 13);
            m_bitRateTypeId = reader.bits(p + 43, 11) == 0x7FF ? kVbr : kCbr;
            total += frameLength;
            if (m_bitRateTypeId == kCbr || frames >= kMaxFrames || total + start >= m_fileSize ||
                reader.failed) {
                break;
            }
        }
        m_bitRate = static_cast<std::uint32_t>(
            nearestInteger(m_sampleRate * (static_cast<double>(total) * 8.0 / 1024.0 / frames)));
    }
    return !reader.failed;
}

Text TAACfile::HeaderType() const {
    switch (m_headerTypeId) {
    case kAdif:
        return U"ADIF";
    case kAdts:
        return U"ADTS";
    default:
        return U"Unknown";
    }
}

Text TAACfile::MPEGVersion() const {
    switch (m_mpegVersionId) {
    case kMpeg2:
        return U"MPEG-2";
    case kMpeg4:
        return U"MPEG-4";
    default:
        return U"Unknown";
    }
}

Text TAACfile::Profile() const {
    switch (m_profileId) {
    case 1:
        return U"AAC Main";
    case 2:
        return U"AAC LC";
    case 3:
        return U"AAC SSR";
    case 4:
        return U"AAC LTP";
    default:
        return U"Unknown";
    }
}

Text TAACfile::BitRateType() const {
    switch (m_bitRateTypeId) {
    case kCbr:
        return U"CBR";
    case kVbr:
        return U"VBR";
    default:
        return U"Unknown";
    }
}

double TAACfile::Duration() const {
    if (m_bitRate == 0) {
        return 0.0;
    }
    return static_cast<double>(m_fileSize - m_id3v2->Size()) * 8.0 / m_bitRate;
}

bool TAACfile::Valid() const {
    return m_headerTypeId != 0 && m_channels > 0 && m_sampleRate > 0 && m_bitRate > 0;
}

} // namespace vantor
