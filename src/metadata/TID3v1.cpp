#include "metadata/TID3v1.h"

#include "metadata/ByteReader.h"

#include <algorithm>

namespace vantor {

namespace {

constexpr std::size_t kTitleAt = 3;
constexpr std::size_t kArtistAt = 33;
constexpr std::size_t kAlbumAt = 63;
constexpr std::size_t kYearAt = 93;
constexpr std::size_t kCommentAt = 97;
constexpr std::size_t kTextWidth = 30;
constexpr std::size_t kYearWidth = 4;
constexpr std::size_t kShortCommentWidth = 28;
constexpr std::size_t kTrackMarkAt = 125;
constexpr std::size_t kTrackAt = 126;
constexpr std::size_t kGenreAt = 127;

constexpr std::array<TextView, TID3v1::kGenreCount> kGenres = {U"Blues",
                                                               U"Classic Rock",
                                                               U"Country",
                                                               U"Dance",
                                                               U"Disco",
                                                               U"Funk",
                                                               U"Grunge",
                                                               U"Hip-Hop",
                                                               U"Jazz",
                                                               U"Metal",
                                                               U"New Age",
                                                               U"Oldies",
                                                               U"Other",
                                                               U"Pop",
                                                               U"R&B",
                                                               U"Rap",
                                                               U"Reggae",
                                                               U"Rock",
                                                               U"Techno",
                                                               U"Industrial",
                                                               U"Alternative",
                                                               U"Ska",
                                                               U"Death Metal",
                                                               U"Pranks",
                                                               U"Soundtrack",
                                                               U"Euro-Techno",
                                                               U"Ambient",
                                                               U"Trip-Hop",
                                                               U"Vocal",
                                                               U"Jazz+Funk",
                                                               U"Fusion",
                                                               U"Trance",
                                                               U"Classical",
                                                               U"Instrumental",
                                                               U"Acid",
                                                               U"House",
                                                               U"Game",
                                                               U"Sound Clip",
                                                               U"Gospel",
                                                               U"Noise",
                                                               U"AlternRock",
                                                               U"Bass",
                                                               U"Soul",
                                                               U"Punk",
                                                               U"Space",
                                                               U"Meditative",
                                                               U"Instrumental Pop",
                                                               U"Instrumental Rock",
                                                               U"Ethnic",
                                                               U"Gothic",
                                                               U"Darkwave",
                                                               U"Techno-Industrial",
                                                               U"Electronic",
                                                               U"Pop-Folk",
                                                               U"Eurodance",
                                                               U"Dream",
                                                               U"Southern Rock",
                                                               U"Comedy",
                                                               U"Cult",
                                                               U"Gangsta",
                                                               U"Top 40",
                                                               U"Christian Rap",
                                                               U"Pop/Funk",
                                                               U"Jungle",
                                                               U"Native American",
                                                               U"Cabaret",
                                                               U"New Wave",
                                                               U"Psychadelic",
                                                               U"Rave",
                                                               U"Showtunes",
                                                               U"Trailer",
                                                               U"Lo-Fi",
                                                               U"Tribal",
                                                               U"Acid Punk",
                                                               U"Acid Jazz",
                                                               U"Polka",
                                                               U"Retro",
                                                               U"Musical",
                                                               U"Rock & Roll",
                                                               U"Hard Rock",
                                                               U"Folk",
                                                               U"Folk-Rock",
                                                               U"National Folk",
                                                               U"Swing",
                                                               U"Fast Fusion",
                                                               U"Bebob",
                                                               U"Latin",
                                                               U"Revival",
                                                               U"Celtic",
                                                               U"Bluegrass",
                                                               U"Avantgarde",
                                                               U"Gothic Rock",
                                                               U"Progessive Rock",
                                                               U"Psychedelic Rock",
                                                               U"Symphonic Rock",
                                                               U"Slow Rock",
                                                               U"Big Band",
                                                               U"Chorus",
                                                               U"Easy Listening",
                                                               U"Acoustic",
                                                               U"Humour",
                                                               U"Speech",
                                                               U"Chanson",
                                                               U"Opera",
                                                               U"Chamber Music",
                                                               U"Sonata",
                                                               U"Symphony",
                                                               U"Booty Bass",
                                                               U"Primus",
                                                               U"Porn Groove",
                                                               U"Satire",
                                                               U"Slow Jam",
                                                               U"Club",
                                                               U"Tango",
                                                               U"Samba",
                                                               U"Folklore",
                                                               U"Ballad",
                                                               U"Power Ballad",
                                                               U"Rhythmic Soul",
                                                               U"Freestyle",
                                                               U"Duet",
                                                               U"Punk Rock",
                                                               U"Drum Solo",
                                                               U"A capella",
                                                               U"Euro-House",
                                                               U"Dance Hall",
                                                               U"Goa",
                                                               U"Drum & Bass",
                                                               U"Club-House",
                                                               U"Hardcore",
                                                               U"Terror",
                                                               U"Indie",
                                                               U"BritPop",
                                                               U"Negerpunk",
                                                               U"Polsk Punk",
                                                               U"Beat",
                                                               U"Christian Gangsta Rap",
                                                               U"Heavy Metal",
                                                               U"Black Metal",
                                                               U"Crossover",
                                                               U"Contemporary Christian",
                                                               U"Christian Rock",
                                                               U"Merengue",
                                                               U"Salsa",
                                                               U"Trash Metal",
                                                               U"Anime",
                                                               U"JPop",
                                                               U"Synthpop"};

// A field over its full width, without the trailing bytes of code 32 or below (zero bytes
// before the last printable byte stay).
Text field(ByteReader& block, std::size_t at, std::size_t width) {
    block.seek(at);
    std::string_view bytes = block.bytes(width);
    while (!bytes.empty() && static_cast<unsigned char>(bytes.back()) <= 32) {
        bytes.remove_suffix(1);
    }
    return fromCp1251(bytes);
}

Text cut(TextView value, std::size_t width) {
    Text text = trimRight(value);
    if (text.size() > width) {
        text.resize(width);
    }
    return text;
}

void put(std::string& block, std::size_t at, const Text& text, std::size_t width) {
    const std::string bytes = toCp1251(text);
    std::copy_n(bytes.begin(), std::min(bytes.size(), width),
                block.begin() + static_cast<long>(at));
}

} // namespace

const std::array<TextView, TID3v1::kGenreCount>& TID3v1::genreNames() {
    return kGenres;
}

TextView TID3v1::genreName(std::uint8_t genreId) {
    return genreId < kGenreCount ? kGenres[genreId] : TextView();
}

void TID3v1::reset() {
    m_exists = false;
    m_version = 1;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_year.clear();
    m_comment.clear();
    m_track = 0;
    m_genreId = kNoGenre;
}

std::optional<TID3v1::LastBlock> TID3v1::lastBlock(ByteSource& source) {
    if (source.size() < kBlockSize) {
        return std::nullopt;
    }
    auto block = source.read(source.size() - kBlockSize, kBlockSize);
    if (!block || block->size() != kBlockSize) {
        return std::nullopt;
    }
    return LastBlock{source.size(), std::string(block->all())};
}

std::optional<TID3v1::LastBlock> TID3v1::lastBlock(const Text& path) {
    auto source = ByteSource::open(fileSystem(), path);
    return source ? lastBlock(*source) : std::nullopt;
}

void TID3v1::parseBlock(std::string_view block) {
    ByteReader reader(block);
    if (reader.bytes(3) != "TAG") {
        return;
    }
    m_exists = true;
    const std::uint8_t mark = reader.peek(kTrackMarkAt);
    const std::uint8_t track = reader.peek(kTrackAt);
    const bool v11 = (mark == 0 && track != 0) || (mark == ' ' && track != ' ');
    m_version = v11 ? 2 : 1;
    m_title = field(reader, kTitleAt, kTextWidth);
    m_artist = field(reader, kArtistAt, kTextWidth);
    m_album = field(reader, kAlbumAt, kTextWidth);
    m_year = field(reader, kYearAt, kYearWidth);
    if (v11) {
        m_comment = field(reader, kCommentAt, kShortCommentWidth);
        m_track = track;
    } else {
        m_comment = field(reader, kCommentAt, kTextWidth);
    }
    m_genreId = reader.peek(kGenreAt);
}

bool TID3v1::read(ByteSource& source) {
    const auto block = lastBlock(source);
    if (!block) {
        return false;
    }
    parseBlock(block->bytes);
    return true;
}

std::string TID3v1::buildBlock() const {
    std::string block(kBlockSize, '\0');
    block.replace(0, 3, "TAG");
    put(block, kTitleAt, m_title, kTextWidth);
    put(block, kArtistAt, m_artist, kTextWidth);
    put(block, kAlbumAt, m_album, kTextWidth);
    put(block, kYearAt, m_year, kYearWidth);
    put(block, kCommentAt, m_comment, kTextWidth);
    if (m_track != 0) {
        block[kTrackMarkAt] = '\0';
        block[kTrackAt] = static_cast<char>(m_track);
    }
    block[kGenreAt] = static_cast<char>(m_genreId);
    return block;
}

bool TID3v1::Save(const Text& path) {
    const auto old = lastBlock(path);
    if (!old || !fileSystem().makeOwnerWritable(path)) {
        return false;
    }
    // An old tag is overwritten where it is (the same as cutting it off and appending the new
    // one, but a failed write cannot cost the old tag); otherwise the block is appended.
    const bool tagged = old->bytes.compare(0, 3, "TAG") == 0;
    return static_cast<bool>(fileSystem().writeRange(
        path, tagged ? old->fileSize - kBlockSize : old->fileSize, buildBlock()));
}

bool TID3v1::Remove(const Text& path) {
    const auto block = lastBlock(path);
    if (!block) {
        return false;
    }
    if (block->bytes.compare(0, 3, "TAG") != 0) {
        return true;
    }
    if (!fileSystem().makeOwnerWritable(path)) {
        return false;
    }
    return static_cast<bool>(fileSystem().truncate(path, block->fileSize - kBlockSize));
}

void TID3v1::setTitle(TextView value) {
    m_title = cut(value, kTextWidth);
}
void TID3v1::setArtist(TextView value) {
    m_artist = cut(value, kTextWidth);
}
void TID3v1::setAlbum(TextView value) {
    m_album = cut(value, kTextWidth);
}
void TID3v1::setYear(TextView value) {
    m_year = cut(value, kYearWidth);
}
void TID3v1::setComment(TextView value) {
    m_comment = cut(value, kTextWidth);
}

} // namespace vantor
