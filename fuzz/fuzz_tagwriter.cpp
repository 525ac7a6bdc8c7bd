// The tag writers on arbitrary field values: an ID3v2 tag and then an ID3v1 tag are written
// into a file of arbitrary audio bytes (in a file system in memory) and read back. Checks that
// every field the format can hold exactly reads back as it was set, that the audio comes
// through both writes unchanged, that the ID3v1 tag leaves the ID3v2 tag alone, and that
// writing what was read back changes nothing (a fixed point also for values the format cannot
// hold exactly, but for a genre whose text after its ")" begins with a blank: the reader keeps
// it, the setter trims it).
//
// What the formats cannot hold exactly, and so is not compared:
// - ID3v2: a frame is read to its first 500 bytes; a text of non-ASCII characters is UTF-16,
//   where a zero ends it, byte-order marks drop out, and a raw byte of a file name has no
//   place; a link is 8-bit Windows-1251; a genre is read after its last ")".
// - ID3v1: 30 bytes of Windows-1251 (4 for the year), blanks at the end dropped; a 30-byte
//   comment with a zero or a blank in byte 29 reads as version 1.1 with a track number.

#include "FuzzSupport.h"
#include "metadata/TID3v1.h"
#include "metadata/TID3v2.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

enum Field {
    kTitle,
    kArtist,
    kAlbum,
    kYear,
    kGenre,
    kComment,
    kComposer,
    kEncoder,
    kCopyright,
    kLanguage,
    kLink,
    kFieldCount
};

struct V2Fields {
    std::array<Text, kFieldCount> texts;
    std::uint16_t track = 0;
};

V2Fields fieldsOf(const TID3v2& tag) {
    return {{tag.Title(), tag.Artist(), tag.Album(), tag.Year(), tag.Genre(), tag.Comment(),
             tag.Composer(), tag.Encoder(), tag.Copyright(), tag.Language(), tag.Link()},
            tag.Track()};
}

void setFields(TID3v2& tag, const V2Fields& f) {
    tag.setTitle(f.texts[kTitle]);
    tag.setArtist(f.texts[kArtist]);
    tag.setAlbum(f.texts[kAlbum]);
    tag.setYear(f.texts[kYear]);
    tag.setGenre(f.texts[kGenre]);
    tag.setComment(f.texts[kComment]);
    tag.setComposer(f.texts[kComposer]);
    tag.setEncoder(f.texts[kEncoder]);
    tag.setCopyright(f.texts[kCopyright]);
    tag.setLanguage(f.texts[kLanguage]);
    tag.setLink(f.texts[kLink]);
    tag.setTrack(f.track);
}

