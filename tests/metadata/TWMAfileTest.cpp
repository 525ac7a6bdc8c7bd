#include "metadata/TWMAfile.h"

#include "fixtures/MemoryFolder.h"
#include "metadata/TagTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

using test::bytes;
using test::le16;
using test::le32;

Text fixture(std::string_view name) {
    const std::string here = __FILE__;
    return fromUtf8Lossless(here.substr(0, here.rfind('/')) + "/../fixtures/audio/" +
                            std::string(name));
}

std::string le64(std::uint64_t v) {
    return le32(static_cast<std::uint32_t>(v)) + le32(static_cast<std::uint32_t>(v >> 32));
}

std::string guid(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::initializer_list<int> d) {
    return le32(a) + le16(b) + le16(c) + bytes(d);
}

const std::string kHeader =
    guid(0x75B22630, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});
const std::string kFileProperties =
    guid(0x8CABDCA1, 0xA947, 0x11CF, {0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
const std::string kStreamProperties =
    guid(0xB7DC0791, 0xA9B7, 0x11CF, {0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
const std::string kContentDescription =
    guid(0x75B22633, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});
const std::string kExtendedContentDescription =
    guid(0xD2D0A440, 0xE307, 0x11D2, {0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50});

std::string object(const std::string& id, const std::string& body) {
    return id + le64(24 + body.size()) + body;
}

// UTF-16 little-endian with a terminating zero unit.
std::string utf16(TextView text) {
    std::string out;
    for (char32_t c : text) {
        if (c >= 0x10000) {
            out += le16(0xD800 + ((c - 0x10000) >> 10)) + le16(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += le16(c);
        }
    }
    return out + le16(0);
}

std::string fileProperties(std::uint32_t maxBitRate) {
    return object(kFileProperties, std::string(76, '\0') + le32(maxBitRate));
}

std::string streamProperties(std::uint16_t channels, std::uint32_t rate, std::uint32_t bps) {
    return object(kStreamProperties, std::string(56, '\0') + le16(channels) + le32(rate) +
                                         le32(bps) + le16(4) + le16(16) + le16(0));
}

std::string contentDescription(TextView title, TextView author, TextView description) {
    const std::string t = title.empty() ? "" : utf16(title);
    const std::string a = author.empty() ? "" : utf16(author);
    const std::string copyright = utf16(U"(c) dropped");
    const std::string d = description.empty() ? "" : utf16(description);
    const std::string rating = utf16(U"dropped");
    return object(kContentDescription, le16(static_cast<std::uint32_t>(t.size())) +
                                           le16(static_cast<std::uint32_t>(a.size())) +
                                           le16(static_cast<std::uint32_t>(copyright.size())) +
                                           le16(static_cast<std::uint32_t>(d.size())) +
                                           le16(static_cast<std::uint32_t>(rating.size())) + t + a +
                                           copyright + d + rating);
}

struct Attribute {
    Text name;
    std::uint16_t type;
    std::string value;
};

Attribute text(TextView name, TextView value) {
    return {Text(name), 0, utf16(value)};
}

std::string extendedContentDescription(const std::vector<Attribute>& attributes) {
    std::string body = le16(static_cast<std::uint32_t>(attributes.size()));
    for (const auto& a : attributes) {
        const std::string name = utf16(a.name);
        body += le16(static_cast<std::uint32_t>(name.size())) + name + le16(a.type) +
                le16(static_cast<std::uint32_t>(a.value.size())) + a.value;
    }
    return object(kExtendedContentDescription, body);
}

std::string asf(const std::vector<std::string>& objects, std::size_t padTo = 0) {
    std::string body;
    for (const auto& o : objects) {
        body += o;
    }
    std::string file = kHeader + le64(30 + body.size()) +
                       le32(static_cast<std::uint32_t>(objects.size())) + bytes({1, 2}) + body;
    if (file.size() < padTo) {
        file.resize(padTo, '\0');
    }
    return file;
}

const std::string kGoodFile = fileProperties(128000);
const std::string kGoodStream = streamProperties(2, 44100, 16000);

TEST(TWMAfile, RealFileAgreesWithTheEncoder) {
    PosixFileSystem disk;
    // WMA version 2, 24 kbit/s, 22050 Hz, mono, 1 s; 7304 bytes.
    TWMAfile wma(disk);
    ASSERT_TRUE(wma.Load(fixture("wmav2_24k_mono22k.wma")));
    ASSERT_TRUE(wma.Valid());
    EXPECT_EQ(wma.FileSize(), 7304u);
    EXPECT_EQ(wma.ChannelModeID(), 1);
    EXPECT_EQ(wma.ChannelMode(), U"Mono");
    EXPECT_EQ(wma.SampleRate(), 22050u);
    EXPECT_EQ(wma.BitRate(), 24u);
    // The file size over the maximum bit rate: the header and packet padding of so short a
    // file count as well.
    EXPECT_DOUBLE_EQ(wma.Duration(), 7304.0 * 8 / 24000);
    EXPECT_EQ(wma.Title(), U"Wma Title");
    EXPECT_EQ(wma.Artist(), U"Wma Artist");
    EXPECT_EQ(wma.Album(), U"Wma Album");
    EXPECT_EQ(wma.Year(), U"2019");
    EXPECT_EQ(wma.Track(), 4);
    EXPECT_EQ(wma.Genre(), U"Blues");
    // The encoder stores the comment as an attribute named "Description", which is not one of
    // the names read, and leaves the object's description empty.
    EXPECT_EQ(wma.Comment(), U"");
}

TEST(TWMAfile, TheObjectReadLaterWins) {
    InMemoryFileSystem fs;
    const std::string described = contentDescription(U"From object", U"Author", U"Description");
    const std::string attributes = extendedContentDescription(
        {text(U"WM/TITLE", U"From attribute"), text(U"WM/DESCRIPTION", U"Attribute comment")});
    {
        TWMAfile wma(fs);
        ASSERT_TRUE(wma.loadFromMemory(asf({kGoodFile, kGoodStream, described, attributes})));
        EXPECT_EQ(wma.Title(), U"From attribute");
        EXPECT_EQ(wma.Comment(), U"Attribute comment");
        EXPECT_EQ(wma.Artist(), U"Author");
    }
    {
        TWMAfile wma(fs);
        ASSERT_TRUE(wma.loadFromMemory(asf({attributes, kGoodFile, described, kGoodStream})));
        EXPECT_EQ(wma.Title(), U"From object");
        EXPECT_EQ(wma.Comment(), U"Description");
    }
}

TEST(TWMAfile, Attributes) {
    InMemoryFileSystem fs;
    const std::vector<Attribute> attributes = {
        {U"WM/TRACK", 3, le32(9)}, // a number: skipped
        text(U" wm/genre ", U"  Jazz  "),
        text(U"WM/AlbumTitle", U"Album"),
        text(U"WM/Author", U"Artist"),
        text(U"WM/Year", U"2001"),
        {U"WM/Picture", 1, std::string(3000, 'p')},
        text(U"WM/Unknown", U"ignored"),
        text(U"Title", U"not WM/TITLE"),
        text(U"WM/Title", U"Title \U0001D11E"),
    };
    TWMAfile wma(fs);
    ASSERT_TRUE(
        wma.loadFromMemory(asf({kGoodFile, kGoodStream, extendedContentDescription(attributes)})));
    EXPECT_EQ(wma.Track(), 0);
    EXPECT_EQ(wma.Genre(), U"Jazz");
    EXPECT_EQ(wma.Album(), U"Album");
    EXPECT_EQ(wma.Artist(), U"Artist");
    EXPECT_EQ(wma.Year(), U"2001");
    EXPECT_EQ(wma.Title(), U"Title \U0001D11E");

    const std::vector<std::pair<Text, std::int32_t>> tracks = {
        {U"12", 12}, {U" 7 ", 7}, {U"3/10", 0}, {U"x", 0}, {U"-2", -2}};
    for (const auto& [track, expected] : tracks) {
        ASSERT_TRUE(wma.loadFromMemory(
            asf({kGoodFile, kGoodStream, extendedContentDescription({text(U"WM/TRACK", track)})})));
        EXPECT_EQ(wma.Track(), expected);
    }
}

TEST(TWMAfile, LongStringsKeep250CharactersAndTheNextObjectIsStillFound) {
    InMemoryFileSystem fs;
    const Text title(300, U't'); // 602 bytes with its zero unit
    TWMAfile wma(fs);
    ASSERT_TRUE(wma.loadFromMemory(
        asf({kGoodFile, contentDescription(title, U"After the title", U""), kGoodStream})));
    ASSERT_TRUE(wma.Valid());
    EXPECT_EQ(wma.Title(), Text(250, U't'));
    EXPECT_EQ(wma.Artist(), U"After the title");
}

TEST(TWMAfile, DurationIsTheFileSizeOverTheMaximumBitRate) {
    InMemoryFileSystem fs;
    TWMAfile wma(fs);
    ASSERT_TRUE(wma.loadFromMemory(asf({kGoodFile, kGoodStream}, 1600000)));
    EXPECT_EQ(wma.FileSize(), 1600000u);
    EXPECT_DOUBLE_EQ(wma.Duration(), 100.0);
    EXPECT_EQ(wma.BitRate(), 128u); // 16000 bytes a second
}

TEST(TWMAfile, PlausibleStreamParameters) {
    InMemoryFileSystem fs;
    struct Case {
        std::uint32_t maxBitRate;
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint32_t bytesPerSecond;
        bool valid;
    };
    const std::vector<Case> cases = {
        {128000, 1, 8000, 1, true},       {319999, 2, 96000, 39999, true},
        {0, 2, 44100, 16000, false},      {320000, 2, 44100, 16000, false},
        {128000, 0, 44100, 16000, false}, {128000, 6, 44100, 16000, false},
        {128000, 2, 7999, 16000, false},  {128000, 2, 96001, 16000, false},
        {128000, 2, 44100, 0, false},     {128000, 2, 44100, 40000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxBitRate << " " << c.channels << " " << c.rate << " "
                                        << c.bytesPerSecond);
        TWMAfile wma(fs);
        ASSERT_TRUE(wma.loadFromMemory(asf({fileProperties(c.maxBitRate),
                                            streamProperties(c.channels, c.rate, c.bytesPerSecond),
                                            contentDescription(U"Title", U"", U"")})));
        EXPECT_EQ(wma.Valid(), c.valid);
        // Not valid: everything reset, the texts too.
        EXPECT_EQ(wma.Title(), c.valid ? U"Title" : U"");
        EXPECT_EQ(wma.SampleRate(), c.valid ? c.rate : 0u);
    }
}

TEST(TWMAfile, FilesThatAreNotAsfOrAreDamaged) {
    test::MemoryFolder folder;
    TWMAfile wma(folder.fs);
    // Not ASF: nothing is collected.
    EXPECT_TRUE(wma.loadFromMemory(std::string(1000, 'x')));
    EXPECT_FALSE(wma.Valid());
    EXPECT_TRUE(wma.loadFromMemory("short"));
    EXPECT_FALSE(wma.Valid());

    // The header counts more objects than the file holds: a read past the end.
    std::string counted = asf({kGoodFile, kGoodStream});
    counted.replace(24, 4, le32(3));
    EXPECT_FALSE(wma.loadFromMemory(counted));
    EXPECT_FALSE(wma.Valid());
    // Cut inside a string.
    const std::string cut = asf({kGoodFile, kGoodStream, contentDescription(U"Title", U"", U"")});
    EXPECT_FALSE(wma.loadFromMemory(cut.substr(0, cut.size() - 20)));

    // An object of size 0 would be read again and again: the walk ends at it.
    std::string looping = asf({kGoodFile, kGoodStream, object(kContentDescription, "")});
    looping.replace(24, 4, le32(0xFFFFFFFF));
    looping.replace(looping.size() - 8, 8, le64(0));
    looping += std::string(40, '\0');
    EXPECT_TRUE(wma.loadFromMemory(looping));
    EXPECT_TRUE(wma.Valid());

    EXPECT_FALSE(wma.Load(folder.path() + U"missing.wma"));
}

} // namespace
} // namespace vantor
