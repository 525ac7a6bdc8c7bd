#include "metadata/TOggVorbis.h"

#include "metadata/ByteReader.h"
#include "metadata/TAPEtag.h"
#include "metadata/TID3v2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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

std::string_view trimBytes(std::string_view bytes) {
    while (!bytes.empty() && static_cast<unsigned char>(bytes.front()) <= 32) {
        bytes.remove_prefix(1);
    }
    while (!bytes.empty() && static_cast<unsigned char>(bytes.back()) <= 32) {
        bytes.remove_suffix(1);
    }
    return bytes;
}

bool isPacket(std::string_view bytes, char type) {
    return bytes.size() >= kPacketMarkSize && bytes[0] == type && bytes.substr(1, 6) == "vorbis";
}

std::string upperAscii(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// The nearest integer, ties to even; 0 for a value that is not finite, and values beyond the
// 64-bit range held at its ends, so that the conversion is always defined.
std::int64_t nearest(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    constexpr double kLimit = 9.0e18;
    return static_cast<std::int64_t>(std::nearbyint(std::clamp(value, -kLimit, kLimit)));
}

std::uint16_t trackNumber(const Text& text) {
    const auto value = parseInt32Or(TextView(text).substr(0, text.find(U'/')), 0);
    return static_cast<std::uint8_t>(value); // modulo 256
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

bool TOggVorbis::Load(const Text& path) {
    reset();
    auto source = ByteSource::open(m_fs, path);
    if (!source) {
        return false;
    }
    if (!load(*source)) {
        reset();
        return false;
    }
    return true;
}

bool TOggVorbis::loadFromMemory(std::string_view fileBytes) {
    reset();
    ByteSource source(fileBytes);
    if (!load(source)) {
        reset();
        return false;
    }
    return true;
}

bool TOggVorbis::load(ByteSource& source) {
    const std::uint64_t fileSize = source.size();
    m_fileSize = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(fileSize, std::numeric_limits<std::uint32_t>::max()));

    const auto id3Header = readPadded(source, 0, TID3v2::kHeaderSize);
    if (!id3Header) {
        return false;
    }
    m_id3v2Size = TID3v2::tagSize(*id3Header, fileSize);

    const auto firstPage = readPadded(source, m_id3v2Size, kPageRead);
    if (!firstPage || firstPage->substr(0, 4) != "OggS") {
        return false;
    }
    const std::uint64_t idAt =
        m_id3v2Size + kPageHeader + static_cast<unsigned char>((*firstPage)[kSegmentCountAt]);
    const auto identification = readPadded(source, idAt, kIdentificationSize);
    if (!identification || !isPacket(*identification, 1)) {
        return false;
    }
    ByteReader id(*identification);
    id.skip(kPacketMarkSize + 4); // packet mark, Vorbis version
    const std::uint8_t channels = id.u8();
    const std::uint32_t sampleRate = id.u32le();
    id.skip(4); // maximum bit rate
    const std::int32_t nominalBitRate = id.i32le();

    std::array<Text, kCommentCount> comments;
    std::string vendor;
    const std::uint64_t secondPageAt = idAt + kIdentificationSize;
    const auto secondPage = readPadded(source, secondPageAt, kPageRead);
    if (!secondPage) {
        return false;
    }
    const std::uint64_t commentAt =
        secondPageAt + kPageHeader + static_cast<unsigned char>((*secondPage)[kSegmentCountAt]);
    const auto commentMark = readPadded(source, commentAt, kPacketMarkSize);
    if (!commentMark) {
        return false;
    }
    if (isPacket(*commentMark, 3)) {
        // Item 0 is the vendor string, then come the comment count and items 1 to count. Past
        // the end of the file every item is empty and changes nothing, so the walk stops there.
        std::uint64_t position = commentAt + kPacketMarkSize;
        std::uint32_t count = 0;
        for (std::uint64_t i = 0; position < fileSize; ++i) {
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
            const std::string_view item =
                trimBytes(std::string_view(*buffer).substr(0, buffer->find('\0')));
            const auto equals = item.find('=');
            if (equals != std::string_view::npos) {
                const std::string name = upperAscii(item.substr(0, equals));
                for (std::size_t k = 0; k < kCommentCount; ++k) {
                    if (name == kNames[k]) {
                        comments[k] = Utf8ToAnsi(trimBytes(item.substr(equals + 1)));
                    }
                }
            } else if (vendor.empty()) {
                vendor = std::string(item);
            }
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
    }

    // The last granule position.
    const std::uint64_t tailSize = std::min(fileSize, kWindowStep * kWindowCount + kWindowOverlap);
    const std::uint64_t tailStart = fileSize - tailSize;
    const auto tail = readPadded(source, tailStart, static_cast<std::size_t>(tailSize));
    if (!tail) {
        return false;
    }
    for (std::uint64_t k = 1; k <= kWindowCount; ++k) {
        if (fileSize < kWindowStep * k + kWindowOverlap) {
            break; // this window and all further ones would start before the file
        }
        const auto windowAt =
            static_cast<std::size_t>(fileSize - kWindowStep * k - kWindowOverlap - tailStart);
        bool found = false;
        for (std::size_t j = kWindowStep + 1; j-- > 0;) {
            if (std::string_view(*tail).substr(windowAt + j, 4) == "OggS") {
                ByteReader granule(std::string_view(*tail).substr(windowAt + j + kGranuleAt, 4));
                m_samples = granule.i32le();
                found = true;
                break;
            }
        }
        if (found) {
            break;
        }
    }

    m_channelModeId = channels;
    m_sampleRate = static_cast<std::uint16_t>(sampleRate);
    m_bitRateNominal = static_cast<std::uint16_t>(nearest(nominalBitRate / 1000.0));
    m_title = comments[kTitle];
    m_artist = comments[kArtist].empty() ? comments[kPerformer] : comments[kArtist];
    m_album = comments[kAlbum];
    m_track = trackNumber(comments[kTrackNumber]);
    m_date = comments[kDate];
    m_genre = comments[kGenre];
    m_comment = comments[kComment].empty() ? comments[kDescription] : comments[kComment];
    m_vendor = fromCp1251(vendor);
    return true;
}

Text TOggVorbis::ChannelMode() const {
    switch (m_channelModeId) {
    case 1:
        return U"Mono";
    case 2:
        return U"Stereo";
    default:
        return U"Unknown";
    }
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
        nearest(static_cast<double>(m_fileSize - m_id3v2Size) / duration / 125.0));
}

bool TOggVorbis::Valid() const {
    return (m_channelModeId == 1 || m_channelModeId == 2) && m_sampleRate > 0 && Duration() > 0.1 &&
           BitRate() > 0;
}

} // namespace vantor
