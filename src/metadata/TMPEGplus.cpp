#include "metadata/TMPEGplus.h"

#include "metadata/ByteReader.h"
#include "metadata/ReaderSupport.h"

#include <algorithm>

namespace vantor {

namespace {

constexpr double kSampleRate = 44100.0;
constexpr double kFrameSamples = 1152.0;

std::uint8_t streamVersion(ByteReader& header) {
    if (header.all().substr(0, 4) == std::string_view("MP+\x07", 4)) {
        return 7;
    }
    switch ((header.peek(1) & 0x1F) >> 1) {
    case 3:
        return 4;
    case 7:
        return 5;
    case 11:
        return 6;
    default:
        return 0;
    }
}

std::uint8_t profile(std::uint8_t b10) {
    switch (b10) {
    case 0x80:
        return 1;
    case 0x90:
        return 2;
    case 0xA0:
        return 3;
    case 0xB0:
        return 4;
    case 0xC0:
        return 5;
    default:
        return 0;
    }
}

} // namespace

void TMPEGplus::resetStream() {
    m_valid = false;
    m_channelModeId = 0;
    m_fileSize = 0;
    m_frameCount = 0;
    m_bitRate = 0;
    m_streamVersion = 0;
    m_profileId = 0;
    m_id3v1.emplace(fileSystem());
    m_apeTag.emplace(fileSystem());
}

void TMPEGplus::reset() {
    resetStream();
    m_id3v2.emplace(fileSystem());
}

bool TMPEGplus::read(ByteSource& source) {
    const std::uint64_t start = loadPart(*m_id3v2, source) ? m_id3v2->Size() : 0;
    auto header = source.read(start, kHeaderSize);
    if (!header || header->size() < kHeaderSize || source.size() == 0) {
        resetStream();
        return false;
    }
    m_streamVersion = streamVersion(*header);
    if (m_streamVersion == 0) {
        resetStream();
        return true;
    }
    const std::uint32_t w1 = header->u32le();
    const std::uint32_t w2 = header->u32le();
    const std::uint8_t b2 = header->peek(2);
    const std::uint8_t b10 = header->peek(10);
    const std::uint8_t b11 = header->peek(11);

    m_valid = true;
    m_fileSize = sizeIn32Bits(source.size());
    if (m_streamVersion == 7) {
        m_channelModeId = (b11 & 0x7F) < 0x40 ? 1 : 2;
        m_profileId = profile(b10);
    } else {
        m_channelModeId = (b2 & 0x7F) == 0 ? 1 : 2;
    }
    m_frameCount = m_streamVersion == 4 ? w2 >> 16 : w2;
    if (m_streamVersion <= 5) {
        m_bitRate = static_cast<std::uint16_t>(w1 >> 23);
    }
    loadPart(*m_id3v1, source);
    loadPart(*m_apeTag, source);
    return true;
}

Text TMPEGplus::ChannelMode() const {
    switch (m_channelModeId) {
    case 1:
        return U"Stereo";
    case 2:
        return U"Joint Stereo";
    default:
        return U"Unknown";
    }
}

Text TMPEGplus::Profile() const {
    switch (m_profileId) {
    case 1:
        return U"Thumb";
    case 2:
        return U"Radio";
    case 3:
        return U"Standard";
    case 4:
        return U"Xtreme";
    case 5:
        return U"Insane";
    default:
        return U"Unknown";
    }
}

std::uint16_t TMPEGplus::BitRate() const {
    if (m_bitRate != 0 || m_frameCount == 0) {
        return m_bitRate;
    }
    const double audio = static_cast<double>(m_fileSize) - m_id3v2->Size() - m_apeTag->Size() -
                         (m_id3v1->Exists() ? 128.0 : 0.0);
    return static_cast<std::uint16_t>(
        nearestInteger(audio * 8.0 * 44.1 / m_frameCount / kFrameSamples));
}

double TMPEGplus::Duration() const {
    return m_frameCount * kFrameSamples / kSampleRate;
}

} // namespace vantor
