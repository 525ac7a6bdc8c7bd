#include "metadata/TMonkey.h"

#include "metadata/ByteReader.h"
#include "metadata/ReaderSupport.h"

#include <algorithm>
#include <cmath>

namespace vantor {

namespace {

constexpr std::uint16_t kFlag8Bit = 0x01;
constexpr std::uint16_t kFlagPeakLevel = 0x04;
constexpr std::uint16_t kFlag24Bit = 0x08;
constexpr std::uint16_t kFlagSeekElements = 0x10;
constexpr std::uint16_t kExtraHighCompression = 4000;

} // namespace

void TMonkey::reset() {
    m_fileSize = 0;
    m_header = {};
    m_id3v1.emplace(fileSystem());
    m_id3v2.emplace(fileSystem());
    m_apeTag.emplace(fileSystem());
}

bool TMonkey::read(ByteSource& source) {
    const bool tags =
        loadPart(*m_id3v1, source) && loadPart(*m_id3v2, source) && loadPart(*m_apeTag, source);
    auto header = tags ? source.read(m_id3v2->Size(), kHeaderSize) : std::nullopt;
    if (!header || header->size() < kHeaderSize) {
        reset();
        return false;
    }
    m_fileSize = sizeIn32Bits(source.size());
    Header& h = m_header;
    h.id = std::string(header->bytes(4));
    h.version = header->u16le();
    h.compressionLevel = header->u16le();
    h.flags = header->u16le();
    h.channels = header->u16le();
    h.sampleRate = header->u32le();
    h.headerBytes = header->u32le();
    h.terminatingBytes = header->u32le();
    h.frames = header->u32le();
    h.finalFrameSamples = header->u32le();
    h.peakLevel = header->u32le();
    h.seekElements = header->u32le();
    if ((h.flags & kFlagPeakLevel) == 0) {
        h.peakLevel = 0;
    }
    if ((h.flags & kFlagSeekElements) == 0) {
        h.seekElements = 0;
    }
    return true;
}

bool TMonkey::Valid() const {
    return m_header.id == "MAC " && m_header.sampleRate >= 1 && m_header.channels != 0;
}

std::uint8_t TMonkey::Bits() const {
    if (!Valid()) {
        return 0;
    }
    if ((m_header.flags & kFlag24Bit) != 0) {
        return 24;
    }
    return (m_header.flags & kFlag8Bit) != 0 ? 8 : 16;
}

Text TMonkey::ChannelMode() const {
    if (!Valid()) {
        return U"Unknown";
    }
    return channelModeText(m_header.channels);
}

double TMonkey::Peak() const {
    if (!Valid() || (m_header.flags & kFlagPeakLevel) == 0) {
        return 0.0;
    }
    return m_header.peakLevel / std::ldexp(1.0, Bits() - 1) * 100.0;
}

std::uint32_t TMonkey::BlocksPerFrame() const {
    if (!Valid()) {
        return 0;
    }
    const std::uint16_t version = m_header.version;
    if (version >= 3950) {
        return 294912;
    }
    if (version >= 3900 ||
        (version >= 3800 && m_header.compressionLevel == kExtraHighCompression)) {
        return 73728;
    }
    return 9216;
}

std::int64_t TMonkey::Samples() const {
    if (!Valid()) {
        return 0;
    }
    return (std::int64_t{m_header.frames} - 1) * BlocksPerFrame() + m_header.finalFrameSamples;
}

double TMonkey::Duration() const {
    if (!Valid()) {
        return 0.0;
    }
    return static_cast<double>(Samples()) / m_header.sampleRate;
}

double TMonkey::Ratio() const {
    if (!Valid()) {
        return 0.0;
    }
    const double uncompressed =
        static_cast<double>(Samples()) * m_header.channels * Bits() / 8.0 + 44.0;
    return uncompressed > 0 ? m_fileSize / uncompressed * 100.0 : 0.0;
}

} // namespace vantor
