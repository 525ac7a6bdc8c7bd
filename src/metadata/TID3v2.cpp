#include "metadata/TID3v2.h"

#include "metadata/ByteReader.h"
#include "metadata/ReaderSupport.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vantor {

namespace {

struct FrameKind {
    std::string_view id23; // versions 2.3 and 2.4
    std::string_view id22;
};

// The sixteen frame kinds; the last four are read only when the first four are empty.
enum Row : std::size_t {
    kTitle,
    kArtist,
    kAlbum,
    kTrack,
    kYear,
    kGenre,
    kComment,
    kComposer,
    kEncoder,
    kCopyright,
    kLanguage,
    kLink,
    kRecordingTime,
    kOriginalArtist,
    kContentGroup,
    kOriginalAlbum,
    kRowCount
};

constexpr std::array<FrameKind, kRowCount> kFrames = {{
    {"TIT2", "TT2"},
    {"TPE1", "TP1"},
    {"TALB", "TAL"},
    {"TRCK", "TRK"},
    {"TYER", "TYE"},
    {"TCON", "TCO"},
    {"COMM", "COM"},
    {"TCOM", "TCM"},
    {"TENC", "TEN"},
    {"TCOP", "TCR"},
    {"TLAN", "TLA"},
    {"WXXX", "WXX"},
    {"TDRC", "TOR"},
    {"TOPE", "TOA"},
    {"TIT1", "TT1"},
    {"TOAL", "TOT"},
}};

constexpr std::uint8_t kFooterFlag = 0x10;
// Of the second frame-flag byte (2.3: compression): such a frame's data is not text as stored.
constexpr std::uint8_t kSkipFrameFlag = 0x80;
constexpr std::uint32_t kLargestSynchsafe = (1u << 28) - 1;

bool isPlainAscii(TextView text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

// Drops a UTF-8 sequence that the end of the bytes cuts short (a frame is read only in part).
std::string_view dropCutSequence(std::string_view bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80) {
            continue; // a continuation byte: look further back for the lead byte
        }
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > back) {
            bytes.remove_suffix(back);
        }
        break;
    }
    return bytes;
}

Text decodeUtf16(ByteReader units, bool bigEndian) {
    Text text;
    char32_t high = 0; // a pending high surrogate, 0 when none
    while (units.remaining() >= 2) {
        const std::uint16_t unit = bigEndian ? units.u16be() : units.u16le();
        if (unit == 0) {
            break;
        }
        if (unit == 0xFEFF) {
            continue; // byte-order mark
        }
        if (unit == 0xFFFE) {
            bigEndian = !bigEndian; // a mark in the other byte order
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF && high != 0) {
            text.push_back(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00u));
            high = 0;
            continue;
        }
        if (high != 0) {
            text.push_back(0xFFFD);
            high = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            high = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            text.push_back(0xFFFD);
        } else {
            text.push_back(unit);
        }
    }
    // A high surrogate at the very end was cut off with the rest of the frame: dropped.
    return trim(text);
}

// 2.4 sizes are synchsafe; a size with a top bit set is not, and is read as a plain number as
// some writers store it.
std::uint32_t synchsafeOrPlain(std::uint32_t raw) {
    if ((raw & 0x80808080u) != 0) {
        return raw;
    }
    return ((raw >> 24) & 0x7F) << 21 | ((raw >> 16) & 0x7F) << 14 | ((raw >> 8) & 0x7F) << 7 |
           (raw & 0x7F);
}

// A comment or link: encoding byte, for a comment a 3-byte language, a description ended by a
// zero character (two zero bytes on a 16-bit boundary for UTF-16), then the text.
Text textAfterDescription(std::string_view value, bool hasLanguage) {
    if (value.empty()) {
        return {};
    }
    ByteReader reader(value);
    const std::uint8_t encoding = reader.u8();
    reader.skip(hasLanguage ? 3 : 0);
    std::string_view rest = reader.bytesUpTo(reader.remaining());
    const bool wide = encoding == 1 || encoding == 2;
    const std::size_t terminator = wide ? 2 : 1;
    std::size_t end = std::string_view::npos;
    if (wide) {
        ByteReader units(rest);
        while (units.remaining() >= 2) {
            const std::size_t at = units.position();
            if (units.u16le() == 0) {
                end = at;
                break;
            }
        }
    } else {
        end = rest.find('\0');
    }
    if (end != std::string_view::npos) {
        rest.remove_prefix(end + terminator);
    } else {
        rest.remove_prefix(std::min(rest.size(), terminator - 1));
    }
    // By the standard a link is Latin-1 whatever the encoding byte says (it covers only the
    // description); here it is read as 8-bit text like every encoding-0 text.
    const std::uint8_t textEncoding = hasLanguage ? encoding : 0;
    std::string again(1, static_cast<char>(textEncoding));
    again.append(rest);
    return TID3v2::DecodeTagText(again);
}

