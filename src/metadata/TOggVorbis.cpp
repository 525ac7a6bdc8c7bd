#include "metadata/TOggVorbis.h"

#include "metadata/ByteReader.h"
#include "metadata/ReaderSupport.h"
#include "metadata/TAPEtag.h"
#include "metadata/TID3v2.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace vantor {

namespace {

constexpr std::size_t kPageRead = 282; // a page header with the largest segment table
constexpr std::size_t kPageHeader = 27;
constexpr std::size_t kSegmentCountAt = 26;
constexpr std::size_t kGranuleAt = 6;
constexpr std::size_t kIdentificationSize = 30;
constexpr std::size_t kPacketMarkSize = 7;
constexpr std::size_t kCommentBuffer = 250;

// The last page is looked for in 50 windows of 251 bytes stepping back 241 bytes from the end
// of the file; within a window "OggS" is tested at offsets 241 down to 0.
constexpr std::uint64_t kWindowStep = 241;
constexpr std::uint64_t kWindowOverlap = 10;
constexpr std::uint64_t kWindowCount = 50;

enum Comment : std::size_t {
    kTitle,
    kArtist,
    kAlbum,
    kTrackNumber,
    kDate,
    kGenre,
    kComment,
    kPerformer,
    kDescription,
    kCommentCount
};
constexpr std::array<std::string_view, kCommentCount> kNames = {
    "TITLE", "ARTIST",  "ALBUM",     "TRACKNUMBER", "DATE",
    "GENRE", "COMMENT", "PERFORMER", "DESCRIPTION"};

// `n` bytes from `offset`, zeros where the file has none; nullopt when it cannot be read.
std::optional<std::string> readPadded(ByteSource& source, std::uint64_t offset, std::size_t n) {
    auto reader = source.read(offset, n);
    if (!reader) {
        return std::nullopt;
    }
    std::string bytes(reader->all());
    bytes.resize(n, '\0');
    return bytes;
}

bool isPacket(std::string_view bytes, char type) {
    return bytes.size() >= kPacketMarkSize && bytes[0] == type && bytes.substr(1, 6) == "vorbis";
}

std::uint16_t trackNumber(const Text& text) {
    const auto value = parseInt32Or(TextView(text).substr(0, text.find(U'/')), 0);
    return static_cast<std::uint8_t>(value); // modulo 256
}

struct Identification {
    std::uint8_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::int32_t nominalBitRate = 0;
    std::uint64_t end = 0; // the position after the identification header
};

// The identification header on the first page, which starts at `pageAt`; nullopt when the
// file cannot be read, the page is not "OggS" or it carries no identification header.
std::optional<Identification> readIdentification(ByteSource& source, std::uint64_t pageAt) {
    const auto page = readPadded(source, pageAt, kPageRead);
    if (!page || page->substr(0, 4) != "OggS") {
        return std::nullopt;
    }
    const std::uint64_t idAt =
        pageAt + kPageHeader + static_cast<unsigned char>((*page)[kSegmentCountAt]);
    const auto identification = readPadded(source, idAt, kIdentificationSize);
    if (!identification || !isPacket(*identification, 1)) {
        return std::nullopt;
    }
    ByteReader id(*identification);
    id.skip(kPacketMarkSize + 4); // packet mark, Vorbis version
    Identification out;
    out.channels = id.u8();
    out.sampleRate = id.u32le();
    id.skip(4); // maximum bit rate
    out.nominalBitRate = id.i32le();
    out.end = idAt + kIdentificationSize;
    return out;
}

struct Comments {
    std::array<Text, kCommentCount> values;
    std::string vendor;
};

// One item of the comment header: "NAME=value", or, the first time, the vendor string.
void takeComment(std::string_view item, Comments& out) {
    const auto equals = item.find('=');
    if (equals != std::string_view::npos) {
        const std::string_view name = item.substr(0, equals);
        for (std::size_t k = 0; k < kCommentCount; ++k) {
            if (equalsAsciiNoCase(name, kNames[k])) {
                out.values[k] = Utf8ToAnsi(trimBytes(item.substr(equals + 1)));
            }
        }
    } else if (out.vendor.empty()) {
        out.vendor = std::string(item);
    }
}

// The items of a comment header from `position` on; false when the file cannot be read.
bool readCommentItems(ByteSource& source, std::uint64_t position, Comments& out) {
    // Item 0 is the vendor string, then come the comment count and items 1 to count. Past the
    // end of the file every item is empty and changes nothing, so the walk stops there.
    std::uint32_t count = 0;
    for (std::uint64_t i = 0; position < source.size(); ++i) {
        const auto length = readPadded(source, position, 4);
        if (!length) {
            return false;
        }
        const std::uint32_t itemLength = ByteReader(*length).u32le();
        const std::uint64_t itemAt = position + 4;
        const auto buffer =
            readPadded(source, itemAt, std::min<std::size_t>(itemLength, kCommentBuffer));
        if (!buffer) {
            return false;
        }
        takeComment(trimBytes(std::string_view(*buffer).substr(0, buffer->find('\0'))), out);
        position = itemAt + itemLength;
        if (i == 0) {
            const auto countBytes = readPadded(source, position, 4);
            if (!countBytes) {
                return false;
            }
            count = ByteReader(*countBytes).u32le();
            position += 4;
        }
        if (i + 1 > count) {
            break;
        }
    }
    return true;
}

// The comment header on the second page, which starts at `pageAt`, when the page carries one;
// false when the file cannot be read.
bool readComments(ByteSource& source, std::uint64_t pageAt, Comments& out) {
    const auto page = readPadded(source, pageAt, kPageRead);
    if (!page) {
        return false;
    }
    const std::uint64_t commentAt =
        pageAt + kPageHeader + static_cast<unsigned char>((*page)[kSegmentCountAt]);
    const auto mark = readPadded(source, commentAt, kPacketMarkSize);
    if (!mark) {
        return false;
    }
    return !isPacket(*mark, 3) || readCommentItems(source, commentAt + kPacketMarkSize, out);
}

// The low 32 bits of the granule position of the last page found near the end of the file (0
// when none is found); nullopt when the file cannot be read.
std::optional<std::int32_t> lastGranule(ByteSource& source) {
    const std::uint64_t fileSize = source.size();
    const std::uint64_t tailSize = std::min(fileSize, kWindowStep * kWindowCount + kWindowOverlap);
    const std::uint64_t tailStart = fileSize - tailSize;
    const auto tail = readPadded(source, tailStart, static_cast<std::size_t>(tailSize));
    if (!tail) {
        return std::nullopt;
    }
    for (std::uint64_t k = 1; k <= kWindowCount; ++k) {
        if (fileSize < kWindowStep * k + kWindowOverlap) {
            break; // this window and all further ones would start before the file
        }
        const auto windowAt =
            static_cast<std::size_t>(fileSize - kWindowStep * k - kWindowOverlap - tailStart);
        for (std::size_t j = kWindowStep + 1; j-- > 0;) {
            if (std::string_view(*tail).substr(windowAt + j, 4) == "OggS") {
                ByteReader granule(std::string_view(*tail).substr(windowAt + j + kGranuleAt, 4));
                return granule.i32le();
            }
        }
    }
    return 0;
}

} // namespace

