#include "metadata/TWMAfile.h"

#include "metadata/ByteReader.h"
#include "metadata/ReaderSupport.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace vantor {

namespace {

using Guid = std::array<unsigned char, 16>;

// A GUID as the file stores it: the first three groups little-endian, the rest as written.
constexpr Guid guid(std::uint32_t a, std::uint16_t b, std::uint16_t c,
                    std::array<unsigned char, 8> d) {
    Guid g{};
    for (std::size_t i = 0; i < 4; ++i) {
        g[i] = static_cast<unsigned char>(a >> (8 * i));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        g[4 + i] = static_cast<unsigned char>(b >> (8 * i));
        g[6 + i] = static_cast<unsigned char>(c >> (8 * i));
    }
    for (std::size_t i = 0; i < 8; ++i) {
        g[8 + i] = d[i];
    }
    return g;
}

constexpr Guid kHeader =
    guid(0x75B22630, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});
constexpr Guid kFileProperties =
    guid(0x8CABDCA1, 0xA947, 0x11CF, {0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
constexpr Guid kStreamProperties =
    guid(0xB7DC0791, 0xA9B7, 0x11CF, {0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
constexpr Guid kContentDescription =
    guid(0x75B22633, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});
constexpr Guid kExtendedContentDescription =
    guid(0xD2D0A440, 0xE307, 0x11D2, {0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50});

constexpr std::uint64_t kObjectHead = 24; // GUID and 64-bit size
constexpr std::uint64_t kFirstObject = 30;
constexpr std::uint64_t kMaxBitRateAt = 100;
constexpr std::uint64_t kAudioFormatAt = 80;
constexpr std::size_t kStringUnits = 250;
constexpr std::uint16_t kTextValue = 0;

bool isGuid(std::string_view bytes, const Guid& g) {
    return bytes.size() == g.size() &&
           std::equal(g.begin(), g.end(), bytes.begin(),
                      [](unsigned char x, char y) { return x == static_cast<unsigned char>(y); });
}

enum Field : std::size_t { kTitle, kArtist, kAlbum, kTrack, kYear, kGenre, kComment, kFieldCount };
constexpr std::array<std::u32string_view, kFieldCount> kAttributes = {
    U"WM/TITLE", U"WM/AUTHOR", U"WM/ALBUMTITLE", U"WM/TRACK",
    U"WM/YEAR",  U"WM/GENRE",  U"WM/DESCRIPTION"};

struct Collected {
    std::uint32_t maxBitRate = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bytesPerSecond = 0;
    std::array<Text, kFieldCount> texts;
};

// Reads the header through a position that moves like a file's; a read that the file cuts
// short or cannot serve is a failure.
class HeaderWalk {
public:
    explicit HeaderWalk(ByteSource& source) : m_source(source) {}

    std::uint64_t position = 0;

    std::optional<std::string> bytes(std::size_t n) {
        auto reader = m_source.read(position, n);
        if (!reader || reader->size() < n) {
            return std::nullopt;
        }
        position += n;
        return std::string(reader->all());
    }
    std::optional<std::uint16_t> u16() {
        const auto b = bytes(2);
        return b ? std::optional<std::uint16_t>(ByteReader(*b).u16le()) : std::nullopt;
    }
    std::optional<std::uint32_t> u32() {
        const auto b = bytes(4);
        return b ? std::optional<std::uint32_t>(ByteReader(*b).u32le()) : std::nullopt;
    }
    // A UTF-16 string of n bytes, of which at most 250 units are taken, up to a zero unit.
    std::optional<Text> string(std::uint16_t n) {
        const std::size_t units = std::min<std::size_t>(n / 2u, kStringUnits);
        const std::uint64_t end = position + n;
        const auto b = bytes(units * 2);
        if (!b) {
            return std::nullopt;
        }
        position = end;
        return decodeUtf16(*b);
    }

private:
    static Text decodeUtf16(std::string_view bytes) {
        ByteReader reader(bytes);
        Text text;
        while (reader.remaining() >= 2) {
            const std::uint16_t unit = reader.u16le();
            if (unit == 0) {
                break;
            }
            if (unit >= 0xD800 && unit <= 0xDBFF && reader.remaining() >= 2) {
                const std::size_t at = reader.position();
                const std::uint16_t low = reader.u16le();
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    text.push_back(0x10000 + ((char32_t{unit} - 0xD800) << 10) +
                                   (char32_t{low} - 0xDC00));
                    continue;
                }
                reader.seek(at);
            }
            text.push_back(unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : char32_t{unit});
        }
        return text;
    }

    ByteSource& m_source;
};

bool readContentDescription(HeaderWalk& walk, Collected& out) {
    walk.position += 4;
    std::array<std::uint16_t, 5> lengths{};
    for (auto& length : lengths) {
        const auto value = walk.u16();
        if (!value) {
            return false;
        }
        length = *value;
    }
    // title, author, copyright, description, rating
    constexpr std::array<std::size_t, 5> kTargets = {kTitle, kArtist, kFieldCount, kComment,
                                                     kFieldCount};
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i] == 0) {
            continue;
        }
        auto text = walk.string(lengths[i]);
        if (!text) {
            return false;
        }
        if (kTargets[i] != kFieldCount) {
            out.texts[kTargets[i]] = std::move(*text);
        }
    }
    return true;
}