void putFrame(std::string& out, std::string_view id, std::uint8_t encoding,
              std::string_view value) {
    const auto size = static_cast<std::uint32_t>(value.size() + 1);
    out.append(id);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((size >> shift) & 0xFF));
    }
    out.append(2, '\0');
    out.push_back(static_cast<char>(encoding));
    out.append(value);
}

std::string utf16WithMark(TextView text) {
    std::string out = "\xFF\xFE";
    auto unit = [&out](std::uint32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    for (char32_t c : text) {
        if (isRawByte(c)) {
            // A byte a file name carried undecoded: its Windows-1251 character.
            c = cp1251ToUnicode(static_cast<unsigned char>(c - 0xDC00));
        }
        if (c >= 0x10000 && c <= 0x10FFFF) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            unit(0xFFFD);
        } else {
            unit(c);
        }
    }
    return out;
}

// A text frame: plain ASCII as encoding 0, anything else as UTF-16 with a byte-order mark.
void putTextFrame(std::string& out, std::string_view id, TextView text) {
    if (text.empty()) {
        return;
    }
    if (isPlainAscii(text)) {
        putFrame(out, id, 0, toCp1251(text));
    } else {
        putFrame(out, id, 1, utf16WithMark(text));
    }
}

bool readHeader(FileSystem& fs, const Text& path, std::string& header, std::uint64_t& size) {
    const auto fileSize = fs.fileSize(path);
    if (!fileSize) {
        return false;
    }
    size = *fileSize;
    auto bytes = fs.readRange(path, 0, TID3v2::kHeaderSize);
    if (!bytes || bytes->size() != TID3v2::kHeaderSize) {
        return false;
    }
    header = std::move(*bytes);
    return true;
}

bool startsWithId3(std::string_view header) {
    return header.substr(0, 3) == "ID3";
}

// Rebuilds the file with `newTag` (none for removal) in place of its ID3v2 tag.
bool rebuild(FileSystem& fs, const Text& path, const std::string* newTag) {
    if (!fs.fileSize(path) || !fs.makeOwnerWritable(path)) {
        return false;
    }
    std::string header;
    std::uint64_t size = 0;
    if (!readHeader(fs, path, header, size)) {
        return false;
    }
    const bool tagged = startsWithId3(header);
    if (newTag == nullptr && !tagged) {
        return false;
    }
    const std::uint32_t skip = tagged ? TID3v2::tagSize(header, size) : 0;
    return static_cast<bool>(fs.replaceHead(path, skip, newTag ? *newTag : std::string()));
}

// How a version lays out its frame headers: 2.2 has a 3-byte ID and a 3-byte size, 2.3 and 2.4
// a 4-byte ID, a 4-byte size (synchsafe in 2.4) and two flag bytes.
struct FrameLayout {
    bool v22 = false;
    std::size_t idLength = 4;
    std::size_t headerSize = 10;
    bool synchsafe = false;
};

FrameLayout frameLayout(std::uint8_t version) {
    if (version == 2) {
        return {true, 3, 6, false};
    }
    return {false, 4, 10, version == 4};
}

// A frame as the walk meets it: its ID, its size as its header gives it, at most the first
// 500 bytes of its data, and whether that data is not text as stored (compressed).
struct Frame {
    std::string_view id;
    std::uint32_t size = 0;
    std::string_view data;
    bool skipped = false;
};

// The frame at the start of `block`; nullopt where the frames end (padding, a byte that starts
// no frame ID, or the end of the file inside the frame).
std::optional<Frame> readFrame(ByteReader& block, const FrameLayout& layout) {
    Frame frame;
    frame.id = block.bytes(layout.idLength);
    if (block.failed() || frame.id[0] < 'A' || frame.id[0] > 'Z') {
        return std::nullopt;
    }
    std::uint8_t secondFlags = 0;
    if (layout.v22) {
        frame.size = block.u24be();
    } else {
        frame.size = block.u32be();
        if (layout.synchsafe) {
            frame.size = synchsafeOrPlain(frame.size);
        }
        block.u8();
        secondFlags = block.u8();
    }
    frame.data = block.bytes(std::min<std::size_t>(frame.size, TID3v2::kFrameBufferSize));
    if (block.failed()) {
        return std::nullopt;
    }
    frame.skipped = (secondFlags & kSkipFrameFlag) != 0;
    return frame;
}

} // namespace

