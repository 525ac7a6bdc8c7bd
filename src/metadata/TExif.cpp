#include "metadata/TExif.h"

#include "metadata/ByteReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

namespace vantor {

namespace {

constexpr std::uint16_t kTagImageDescription = 270;
constexpr std::uint16_t kTagMake = 271;
constexpr std::uint16_t kTagModel = 272;
constexpr std::uint16_t kTagOrientation = 274;
constexpr std::uint16_t kTagDateTime = 306;
constexpr std::uint16_t kTagCopyright = 33432;
constexpr std::uint16_t kTagExifOffset = 34665;
constexpr std::uint16_t kTagIsoSpeed = 34855;
constexpr std::uint16_t kTagDateTimeOriginal = 36867;
constexpr std::uint16_t kTagDateTimeDigitized = 36868;
constexpr std::uint16_t kTagUserComment = 37510;

constexpr std::uint16_t kTypeByte = 1;
constexpr std::uint16_t kTypeShort = 3;

// APP0 of the usual 16-byte length ends here; APP1 is looked for at this offset next.
constexpr std::uint64_t kAfterUsualApp0 = 20;
constexpr int kSearchReads = 1001;
constexpr std::size_t kSegmentStart = 9;
constexpr std::size_t kStringChunk = 4096;

constexpr std::array<TextView, 9> kOrientations = {
    U"Unknown",
    U"Normal",
    U"Mirrored",
    U"Rotated 180",
    U"Rotated 180, mirrored",
    U"Rotated 90 left, mirrored",
    U"Rotated 90 right",
    U"Rotated 90 right, mirrored",
    U"Rotated 90 left",
};

struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint32_t value = 0;
};

// A file position with reads that throw when the file ends, as a file stream does.
class Cursor {
public:
    Cursor(ByteSource& source, const std::string& name) : m_source(source), m_name(name) {}

    std::uint64_t position() const { return m_position; }
    std::uint64_t size() const { return m_source.size(); }

    // The next n bytes; throws when fewer are left.
    ByteReader read(std::size_t n) {
        auto block = m_source.read(m_position, n);
        if (!block) {
            fail("cannot read");
        }
        if (block->size() < n) {
            fail("read beyond the end of");
        }
        m_position += n;
        return *block;
    }

    // Throws for a position past the end of the file.
    void seek(std::uint64_t position) {
        if (position > m_source.size()) {
            fail("seek beyond the end of");
        }
        m_position = position;
    }

    // A zero-ended string of at most `limit` bytes at `offset` (the zero byte included), or
    // nothing when the file ends first or cannot be read. The position does not move.
    std::optional<std::string> stringAt(std::uint64_t offset, std::uint64_t limit) {
        std::string text;
        while (text.size() < limit) {
            const std::uint64_t want = std::min<std::uint64_t>(limit - text.size(), kStringChunk);
            auto block = m_source.read(offset + text.size(), static_cast<std::size_t>(want));
            if (!block || block->size() == 0) {
                return std::nullopt;
            }
            const std::string_view bytes = block->all();
            const auto zero = bytes.find('\0');
            if (zero != std::string_view::npos) {
                text.append(bytes.substr(0, zero + 1));
                return text;
            }
            text.append(bytes);
        }
        return text;
    }

private:
    [[noreturn]] void fail(const char* what) const {
        throw ExifError(std::string("Exif: ") + what + " " + m_name);
    }

    ByteSource& m_source;
    const std::string& m_name;
    std::uint64_t m_position = 0;
};

bool isMarker(ByteReader segment, std::uint8_t second) {
    return segment.u8() == 0xFF && segment.u8() == second;
}

} // namespace

TextView TExif::orientationText(std::uint8_t orientation) {
    return orientation < kOrientations.size() ? kOrientations[orientation] : kOrientations[0];
}

void TExif::reset() {
    for (Text* text : {&m_imageDescription, &m_make, &m_model, &m_orientationText, &m_copyright,
                       &m_dateTime, &m_dateTimeOriginal, &m_dateTimeDigitized, &m_userComment}) {
        text->clear();
    }
    m_orientation = 0;
    m_valid = false;
    m_exifOffset = 0;
    m_bigEndian = false;
}

void TExif::Load(const Text& path) {
    const auto size = m_fs.fileSize(path);
    if (!size) {
        return;
    }
    reset();
    ByteSource source(m_fs, path, *size);
    load(source, "'" + toUtf8Lossless(path) + "'");
}

void TExif::loadFromMemory(std::string_view fileBytes) {
    reset();
    ByteSource source(fileBytes);
    load(source, "the data");
}

