#include "metadata/TTwinVQ.h"

#include "metadata/ByteReader.h"
#include "metadata/ReaderSupport.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace vantor {

namespace {

constexpr std::uint64_t kFirstChunk = 16;
constexpr std::size_t kChunkHead = 8;

enum Chunk : std::size_t { kName, kComment, kAuthor, kCopyright, kFile, kAlbum, kChunkCount };
constexpr std::array<std::string_view, kChunkCount> kIds = {"NAME", "COMT", "AUTH",
                                                            "(c) ", "FILE", "ALBM"};

// A 4-byte number read through its last two bytes, big-endian.
std::uint16_t twoByteNumber(ByteReader& reader) {
    reader.skip(2);
    return reader.u16be();
}

Text bufferText(std::string_view buffer) {
    return trim(fromCp1251(buffer.substr(0, buffer.find('\0'))));
}

} // namespace

void TTwinVQ::reset() {
    m_valid = false;
    m_channelModeId = 0;
    m_bitRate = 0;
    m_sampleRate = 0;
    m_fileSize = 0;
    m_duration = 0;
    m_title.clear();
    m_comment.clear();
    m_author.clear();
    m_copyright.clear();
    m_origName.clear();
    m_album.clear();
}

bool TTwinVQ::read(ByteSource& source) {
    auto header = source.read(0, kHeaderSize);
    if (!header || header->size() < kHeaderSize) {
        return false;
    }
    if (header->bytes(4) != "TWIN") {
        return true;
    }
    header->skip(8); // version text
    const std::uint16_t headerSize = twoByteNumber(*header);
    header->skip(8); // "COMM" and its size
    const std::uint16_t channelMode = twoByteNumber(*header);
    const std::uint16_t bitRate = twoByteNumber(*header);
    const std::uint16_t sampleRateCode = twoByteNumber(*header);

    m_valid = true;
    m_channelModeId = channelMode == 0 ? 1 : channelMode == 1 ? 2 : 0;
    m_bitRate = static_cast<std::uint8_t>(bitRate);
    switch (sampleRateCode) {
    case 11:
        m_sampleRate = 11025;
        break;
    case 22:
        m_sampleRate = 22050;
        break;
    case 44:
        m_sampleRate = 44100;
        break;
    default:
        m_sampleRate = static_cast<std::uint16_t>(sampleRateCode * 1000u);
        break;
    }
    m_fileSize = sizeIn32Bits(source.size());
    if (bitRate > 0) {
        const std::int64_t audio = std::int64_t{m_fileSize} - headerSize - 20;
        m_duration = static_cast<double>(std::llabs(audio)) / 125.0 / bitRate;
    }

    std::array<std::string, kChunkCount> texts;
    std::uint64_t position = kFirstChunk;
    while (position < source.size()) {
        auto head = source.read(position, kChunkHead);
        if (!head || head->size() < kChunkHead) {
            break;
        }
        const std::string id(head->bytes(4));
        if (id == "DATA" || std::any_of(id.begin(), id.end(), [](char c) {
                return static_cast<unsigned char>(c) < 32;
            })) {
            break;
        }
        const std::uint16_t size = twoByteNumber(*head);
        const std::size_t wanted = std::min<std::size_t>(size, kChunkBufferSize);
        auto data = source.read(position + kChunkHead, wanted);
        if (!data || data->size() < wanted) {
            break;
        }
        for (std::size_t k = 0; k < kChunkCount; ++k) {
            if (id == kIds[k]) {
                texts[k] = std::string(data->all());
            }
        }
        position += kChunkHead + size;
    }
    m_title = bufferText(texts[kName]);
    m_comment = bufferText(texts[kComment]);
    m_author = bufferText(texts[kAuthor]);
    m_copyright = bufferText(texts[kCopyright]);
    m_origName = bufferText(texts[kFile]);
    m_album = bufferText(texts[kAlbum]);
    return true;
}

Text TTwinVQ::ChannelMode() const {
    return channelModeText(m_channelModeId);
}

} // namespace vantor