bool isAscii(TextView text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

// The UTF-16 units of a text, or nullopt when UTF-16 with a byte-order mark cannot carry it.
std::optional<std::size_t> utf16Units(TextView text) {
    std::size_t units = 0;
    for (char32_t c : text) {
        if (c == 0 || c == 0xFEFF || c == 0xFFFE || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        units += c >= 0x10000 ? 2 : 1;
    }
    return units;
}

// Whether an ID3v2 text field of this value reads back exactly; `overhead` is what its frame
// holds before the text (the encoding byte, a language, a description).
bool v2Holds(TextView value, std::size_t asciiOverhead, std::size_t wideOverhead) {
    if (isAscii(value)) {
        return asciiOverhead + value.size() <= TID3v2::kFrameBufferSize;
    }
    const auto units = utf16Units(value);
    return units && wideOverhead + 2 + 2 * *units <= TID3v2::kFrameBufferSize;
}

bool v2HoldsField(Field field, TextView value) {
    switch (field) {
    case kComment:
        return v2Holds(value, 1 + 3 + 1, 1 + 3 + 4);
    case kLink:
        return std::all_of(value.begin(), value.end(),
                           [](char32_t c) { return !isRawByte(c) && unicodeToCp1251(c); }) &&
               2 + value.size() <= TID3v2::kFrameBufferSize;
    case kGenre:
        return value.find(U')') == TextView::npos && v2Holds(value, 1, 1);
    default:
        return v2Holds(value, 1, 1);
    }
}

// An ID3v1 field as it reads back from these bytes: the blanks at the end dropped, cut to the
// width, the blanks at the end of that dropped.
Text v1Expected(std::string_view bytes, std::size_t width) {
    const auto trimmed = [](std::string_view b) {
        while (!b.empty() && static_cast<unsigned char>(b.back()) <= 32) {
            b.remove_suffix(1);
        }
        return b;
    };
    return fromCp1251(trimmed(trimmed(bytes).substr(0, width)));
}

// Writes the ID3v2 fields, reads them back and writes what was read again; returns what the
// file holds then.
V2Fields roundTripV2(FileSystem& fs, const Text& path, const V2Fields& v2,
                     const std::string& audio) {
    TID3v2 written(fs);
    setFields(written, v2);
    check(written.Save(path));
    TID3v2 back(fs);
    check(back.Load(path) && back.Exists() && back.Version() == 3);
    check(fs.readFile(path).value_or(std::string()).substr(back.Size()) == audio);
    const V2Fields read = fieldsOf(back);
    bool exact = true;
    for (std::size_t f = 0; f < kFieldCount; ++f) {
        const Text set = trim(v2.texts[f]);
        if (v2HoldsField(static_cast<Field>(f), set)) {
            check(read.texts[f] == set);
        }
        exact = exact && read.texts[f] == set;
    }
    check(read.track == v2.track && back.TrackText() == (v2.track ? toText(v2.track) : Text()));

    // Written again from what was read: the same fields, and the same file when they were read
    // exactly.
    const std::string once = fs.readFile(path).value_or(std::string());
    TID3v2 rewritten(fs);
    setFields(rewritten, read);
    check(rewritten.Save(path));
    TID3v2 again(fs);
    check(again.Load(path));
    V2Fields reread = fieldsOf(again);
    for (std::size_t f = 0; f < kFieldCount; ++f) {
        // A genre read after its ")" is not trimmed, and the setter trims it.
        const bool untrimmedGenre = f == kGenre && trim(read.texts[f]) != read.texts[f];
        check(untrimmedGenre || reread.texts[f] == read.texts[f]);
    }
    check(reread.track == read.track);
    check(!exact || fs.readFile(path) == once);
    return reread;
}

struct V1Fields {
    std::array<std::string, 5> bytes; // title, artist, album, year, comment
    std::uint8_t track = 0;
    std::uint8_t genre = 0;
};

void roundTripV1(FileSystem& fs, const Text& path, const V1Fields& f) {
    TID3v1 v1(fs);
    v1.setTitle(fromCp1251(f.bytes[0]));
    v1.setArtist(fromCp1251(f.bytes[1]));
    v1.setAlbum(fromCp1251(f.bytes[2]));
    v1.setYear(fromCp1251(f.bytes[3]));
    v1.setComment(fromCp1251(f.bytes[4]));
    v1.setTrack(f.track);
    v1.setGenreID(f.genre);
    check(v1.Save(path));
    TID3v1 back(fs);
    check(back.Load(path) && back.Exists());
    check(back.Title() == v1Expected(f.bytes[0], 30));
    check(back.Artist() == v1Expected(f.bytes[1], 30));
    check(back.Album() == v1Expected(f.bytes[2], 30));
    check(back.Year() == v1Expected(f.bytes[3], 4));
    check(back.GenreID() == f.genre);
    if (f.track != 0) {
        check(back.Version() == 2 && back.Track() == f.track);
        check(back.Comment() == v1Expected(f.bytes[4], 28));
        return;
    }
    const std::string comment = toCp1251(v1.Comment());
    const bool looksLikeV11 = comment.size() == 30 && (comment[28] == 0 || comment[28] == ' ');
    if (!looksLikeV11) {
        check(back.Version() == 1 && back.Track() == 0);
        check(back.Comment() == v1Expected(f.bytes[4], 30));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    V2Fields v2;
    for (Text& text : v2.texts) {
        text = fromUtf8Lossless(provider.ConsumeRandomLengthString(600));
    }
    v2.track = provider.ConsumeIntegral<std::uint16_t>();
    V1Fields v1;
    for (std::string& bytes : v1.bytes) {
        bytes = provider.ConsumeRandomLengthString(40);
    }
    v1.track = provider.ConsumeIntegral<std::uint8_t>();
    v1.genre = provider.ConsumeIntegral<std::uint8_t>();
    std::string audio = provider.ConsumeRemainingBytesAsString();
    if (audio.compare(0, 3, "ID3") == 0) {
        audio.insert(0, 1, '\xFF'); // not a tag of its own
    }
    if (audio.size() < TID3v2::kHeaderSize) {
        audio.resize(TID3v2::kHeaderSize, '\xFF'); // the writer takes no shorter file
    }
    const Text path = U"/music/song.mp3";
    fuzz::InputFile file(audio, path);

    const V2Fields inFile = roundTripV2(file.fs, path, v2, audio);

    // ID3v1 after it (the file now has more than 128 bytes): appended, unless the last 128
    // bytes happen to begin with "TAG" and so are taken for an old tag.
    const std::string before = file.content();
    const bool hadV1 = before.compare(before.size() - TID3v1::kBlockSize, 3, "TAG") == 0;
    roundTripV1(file.fs, path, v1);
    if (!hadV1) {
        const std::string after = file.content();
        check(after.size() == before.size() + TID3v1::kBlockSize &&
              after.compare(0, before.size(), before) == 0);
        TID3v2 stillThere(file.fs);
        check(stillThere.Load(path));
        const V2Fields fields = fieldsOf(stillThere);
        check(fields.texts == inFile.texts && fields.track == inFile.track);
    }
    return 0;
}