std::uint32_t TID3v2::tagSize(std::string_view header, std::uint64_t fileSize) {
    ByteReader reader(header);
    if (reader.bytes(3) != "ID3") {
        return 0;
    }
    reader.skip(2);
    const std::uint8_t flags = reader.u8();
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) {
        size = size * 128 + reader.u8(); // the top bits are not masked
    }
    if (reader.failed()) {
        return 0;
    }
    size += kHeaderSize;
    if ((flags & kFooterFlag) != 0) {
        size += 10;
    }
    return fileSize < size ? 0 : size;
}

Text TID3v2::DecodeTagText(std::string_view value) {
    if (value.empty()) {
        return {};
    }
    ByteReader reader(value);
    const std::uint8_t encoding = reader.u8();
    if (encoding == 1 || encoding == 2) {
        return decodeUtf16(reader.slice(reader.remaining()), encoding == 2);
    }
    if (encoding == 3) {
        const std::string_view bytes = trimBytes(value.substr(1));
        if (isValidUtf8(bytes)) {
            return fromUtf8Lossless(bytes);
        }
        const std::string_view whole = dropCutSequence(bytes);
        return trim(isValidUtf8(whole) ? fromUtf8Lossless(whole) : fromCp1251(bytes));
    }
    return fromCp1251(trimBytes(value));
}

void TID3v2::reset() {
    m_exists = false;
    m_version = 0;
    m_size = 0;
    for (Text* text : {&m_title, &m_artist, &m_album, &m_trackText, &m_year, &m_genre, &m_comment,
                       &m_composer, &m_encoder, &m_copyright, &m_language, &m_link}) {
        text->clear();
    }
    m_track = 0;
}

// The stored values of one tag's frames, one row per kind of frame (of two frames of a kind
// the later one counts), each zero-filled to the bytes read of a frame.
struct TID3v2::Frames {
    std::array<std::string, kRowCount> rows;
};

bool TID3v2::read(ByteSource& source) {
    auto headerReader = source.read(0, kHeaderSize);
    if (!headerReader || headerReader->size() < kHeaderSize) {
        return false;
    }
    const std::string header(headerReader->all());
    if (!startsWithId3(header)) {
        return true;
    }
    m_exists = true;
    m_version = headerReader->peek(3);
    m_size = tagSize(header, source.size());
    if (m_version < 2 || m_version > 4 || m_size == 0) {
        return true;
    }
    takeFields(readFrames(source));
    return true;
}

TID3v2::Frames TID3v2::readFrames(ByteSource& source) const {
    const FrameLayout layout = frameLayout(m_version);
    Frames frames;
    std::uint64_t position = kHeaderSize;
    while (position < m_size && position < source.size()) {
        auto block = source.read(position, layout.headerSize + kFrameBufferSize);
        if (!block) {
            break;
        }
        const auto frame = readFrame(*block, layout);
        if (!frame) {
            break;
        }
        const std::uint8_t encoding =
            frame->data.empty() ? 0 : static_cast<std::uint8_t>(frame->data[0]);
        if (!frame->skipped && encoding <= 3) {
            for (std::size_t row = 0; row < kRowCount; ++row) {
                if ((layout.v22 ? kFrames[row].id22 : kFrames[row].id23) == frame->id) {
                    frames.rows[row].assign(kFrameBufferSize, '\0');
                    std::copy(frame->data.begin(), frame->data.end(), frames.rows[row].begin());
                }
            }
        }
        position += layout.headerSize + frame->size;
    }
    return frames;
}

void TID3v2::takeFields(const Frames& frames) {
    const auto& rows = frames.rows;
    auto decoded = [&rows](Row row) { return DecodeTagText(rows[row]); };
    auto either = [&decoded](Row first, Row fallback) {
        Text text = decoded(first);
        return text.empty() ? decoded(fallback) : text;
    };
    m_title = either(kTitle, kContentGroup);
    m_artist = either(kArtist, kOriginalArtist);
    m_album = either(kAlbum, kOriginalAlbum);
    m_trackText = decoded(kTrack);
    const Text number = m_trackText.substr(0, m_trackText.find(U'/'));
    m_track = static_cast<std::uint16_t>(parseInt32Or(number, 0));
    m_year = decoded(kYear);
    if (m_year.empty()) {
        m_year = decoded(kRecordingTime).substr(0, 4);
    }
    m_genre = decoded(kGenre);
    if (const auto close = m_genre.rfind(U')'); close != Text::npos) {
        m_genre.erase(0, close + 1);
    }
    m_comment = textAfterDescription(rows[kComment], true);
    m_link = textAfterDescription(rows[kLink], false);
    m_composer = decoded(kComposer);
    m_encoder = decoded(kEncoder);
    m_copyright = decoded(kCopyright);
    m_language = decoded(kLanguage);
}