void TOggVorbis::reset() {
    m_fileSize = 0;
    m_channelModeId = 0;
    m_sampleRate = 0;
    m_bitRateNominal = 0;
    m_samples = 0;
    m_id3v2Size = 0;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_track = 0;
    m_date.clear();
    m_genre.clear();
    m_comment.clear();
    m_vendor.clear();
}

bool TOggVorbis::read(ByteSource& source) {
    if (!readHeaders(source)) {
        reset();
        return false;
    }
    return true;
}

bool TOggVorbis::readHeaders(ByteSource& source) {
    const std::uint64_t fileSize = source.size();
    m_fileSize = sizeIn32Bits(fileSize);
    const auto id3Header = readPadded(source, 0, TID3v2::kHeaderSize);
    if (!id3Header) {
        return false;
    }
    m_id3v2Size = TID3v2::tagSize(*id3Header, fileSize);
    const auto id = readIdentification(source, m_id3v2Size);
    if (!id) {
        return false;
    }
    Comments comments;
    if (!readComments(source, id->end, comments)) {
        return false;
    }
    const auto samples = lastGranule(source);
    if (!samples) {
        return false;
    }
    m_samples = *samples;
    m_channelModeId = id->channels;
    m_sampleRate = static_cast<std::uint16_t>(id->sampleRate);
    m_bitRateNominal = static_cast<std::uint16_t>(nearestInteger(id->nominalBitRate / 1000.0));
    const auto& values = comments.values;
    m_title = values[kTitle];
    m_artist = values[kArtist].empty() ? values[kPerformer] : values[kArtist];
    m_album = values[kAlbum];
    m_track = trackNumber(values[kTrackNumber]);
    m_date = values[kDate];
    m_genre = values[kGenre];
    m_comment = values[kComment].empty() ? values[kDescription] : values[kComment];
    m_vendor = fromCp1251(comments.vendor);
    return true;
}

Text TOggVorbis::ChannelMode() const {
    return channelModeText(m_channelModeId);
}

double TOggVorbis::Duration() const {
    if (m_samples > 0) {
        return m_sampleRate > 0 ? static_cast<double>(m_samples) / m_sampleRate : 0.0;
    }
    if (m_bitRateNominal > 0 && m_channelModeId > 0) {
        return static_cast<double>(m_fileSize - m_id3v2Size) / m_bitRateNominal / m_channelModeId /
               125.0 * 2.0;
    }
    return 0.0;
}

std::uint16_t TOggVorbis::BitRate() const {
    const double duration = Duration();
    if (duration <= 0) {
        return 0;
    }
    return static_cast<std::uint16_t>(
        nearestInteger(static_cast<double>(m_fileSize - m_id3v2Size) / duration / 125.0));
}

bool TOggVorbis::Valid() const {
    return (m_channelModeId == 1 || m_channelModeId == 2) && m_sampleRate > 0 && Duration() > 0.1 &&
           BitRate() > 0;
}

} // namespace vantor
