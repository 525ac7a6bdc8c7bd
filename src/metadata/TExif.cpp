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
    // The value field: for a byte or short entry the low byte of its first 16 bits, else the
    // 32-bit value or offset.
    std::uint32_t value = 0;
    // The value field's four bytes as they stand: a string of up to four bytes is kept there.
    std::array<char, 4> field{};
};

// A string entry of at most this many bytes holds the string in its value field.
constexpr std::uint32_t kStringInField = 4;

} // namespace

// A file position with reads that throw when the file ends, as a file stream does. The readers
// it gives read numbers in the byte order it is set to.
class ExifCursor {
public:
    ExifCursor(ByteSource& source, std::string name) : m_source(source), m_name(std::move(name)) {}

    std::uint64_t position() const { return m_position; }
    std::uint64_t size() const { return m_source.size(); }
    void setByteOrder(ByteOrder order) { m_order = order; }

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
        block->setByteOrder(m_order);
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
    std::string m_name;
    std::uint64_t m_position = 0;
    ByteOrder m_order = ByteOrder::LittleEndian;
};

namespace {

bool isMarker(ByteReader segment, std::uint8_t second) {
    return segment.u8() == 0xFF && segment.u8() == second;
}

// Moves the cursor past the start of the APP1 segment: right after FF D8, after an APP0
// segment of the usual length, or found by the search. False when there is none.
bool findApp1(ExifCursor& file) {
    ByteReader start = file.read(2);
    if (start.u8() != 0xFF || start.u8() != 0xD8) {
        return false;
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
    return isMarker(ByteReader(segment), 0xE1);
}

// The entries of the directories of one TIFF block. Only the last entry of a tag decides its
// field, so the string of a field is read once, when its directory is done or ends in an
// error, however often a directory repeats the tag.
class EntryWalk {
public:
    EntryWalk(ExifCursor& file, std::uint64_t base) : m_file(file), m_base(base) {}

    // Reads up to `entries` entries from the cursor (tag 0 ends the directory early) and hands
    // each to `handle`; then the fields that wait for their strings get them, also when a read
    // throws.
    template <class Handle> void walk(std::uint32_t entries, Handle&& handle) {
        try {
            for (std::uint32_t i = 0; i < entries; ++i) {
                const Entry entry = readEntry();
                if (entry.tag == 0) {
                    break;
                }
                handle(entry);
            }
        } catch (...) {
            fillPending();
            throw;
        }
        fillPending();
    }

    // `field` takes the string of `entry` when the directory is done.
    void later(Text& field, const Entry& entry) {
        for (Pending& p : m_pending) {
            if (p.field == &field) {
                p.entry = entry;
                return;
            }
        }
        m_pending.push_back({&field, entry});
    }

private:
    struct Pending {
        Text* field;
        Entry entry;
    };

    Entry readEntry() {
        ByteReader raw = m_file.read(12);
        Entry entry;
        entry.tag = raw.u16();
        entry.type = raw.u16();
        entry.count = raw.u32();
        ByteReader value = raw.slice(4);
        std::copy_n(value.all().begin(), std::min(value.all().size(), entry.field.size()),
                    entry.field.begin());
        if (entry.type == kTypeByte || entry.type == kTypeShort) {
            entry.value = value.u16() & 0xFFu;
        } else {
            entry.value = value.u32();
        }
        return entry;
    }

    // A string entry's text: up to count - 1 of its bytes, ending after a zero byte. A string of
    // at most four bytes stands in the value field itself, a longer one at the offset the field
    // holds, counted from the start of the block; empty when its bytes cannot be read.
    Text readString(const Entry& entry) {
        if (entry.count == 0) {
            return {};
        }
        if (entry.count <= kStringInField) {
            std::string_view bytes(entry.field.data(), entry.count - 1);
            bytes = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
            return trimRight(fromCp1251(bytes));
        }
        auto bytes = m_file.stringAt(m_base + entry.value, entry.count - 1);
        return bytes ? trimRight(fromCp1251(*bytes)) : Text();
    }

    void fillPending() {
        for (const Pending& p : m_pending) {
            *p.field = readString(p.entry);
        }
        m_pending.clear();
    }

    ExifCursor& m_file;
    std::uint64_t m_base;
    std::vector<Pending> m_pending;
};

// Gives `entry` to the field of its tag in `strings`; false when its tag is not there.
template <std::size_t N>
bool takeString(EntryWalk& entries, const std::array<std::pair<std::uint16_t, Text*>, N>& strings,
                const Entry& entry) {
    for (const auto& [tag, field] : strings) {
        if (entry.tag == tag) {
            entries.later(*field, entry);
            return true;
        }
    }
    return false;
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

bool TExif::read(ByteSource& source) {
    const Text* path = source.path();
    // Appended, not "'" + path: GCC 12 at -O3 takes the insert at the front of a moved string
    // for an overlapping copy (-Wrestrict, a false positive).
    ExifCursor file(source, path != nullptr
                                ? std::string("'").append(toUtf8Lossless(*path)).append("'")
                                : std::string("the data"));
    if (!findApp1(file)) {
        return true;
    }
    m_valid = true;
    readBlock(file);
    return true;
}

void TExif::readBlock(ExifCursor& file) {
    const std::uint64_t base = file.position() + 1;
    ByteReader tiff = file.read(11);
    tiff.skip(1);
    m_bigEndian = tiff.bytes(2) == "MM";
    const ByteOrder order = m_bigEndian ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
    tiff.setByteOrder(order);
    file.setByteOrder(order);
    tiff.skip(2);
    const std::uint32_t offset = tiff.u32();
    std::uint32_t count = tiff.u16();
    if (offset != 8) {
        // The count already read (at base + 8) stays; the entries are taken from here.
        const std::int64_t distance =
            std::llabs(static_cast<std::int64_t>(static_cast<std::int32_t>(offset)));
        file.seek(file.position() + static_cast<std::uint64_t>(distance) - 8);
    }
    if (count == 0) {
        count = 100;
    }

    EntryWalk entries(file, base);
    const std::array<std::pair<std::uint16_t, Text*>, 5> mainStrings = {{
        {kTagImageDescription, &m_imageDescription},
        {kTagMake, &m_make},
        {kTagModel, &m_model},
        {kTagDateTime, &m_dateTime},
        {kTagCopyright, &m_copyright},
    }};
    entries.walk(count, [&](const Entry& entry) {
        if (takeString(entries, mainStrings, entry)) {
            return;
        }
        if (entry.tag == kTagOrientation) {
            m_orientation = static_cast<std::uint8_t>(entry.value & 0xFF);
            m_orientationText = orientationText(m_orientation);
        } else if (entry.tag == kTagExifOffset) {
            m_exifOffset = entry.value;
        }
    });
    if (m_exifOffset == 0) {
        return;
    }

    file.seek(base + m_exifOffset);
    const std::uint32_t exifCount = file.read(2).u16();
    const std::array<std::pair<std::uint16_t, Text*>, 3> exifStrings = {{
        {kTagDateTimeOriginal, &m_dateTimeOriginal},
        {kTagDateTimeDigitized, &m_dateTimeDigitized},
        {kTagUserComment, &m_userComment},
    }};
    entries.walk(exifCount, [&](const Entry& entry) { takeString(entries, exifStrings, entry); });
}

} // namespace vantor
