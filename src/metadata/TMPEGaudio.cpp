#include "metadata/TMPEGaudio.h"

#include "metadata/ByteReader.h"
#include "metadata/ReaderSupport.h"

#include <algorithm>

namespace vantor {

namespace {

constexpr std::uint8_t kMpeg1 = 3;
constexpr std::uint8_t kLayer2 = 2;
constexpr std::uint8_t kLayer1 = 3;
constexpr std::uint8_t kMono = 3;
constexpr std::size_t kLastSearchPosition = 1729;

using RateRow = std::array<std::uint16_t, 16>;
constexpr RateRow kNoRates{};
// kbit/s by bit-rate index. MPEG 1 as ISO/IEC 11172-3 gives them; MPEG 2 and 2.5 use the
// lower-sampling-frequency table of ISO/IEC 13818-3.
constexpr RateRow kMpeg1Layer1 = {0,   32,  64,  96,  128, 160, 192, 224,
                                  256, 288, 320, 352, 384, 416, 448, 0};
constexpr RateRow kMpeg1Layer2 = {0,   32,  48,  56,  64,  80,  96,  112,
                                  128, 160, 192, 224, 256, 320, 384, 0};
constexpr RateRow kMpeg1Layer3 = {0,   32,  40,  48,  56,  64,  80,  96,
                                  112, 128, 160, 192, 224, 256, 320, 0};
constexpr RateRow kLsfLayer1 = {0,   32,  48,  56,  64,  80,  96,  112,
                                128, 144, 160, 176, 192, 224, 256, 0};
constexpr RateRow kLsfLayer23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

// [version][layer], version 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1; layer 0 reserved,
// 1 III, 2 II, 3 I.
constexpr std::array<std::array<const RateRow*, 4>, 4> kBitRates = {{
    {&kNoRates, &kLsfLayer23, &kLsfLayer23, &kLsfLayer1},
    {&kNoRates, &kNoRates, &kNoRates, &kNoRates},
    {&kNoRates, &kLsfLayer23, &kLsfLayer23, &kLsfLayer1},
    {&kNoRates, &kMpeg1Layer3, &kMpeg1Layer2, &kMpeg1Layer1},
}};

constexpr std::array<std::array<std::uint32_t, 4>, 4> kSampleRates = {{
    {11025, 12000, 8000, 0},
    {0, 0, 0, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
}};

bool isFrameHeader(ByteReader& buffer, std::size_t at) {
    if (at + 4 > buffer.size()) {
        return false;
    }
    const std::uint8_t b0 = buffer.peek(at);
    const std::uint8_t b1 = buffer.peek(at + 1);
    const std::uint8_t b2 = buffer.peek(at + 2);
    const std::uint8_t b3 = buffer.peek(at + 3);
    return b0 == 0xFF && b1 > 0xDF && ((b1 >> 3) & 3) != 1 && ((b1 >> 1) & 3) != 0 && b2 < 0xF0 &&
           b2 > 0x0F && ((b2 >> 2) & 3) != 3 && (b3 & 3) != 2;
}

TMPEGaudio::FrameData decode(ByteReader& buffer, std::size_t at) {
    TMPEGaudio::FrameData frame;
    for (std::size_t i = 0; i < 4; ++i) {
        frame.data[i] = buffer.peek(at + i);
    }
    frame.version = static_cast<std::uint8_t>((frame.data[1] >> 3) & 3);
    frame.layer = static_cast<std::uint8_t>((frame.data[1] >> 1) & 3);
    frame.bitRateIndex = static_cast<std::uint8_t>(frame.data[2] >> 4);
    frame.sampleRateIndex = static_cast<std::uint8_t>((frame.data[2] >> 2) & 3);
    frame.padding = ((frame.data[2] >> 1) & 1) != 0;
    frame.mode = static_cast<std::uint8_t>(frame.data[3] >> 6);
    return frame;
}

std::uint16_t tableBitRate(const TMPEGaudio::FrameData& f) {
    return (*kBitRates[f.version & 3u][f.layer & 3u])[f.bitRateIndex & 15u];
}

std::uint32_t sampleRate(const TMPEGaudio::FrameData& f) {
    return kSampleRates[f.version & 3u][f.sampleRateIndex & 3u];
}

std::uint32_t coefficient(const TMPEGaudio::FrameData& f) {
    if (f.version == kMpeg1) {
        return f.layer == kLayer1 ? 48 : 144;
    }
    return f.layer == kLayer1 ? 24 : f.layer == kLayer2 ? 144 : 72;
}

std::uint32_t padding(const TMPEGaudio::FrameData& f) {
    if (!f.padding) {
        return 0;
    }
    return f.layer == kLayer1 ? 4 : 1;
}

std::uint32_t frameSize(const TMPEGaudio::FrameData& f) {
    const std::uint32_t rate = sampleRate(f);
    if (rate == 0) {
        return 0;
    }
    return coefficient(f) * tableBitRate(f) * 1000 / rate + padding(f);
}

std::size_t vbrOffset(const TMPEGaudio::FrameData& f) {
    if (f.version == kMpeg1) {
        return f.mode == kMono ? 21 : 36;
    }
    return f.mode == kMono ? 13 : 21;
}

} // namespace

void TMPEGaudio::reset() {
    m_fileLength = 0;
    m_vbr = {};
    m_frame = {};
    m_id3v1.emplace(fileSystem());
    m_id3v2.emplace(fileSystem());
}

bool TMPEGaudio::read(ByteSource& source) {
    bool result = loadPart(*m_id3v2, source) && loadPart(*m_id3v1, source);
    if (result) {
        m_fileLength = sizeIn32Bits(source.size());
        const auto readBuffer = [&](std::uint64_t offset, std::string& buffer, std::size_t& got) {
            auto block = source.read(offset, kSearchBuffer);
            if (!block) {
                return false;
            }
            got = block->size();
            buffer.assign(block->all());
            buffer.resize(kSearchBuffer, '\0'); // bytes the file does not supply count as zero
            return true;
        };
        std::string buffer;
        std::size_t got = 0;
        result = readBuffer(m_id3v2->Size(), buffer, got);
        if (result && !search(buffer) && got == kSearchBuffer) {
            result = readBuffer((m_fileLength - m_id3v2->Size()) / 2, buffer, got);
            if (result) {
                search(buffer);
            }
        }
    }
    if (!m_frame.Found) {
        reset();
    }
    return result;
}

bool TMPEGaudio::search(std::string_view bytes) {
    m_frame = {};
    m_vbr = {};
    ByteReader buffer(bytes);
    for (std::size_t p = 0; p <= kLastSearchPosition; ++p) {
        if (!isFrameHeader(buffer, p)) {
            continue;
        }
        const FrameData frame = decode(buffer, p);
        const std::uint32_t size = frameSize(frame);
        if (!isFrameHeader(buffer, p + size)) {
            continue;
        }
        m_frame = frame;
        m_frame.Found = true;
        m_frame.position = static_cast<std::uint32_t>(p);
        m_frame.size = static_cast<std::uint16_t>(size);

        const std::size_t q = p + vbrOffset(frame);
        buffer.seek(q);
        const std::string_view id = buffer.bytes(4);
        if (id == "Xing") {
            m_vbr.Found = true;
            m_vbr.id = std::string(id);
            buffer.seek(q + 8);
            m_vbr.frames = buffer.u32be();
            m_vbr.bytes = buffer.u32be();
        } else if (id == "VBRI") {
            m_vbr.Found = true;
            m_vbr.id = std::string(id);
            buffer.seek(q + 10);
            m_vbr.bytes = buffer.u32be();
            m_vbr.frames = buffer.u32be();
        }
        return true;
    }
    return false;
}

std::uint16_t TMPEGaudio::BitRate() const {
    if (m_vbr.Found && m_vbr.frames > 0) {
        const double perFrame = static_cast<double>(m_vbr.bytes) / m_vbr.frames;
        return static_cast<std::uint16_t>(nearestInteger(
            (perFrame - padding(m_frame)) * sampleRate(m_frame) / coefficient(m_frame) / 1000.0));
    }
    return tableBitRate(m_frame);
}

double TMPEGaudio::Duration() const {
    if (!m_frame.Found) {
        return 0.0;
    }
    const std::uint32_t rate = sampleRate(m_frame);
    if (m_vbr.Found && m_vbr.frames > 0) {
        return rate > 0 ? static_cast<double>(coefficient(m_frame)) * 8.0 * m_vbr.frames / rate
                        : 0.0;
    }
    const std::uint16_t bitRate = tableBitRate(m_frame);
    if (bitRate == 0) {
        return 0.0;
    }
    const std::int64_t tail = m_id3v1->Exists() ? 128 : 0;
    const std::int64_t audio =
        std::int64_t{m_fileLength} - m_id3v2->Size() - tail - m_frame.position;
    return static_cast<double>(audio) / bitRate / 1000.0 * 8.0;
}

std::uint32_t TMPEGaudio::SampleRate() const {
    return m_frame.Found ? sampleRate(m_frame) : 0;
}

bool TMPEGaudio::Valid() const {
    const std::uint16_t bitRate = BitRate();
    return m_frame.Found && bitRate >= 8 && bitRate <= 448 && Duration() >= 0.1;
}

} // namespace vantor