void TExif::load(ByteSource& source, const std::string& name) {
    Cursor file(source, name);
    ByteReader start = file.read(2);
    if (start.u8() != 0xFF || start.u8() != 0xD8) {
        return;
    }
    std::string segment(file.read(kSegmentStart).all());
    if (isMarker(ByteReader(segment), 0xE0)) {
        file.seek(kAfterUsualApp0);
        segment = file.read(kSegmentStart).all();
    }
    if (!isMarker(ByteReader(segment), 0xE1)) {
        // Pairs from where the last read ended, so only a marker at that parity is found.
        for (int i = 0; i < kSearchReads && file.size() - file.position() >= 2; ++i) {
            if (isMarker(file.read(2), 0xE1)) {
                file.seek(file.position() - 2);
                segment = file.read(kSegmentStart).all();
                break;
            }
        }
    }
    if (!isMarker(ByteReader(segment), 0xE1)) {
        return;
    }

    m_valid = true;
    const std::uint64_t base = file.position() + 1;
    ByteReader tiff = file.read(11);
    tiff.skip(1);
    m_bigEndian = tiff.bytes(2) == "MM";
    tiff.skip(2);
    const std::uint32_t offset = m_bigEndian ? tiff.u32be() : tiff.u32le();
    std::uint32_t count = m_bigEndian ? tiff.u16be() : tiff.u16le();
    if (offset != 8) {
        // The count already read (at base + 8) stays; the entries are taken from here.
        const std::int64_t distance =
            std::llabs(static_cast<std::int64_t>(static_cast<std::int32_t>(offset)));
        file.seek(file.position() + static_cast<std::uint64_t>(distance) - 8);
    }
    if (count == 0) {
        count = 100;
    }

    auto readEntry = [&]() {
        ByteReader raw = file.read(12);
        Entry entry;
        if (m_bigEndian) {
            entry.tag = raw.u16be();
            entry.type = raw.u16be();
            entry.count = raw.u32be();
            if (entry.type == kTypeByte || entry.type == kTypeShort) {
                entry.value = raw.peek(9);
            } else {
                entry.value = raw.u32be();
            }
        } else {
            entry.tag = raw.u16le();
            entry.type = raw.u16le();
            entry.count = raw.u32le();
            entry.value = raw.u32le();
            if (entry.tag != kTagIsoSpeed &&
                (entry.type == kTypeByte || entry.type == kTypeShort)) {
                entry.value &= 0xFF;
            }
        }
        return entry;
    };
    auto readString = [&](const Entry& entry) -> Text {
        if (entry.count == 0) {
            return {};
        }
        auto bytes = file.stringAt(base + entry.value, entry.count - 1);
        return bytes ? trimRight(fromCp1251(*bytes)) : Text();
    };

    // Only the last entry of a tag decides its field, so each field's string is read once, when
    // its directory is done or ends in an error, however often a directory repeats the tag.
    struct Pending {
        Text* field;
        Entry entry;
    };
    std::vector<Pending> pending;
    auto later = [&pending](Text& field, const Entry& entry) {
        for (Pending& p : pending) {
            if (p.field == &field) {
                p.entry = entry;
                return;
            }
        }
        pending.push_back({&field, entry});
    };
    auto walk = [&](std::uint32_t entries, auto&& handle) {
        try {
            for (std::uint32_t i = 0; i < entries; ++i) {
                const Entry entry = readEntry();
                if (entry.tag == 0) {
                    break; // tag 0 ends a directory early
                }
                handle(entry);
            }
        } catch (...) {
            for (const Pending& p : pending) {
                *p.field = readString(p.entry);
            }
            throw;
        }
        for (const Pending& p : pending) {
            *p.field = readString(p.entry);
        }
        pending.clear();
    };

    walk(count, [&](const Entry& entry) {
        switch (entry.tag) {
        case kTagImageDescription:
            later(m_imageDescription, entry);
            break;
        case kTagMake:
            later(m_make, entry);
            break;
        case kTagModel:
            later(m_model, entry);
            break;
        case kTagDateTime:
            later(m_dateTime, entry);
            break;
        case kTagCopyright:
            later(m_copyright, entry);
            break;
        case kTagOrientation:
            m_orientation = static_cast<std::uint8_t>(entry.value & 0xFF);
            m_orientationText = orientationText(m_orientation);
            break;
        case kTagExifOffset:
            m_exifOffset = entry.value;
            break;
        default:
            break;
        }
    });

    if (m_exifOffset == 0) {
        return;
    }
    file.seek(base + m_exifOffset);
    ByteReader countBytes = file.read(2);
    const std::uint32_t exifCount = m_bigEndian ? countBytes.u16be() : countBytes.u16le();
    walk(exifCount, [&](const Entry& entry) {
        switch (entry.tag) {
        case kTagDateTimeOriginal:
            later(m_dateTimeOriginal, entry);
            break;
        case kTagDateTimeDigitized:
            later(m_dateTimeDigitized, entry);
            break;
        case kTagUserComment:
            later(m_userComment, entry);
            break;
        default:
            break;
        }
    });
}

} // namespace vantor