bool readExtendedContentDescription(HeaderWalk& walk, Collected& out) {
    walk.position += 4;
    const auto count = walk.u16();
    if (!count) {
        return false;
    }
    for (std::uint16_t i = 0; i < *count; ++i) {
        const auto nameLength = walk.u16();
        if (!nameLength) {
            return false;
        }
        const auto name = walk.string(*nameLength);
        const auto type = walk.u16();
        const auto valueLength = walk.u16();
        if (!name || !type || !valueLength) {
            return false;
        }
        if (*type != kTextValue) {
            walk.position += *valueLength;
            continue;
        }
        auto value = walk.string(*valueLength);
        if (!value) {
            return false;
        }
        const Text key = trim(*name);
        for (std::size_t k = 0; k < kFieldCount; ++k) {
            if (equalsAsciiNoCase(key, kAttributes[k])) {
                out.texts[k] = *value;
            }
        }
    }
    return true;
}

// The objects of the header; false when a read fails.
bool collect(ByteSource& source, Collected& out) {
    HeaderWalk walk(source);
    const auto header = walk.bytes(16);
    if (!header || !isGuid(*header, kHeader)) {
        return true; // not ASF: nothing collected
    }
    walk.position += 8;
    const auto objectCount = walk.u32();
    if (!objectCount) {
        return false;
    }
    std::uint64_t start = kFirstObject;
    for (std::uint32_t i = 0; i < *objectCount; ++i) {
        walk.position = start;
        const auto id = walk.bytes(16);
        const auto size = walk.u32();
        if (!id || !size) {
            return false;
        }
        bool ok = true;
        if (isGuid(*id, kFileProperties)) {
            walk.position = start + kMaxBitRateAt;
            const auto maxBitRate = walk.u32();
            ok = maxBitRate.has_value();
            out.maxBitRate = maxBitRate.value_or(0);
        } else if (isGuid(*id, kStreamProperties)) {
            walk.position = start + kAudioFormatAt;
            const auto channels = walk.u16();
            const auto sampleRate = walk.u32();
            const auto bytesPerSecond = walk.u32();
            ok = channels && sampleRate && bytesPerSecond;
            if (ok) {
                out.channels = *channels;
                out.sampleRate = *sampleRate;
                out.bytesPerSecond = *bytesPerSecond;
            }
        } else if (isGuid(*id, kContentDescription)) {
            ok = readContentDescription(walk, out);
        } else if (isGuid(*id, kExtendedContentDescription)) {
            ok = readExtendedContentDescription(walk, out);
        }
        if (!ok) {
            return false;
        }
        if (*size < kObjectHead) {
            break; // a damaged object that would be read again and again
        }
        start += *size;
    }
    return true;
}

bool plausible(const Collected& c) {
    return c.maxBitRate > 0 && c.maxBitRate < 320000 && (c.channels == 1 || c.channels == 2) &&
           c.sampleRate >= 8000 && c.sampleRate <= 96000 && c.bytesPerSecond > 0 &&
           c.bytesPerSecond < 40000;
}

} // namespace

void TWMAfile::reset() {
    m_valid = false;
    m_fileSize = 0;
    m_channelModeId = 0;
    m_sampleRate = 0;
    m_duration = 0;
    m_bitRate = 0;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_track = 0;
    m_year.clear();
    m_genre.clear();
    m_comment.clear();
}

bool TWMAfile::read(ByteSource& source) {
    Collected collected;
    if (!collect(source, collected)) {
        return false;
    }
    if (!plausible(collected)) {
        return true;
    }
    m_valid = true;
    m_fileSize = sizeIn32Bits(source.size());
    m_channelModeId = static_cast<std::uint8_t>(collected.channels);
    m_sampleRate = collected.sampleRate;
    m_duration = static_cast<double>(m_fileSize) * 8.0 / collected.maxBitRate;
    m_bitRate = collected.bytesPerSecond * 8 / 1000;
    m_title = trim(collected.texts[kTitle]);
    m_artist = trim(collected.texts[kArtist]);
    m_album = trim(collected.texts[kAlbum]);
    m_track = parseInt32Or(trim(collected.texts[kTrack]), 0);
    m_year = trim(collected.texts[kYear]);
    m_genre = trim(collected.texts[kGenre]);
    m_comment = trim(collected.texts[kComment]);
    return true;
}

Text TWMAfile::ChannelMode() const {
    return channelModeText(m_channelModeId);
}

} // namespace vantor
