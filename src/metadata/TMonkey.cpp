#include "metadata/TMonkey.h"

#include "metadata/ByteReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    m_id3v1.emplace(m_fs);
    m_id3v2.emplace(m_fs);
    m_apeTag.emplace(m_fs);
}

bool TMonkey::Load(const Text& path) {
    reset();
    auto source = ByteSource::open(m_fs, path);
    if (!source) {
        return false;
    }
    return load(*source, Origin{&path, {}});
}

bool TMonkey::loadFromMemory(std::string_view fileBytes) {
    reset();
    ByteSource source(fileBytes);
    return load(source, Origin{nullptr, fileBytes});
}

bool TMonkey::load(ByteSource& source, const Origin& origin) {
    const bool tags =
        loadTag(*m_id3v1, origin) && loadTag(*m_id3v2, origin) && loadTag(*m_apeTag, origin);
    auto header = tags ? source.read(m_id3v2->Size(), kHeaderSize) : std::nullopt;
    if (!header || header->size() < kHeaderSize) {
        reset();
        return false;
    }
    m_fileSize = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(source.size(), std::numeric_limits<std::uint32_t>::max()));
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
    switch (m_header.channels) {
    case 1:
        return U"Mono";
    case 2:
        return U"Stereo";
    default:
        return U"Unknown";
    }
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
