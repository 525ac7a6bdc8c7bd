#pragma once
// Builders for the small media files the operator tests put on disk: JPEG pictures with an Exif
// block, MPEG and Musepack streams, APE tags, Monkey's Audio and TwinVQ files.

#include "FileOperatorFixture.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::test {

// SOI, an optional segment, a baseline frame of the given size, a scan, end of image.
inline std::string jpeg(int width, int height, const std::string& before = {}) {
    return bytes({0xFF, 0xD8}) + before + bytes({0xFF, 0xC0, 0x00, 0x11, 0x08}) +
           be16(static_cast<std::uint32_t>(height)) + be16(static_cast<std::uint32_t>(width)) +
           bytes({0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}) +
           bytes({0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F,
                  0x00}) +
           std::string(64, '\x55') + bytes({0xFF, 0xD9});
}

// The texts of the Exif block below.
struct ExifTexts {
    std::string description = "A view";
    std::string make = "Canon";
    std::string model = "EOS 300D";
    std::string dateTime = "2004:05:02 11:00:00";
    std::string copyright = "Me";
    std::string original = "2004:05:01 10:20:30";
    std::string digitized = "2004:05:01 10:20:31";
    std::string comment = "Note";
};

// A little-endian Exif block: the main directory at 8 with description, make, model,
// orientation 6, date-time and copyright, and an Exif directory with the original and
// digitized date-times and the user comment. Strings of more than four bytes follow the
// directories.
inline std::string exifSegment(const ExifTexts& t = {}) {
    struct Entry {
        std::uint16_t tag;
        std::string text; // empty: the orientation (a short)
    };
    const std::vector<Entry> main = {{270, t.description}, {271, t.make},
                                     {272, t.model},       {274, ""},
                                     {306, t.dateTime},    {33432, t.copyright}};
    const std::vector<Entry> exif = {{36867, t.original}, {36868, t.digitized}, {37510, t.comment}};
    const std::size_t mainSize = 2 + 12 * (main.size() + 1) + 4;
    const std::size_t exifSize = 2 + 12 * exif.size() + 4;
    std::string pool;
    std::size_t poolAt = 8 + mainSize + exifSize;
    auto directory = [&](const std::vector<Entry>& entries, std::uint32_t exifAt) {
        std::string out = le16(static_cast<std::uint32_t>(entries.size() + (exifAt ? 1 : 0)));
        for (const auto& e : entries) {
            if (e.text.empty()) {
                out += le16(e.tag) + le16(3) + le32(1) + le16(6) + le16(0);
                continue;
            }
            out += le16(e.tag) + le16(2) + le32(static_cast<std::uint32_t>(e.text.size() + 1));
            if (e.text.size() < 4) {
                // Up to four bytes stand in the value field itself.
                out += e.text + std::string(4 - e.text.size(), '\0');
                continue;
            }
            out += le32(static_cast<std::uint32_t>(poolAt + pool.size()));
            pool += e.text + '\0';
        }
        if (exifAt != 0) {
            out += le16(34665) + le16(4) + le32(1) + le32(exifAt);
        }
        return out + le32(0);
    };
    std::string tiff = "II" + le16(42) + le32(8);
    tiff += directory(main, static_cast<std::uint32_t>(8 + mainSize));
    tiff += directory(exif, 0);
    tiff += pool;
    return bytes({0xFF, 0xE1}) + be16(static_cast<std::uint32_t>(tiff.size() + 8)) +
           std::string("Exif\0\0", 6) + tiff;
}

// Ten MPEG 1 layer III frames, 128 kbit/s at 44100 Hz: 417 bytes each, 0.26 s.
inline std::string mpegFrames() {
    std::string out;
    for (int i = 0; i < 10; ++i) {
        std::string frame = bytes({0xFF, 0xFB, 0x90, 0x00});
        frame.resize(417, '\0');
        out += frame;
    }
    return out;
}

// A Musepack stream version 7 header of 100 frames (profile Standard, stereo) and 4000 stream
// bytes in all.
inline std::string musepackStream() {
    return std::string("MP+\x07", 4) + le32(100) + bytes({0, 0, 0xA0, 0}) + audio(4000 - 12);
}

inline std::string apeItem(std::string_view key, std::string_view value) {
    return le32(static_cast<std::uint32_t>(value.size())) + le32(0) + std::string(key) +
           std::string(1, '\0') + std::string(value);
}

inline std::string apeTag(const std::vector<std::string>& items) {
    std::string body;
    for (const auto& item : items) {
        body += item;
    }
    return body + "APETAGEX" + le32(2000) + le32(static_cast<std::uint32_t>(body.size() + 32)) +
           le32(static_cast<std::uint32_t>(items.size())) + le32(0) + std::string(8, '\0');
}

// A Monkey's Audio file of 2022 bytes: version 3990, 2 channels of 16 bits at 8000 Hz, one
// frame of 1000 samples (0.125 s; 4044 bytes as WAV, so the ratio is 50), a stored peak of half
// the full scale; then an APE tag and an ID3v1 tag.
inline std::string monkeyFile() {
    const std::string header = std::string("MAC ") + le16(3990) + le16(2000) + le16(0x04) +
                               le16(2) + le32(8000) + le32(24) + le32(0) + le32(1) + le32(1000) +
                               le32(16384) + le32(0);
    const std::string tags = apeTag({apeItem("Title", "Ape Title"), apeItem("TRACK", "300"),
                                     apeItem("Copyright", "(c) Me")}) +
                             id3v1({.title = "V1 Title", .artist = "V1 Artist"});
    std::string file = header;
    file.resize(2022 - tags.size(), '\0');
    return file + tags;
}

// A TwinVQ number: big-endian, read through its last two bytes.
inline std::string twinNumber(std::uint32_t value) {
    return be32(0xAB120000u | value);
}
inline std::string twinChunk(std::string_view id, std::string_view data) {
    return std::string(id) + twinNumber(static_cast<std::uint32_t>(data.size())) +
           std::string(data);
}

// A stereo TwinVQ file of 2075 bytes with the given title and author, header size 100, 20
// kbit/s, 22050 Hz: (2075 - 100 - 20) / 125 / 20 = 0.782 s.
inline std::string twinFile(const std::string& title = "Title",
                            const std::string& author = "Author") {
    std::string file = "TWIN97012000" + twinNumber(100) + "COMM" + twinNumber(16) + twinNumber(1) +
                       twinNumber(20) + twinNumber(22) + twinNumber(0) + twinChunk("NAME", title) +
                       twinChunk("AUTH", author) + twinChunk("COMT", "Note") +
                       twinChunk("(c) ", "Me") + twinChunk("FILE", "orig.wav");
    return file + twinChunk("DATA", std::string(2075 - file.size() - 8, 'd'));
}

} // namespace vantor::test