std::string TID3v2::buildTag(std::uint32_t minimumSize) const {
    std::string frames;
    putTextFrame(frames, kFrames[kTitle].id23, m_title);
    putTextFrame(frames, kFrames[kArtist].id23, m_artist);
    putTextFrame(frames, kFrames[kAlbum].id23, m_album);
    if (m_track != 0) {
        putTextFrame(frames, kFrames[kTrack].id23, toText(m_track));
    }
    putTextFrame(frames, kFrames[kYear].id23, m_year);
    putTextFrame(frames, kFrames[kGenre].id23, m_genre);
    if (!m_comment.empty()) {
        if (isPlainAscii(m_comment)) {
            putFrame(frames, kFrames[kComment].id23, 0,
                     std::string("eng\0", 4) + toCp1251(m_comment));
        } else {
            // An empty description, then the text, both with their byte-order marks.
            putFrame(frames, kFrames[kComment].id23, 1,
                     std::string("eng\xFF\xFE\0\0", 7) + utf16WithMark(m_comment));
        }
    }
    putTextFrame(frames, kFrames[kComposer].id23, m_composer);
    putTextFrame(frames, kFrames[kEncoder].id23, m_encoder);
    putTextFrame(frames, kFrames[kCopyright].id23, m_copyright);
    putTextFrame(frames, kFrames[kLanguage].id23, m_language);
    if (!m_link.empty()) {
        // A link is 8-bit whatever the encoding byte says; it gets an empty description.
        putFrame(frames, kFrames[kLink].id23, 0, std::string(1, '\0') + toCp1251(m_link));
    }

    const std::size_t body = std::max<std::size_t>(
        frames.size(), minimumSize > kHeaderSize ? minimumSize - kHeaderSize : 0);
    if (body > kLargestSynchsafe) {
        return {};
    }
    const auto size = static_cast<std::uint32_t>(body);
    std::string tag = "ID3";
    tag.push_back(3);
    tag.push_back(0);
    tag.push_back(0);
    for (int shift = 21; shift >= 0; shift -= 7) {
        tag.push_back(static_cast<char>((size >> shift) & 0x7F));
    }
    tag.append(frames);
    tag.resize(kHeaderSize + body, '\0');
    return tag;
}

bool TID3v2::Save(const Text& path) {
    std::string header;
    std::uint64_t fileSize = 0;
    readHeader(fileSystem(), path, header, fileSize); // a file without a header is rebuilt below
    const std::uint32_t oldSize = tagSize(header, fileSize);
    const std::string bare = buildTag(0);
    if (bare.empty()) {
        return false; // more than an ID3v2 tag can hold
    }
    const bool inPlace =
        startsWithId3(header) && oldSize >= bare.size() && oldSize <= kRebuiltTagSize;
    if (inPlace) {
        const std::string tag = buildTag(oldSize);
        FileSystem& fs = fileSystem();
        return fs.fileSize(path) && fs.makeOwnerWritable(path) && fs.writeRange(path, 0, tag);
    }
    const std::string tag = buildTag(kRebuiltTagSize);
    return rebuild(fileSystem(), path, &tag);
}

bool TID3v2::Remove(const Text& path) {
    return rebuild(fileSystem(), path, nullptr);
}

void TID3v2::setTitle(TextView value) {
    m_title = trim(value);
}
void TID3v2::setArtist(TextView value) {
    m_artist = trim(value);
}
void TID3v2::setAlbum(TextView value) {
    m_album = trim(value);
}
void TID3v2::setYear(TextView value) {
    m_year = trim(value);
}
void TID3v2::setGenre(TextView value) {
    m_genre = trim(value);
}
void TID3v2::setComment(TextView value) {
    m_comment = trim(value);
}
void TID3v2::setComposer(TextView value) {
    m_composer = trim(value);
}
void TID3v2::setEncoder(TextView value) {
    m_encoder = trim(value);
}
void TID3v2::setCopyright(TextView value) {
    m_copyright = trim(value);
}
void TID3v2::setLanguage(TextView value) {
    m_language = trim(value);
}
void TID3v2::setLink(TextView value) {
    m_link = trim(value);
}

} // namespace vantor
