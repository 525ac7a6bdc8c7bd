#include "metadata/TAPEtag.h"

#include "metadata/ByteReader.h"
#include "metadata/ReaderSupport.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace vantor {

namespace {

constexpr std::string_view kMark = "APETAGEX";
constexpr std::uint64_t kId3v1Size = 128;
constexpr std::uint32_t kVersion1 = 1000;

enum Item : std::size_t {
    kTitle,
    kArtist,
    kAlbum,
    kTrack,
    kYear,
    kGenre,
    kComment,
    kCopyright,
    kItemCount
};
constexpr std::array<std::string_view, kItemCount> kKeys = {
    "Title", "Artist", "Album", "Track", "Year", "Genre", "Comment", "Copyright"};
constexpr std::size_t kLongestKey = 9;

// The text of a zero-filled value buffer: up to its first zero byte, without characters of
// code 32 or below at either end.
std::string_view bufferText(std::string_view buffer) {
    return trimBytes(buffer.substr(0, buffer.find('\0')));
}

// Reads a key from `offset` up to and including its zero byte. Gives the position after the
// zero byte, or nullopt when the file ends first or cannot be read. `key` receives the key
// without blanks at either end when it is short enough to be one of the recognised keys, else
// the empty text; so a hostile key of megabytes is scanned, never held.
std::optional<std::uint64_t> readKey(ByteSource& source, std::uint64_t offset, std::string& key) {
    constexpr std::size_t kStep = 256;
    key.clear();
    bool blankAfterKey = false;
    bool tooLong = false;
    while (true) {
        auto block = source.read(offset, kStep);
        if (!block || block->atEnd()) {
            return std::nullopt;
        }
        while (!block->atEnd()) {
            const std::uint8_t b = block->u8();
            ++offset;
            if (b == 0) {
                if (tooLong) {
                    key.clear();
                }
                return offset;
            }
            if (b <= 32) {
                blankAfterKey = blankAfterKey || !key.empty();
                continue;
            }
            if (blankAfterKey) {
                tooLong = true; // a blank inside: no recognised key has one
            }
            if (!tooLong) {
                key.push_back(static_cast<char>(b));
                tooLong = key.size() > kLongestKey;
            }
        }
    }
}

} // namespace

Text Utf8ToAnsi(std::string_view bytes) {
    Text text;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto isContinuation = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
            i += 1;
        } else if ((lead & 0x20) != 0) {
            if (i + 2 >= bytes.size() || !isContinuation(at(i + 1)) || !isContinuation(at(i + 2))) {
                break;
            }
            code = (char32_t{lead & 0x0Fu} << 12) | (char32_t{at(i + 1) & 0x3Fu} << 6) |
                   char32_t{at(i + 2) & 0x3Fu};
            i += 3;
        } else {
            if (i + 1 >= bytes.size() || !isContinuation(at(i + 1))) {
                break;
            }
            code = (char32_t{lead & 0x1Fu} << 6) | char32_t{at(i + 1) & 0x3Fu};
            i += 2;
        }
        text.push_back(code >= 0xD800 && code <= 0xDFFF ? char32_t{0xFFFD} : code);
    }
    return text;
}

void TAPEtag::reset() {
    m_exists = false;
    m_version = 0;
    m_size = 0;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_track = 0;
    m_year.clear();
    m_genre.clear();
    m_comment.clear();
    m_copyright.clear();
}

bool TAPEtag::read(ByteSource& source) {
    const std::uint64_t fileSize = source.size();
    if (fileSize < kId3v1Size) {
        return false;
    }
    auto id3v1Mark = source.read(fileSize - kId3v1Size, 3);
    if (!id3v1Mark) {
        return false;
    }
    const std::uint64_t shift = id3v1Mark->all() == "TAG" ? kId3v1Size : 0;
    if (fileSize < shift + kFooterSize) {
        return false;
    }
    auto footer = source.read(fileSize - shift - kFooterSize, kFooterSize);
    if (!footer || footer->size() < kFooterSize) {
        return false;
    }
    if (footer->bytes(kMark.size()) != kMark) {
        return true;
    }
    m_exists = true;
    m_version = footer->u32le();
    m_size = footer->u32le();
    const std::uint32_t itemCount = footer->u32le();
    if (m_size > fileSize - shift) {
        return true; // the items would start before the file
    }

    std::array<std::string, kItemCount> values;
    std::uint64_t position = fileSize - shift - m_size;
    std::string key;
    for (std::uint32_t i = 0; i < itemCount; ++i) {
        auto head = source.read(position, 8);
        if (!head || head->size() < 8) {
            break;
        }
        const std::uint32_t valueSize = head->u32le();
        const auto valueStart = readKey(source, position + 8, key);
        if (!valueStart) {
            break;
        }
        const std::size_t wanted = std::min<std::size_t>(valueSize, kValueBufferSize);
        auto value = source.read(*valueStart, wanted);
        if (!value || value->size() < wanted) {
            break;
        }
        for (std::size_t k = 0; k < kItemCount; ++k) {
            if (equalsAsciiNoCase(key, kKeys[k])) {
                values[k] = std::string(bufferText(value->all()));
            }
        }
        position = *valueStart + valueSize;
    }

    const auto decode = [&](std::size_t item) {
        return m_version > kVersion1 ? Utf8ToAnsi(values[item]) : fromCp1251(values[item]);
    };
    m_title = decode(kTitle);
    m_artist = decode(kArtist);
    m_album = decode(kAlbum);
    m_year = decode(kYear);
    m_genre = decode(kGenre);
    m_comment = decode(kComment);
    m_copyright = decode(kCopyright);
    const Text track = decode(kTrack);
    m_track =
        static_cast<std::uint8_t>(parseInt32Or(TextView(track).substr(0, track.find(U'/')), 0));
    return true;
}

} // namespace vantor
