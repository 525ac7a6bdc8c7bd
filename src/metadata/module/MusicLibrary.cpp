// Music files through TagLib.

#include "metadata/MediaText.h"
#include "metadata/module/MediaModule.h"
#include "platform/FileSystem.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <string>

namespace vantor {

namespace {

// TagLib's notes about damaged files go nowhere: the reader says what went wrong itself.
class SilentListener : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

void silenceTagLib() {
    static SilentListener listener;
    static const bool once = [] {
        TagLib::setDebugListener(&listener);
        return true;
    }();
    (void)once;
}

// The bytes of a source as TagLib's stream: read only, and named after the file, whose
// extension TagLib looks at first.
class SourceStream : public TagLib::IOStream {
public:
    SourceStream(MediaInput& source, std::string name)
        : m_source(source), m_name(std::move(name)) {}

    TagLib::FileName name() const override { return m_name.c_str(); }

    TagLib::ByteVector readBlock(unsigned long length) override {
        if (m_position >= m_source.size() || length == 0) {
            return {};
        }
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, m_source.size() - m_position));
        TagLib::ByteVector out;
        // A window of the source at a time, so a long block costs no more than its bytes.
        while (out.size() < want) {
            auto block = m_source.read(m_position, want - out.size());
            if (!block) {
                m_failed = true;
                break;
            }
            if (block->empty()) {
                break;
            }
            const std::string_view bytes = *block;
            out.append(TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size())));
            m_position += bytes.size();
        }
        return out;
    }

    // Nothing is ever written.
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    void truncate(long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }

    void seek(long offset, Position p) override {
        std::int64_t base = 0;
        if (p == Current) {
            base = static_cast<std::int64_t>(m_position);
        } else if (p == End) {
            base = static_cast<std::int64_t>(m_source.size());
        }
        m_position = static_cast<std::uint64_t>(std::max<std::int64_t>(0, base + offset));
    }
    long tell() const override { return clampLong(m_position); }
    long length() override { return clampLong(m_source.size()); }

    // Whether a read of the file failed (the file system's error, not the file's content).
    bool failed() const { return m_failed; }

private:
    static long clampLong(std::uint64_t value) {
        return static_cast<long>(std::min<std::uint64_t>(
            value, static_cast<std::uint64_t>(std::numeric_limits<long>::max())));
    }

    MediaInput& m_source;
    std::string m_name;
    std::uint64_t m_position = 0;
    bool m_failed = false;
};

Text fromTagLib(const TagLib::String& text) {
    return trimRight(fromUtf8Lossless(text.to8Bit(true)));
}

// The first value of the first of `keys` that the properties hold.
Text property(const TagLib::PropertyMap& properties, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = properties.find(key);
        if (it != properties.end() && !it->second.isEmpty()) {
            return fromTagLib(it->second.front());
        }
    }
    return {};
}

Text numberText(unsigned int value) {
    return value == 0 ? Text() : toText(value);
}

void readFile(MediaInput& source, MusicParts parts, MusicFields& f) {
    silenceTagLib();
    const Text* path = source.path();
    SourceStream stream(source, path != nullptr ? pathBytes(*path) : std::string());
    const TagLib::FileRef file(&stream, parts.stream, TagLib::AudioProperties::Fast);
    if (stream.failed()) {
        f.error = U"the file cannot be read";
        return;
    }
    if (file.isNull() || !file.file()->isValid()) {
        f.error = U"not a music file that TagLib reads";
        return;
    }
    f.valid = true;
    if (const TagLib::Tag* tag = file.tag()) {
        f.title = fromTagLib(tag->title());
        f.artist = fromTagLib(tag->artist());
        f.album = fromTagLib(tag->album());
        f.year = numberText(tag->year());
        f.track = numberText(tag->track());
        f.genre = fromTagLib(tag->genre());
        f.comment = fromTagLib(tag->comment());
    }
    // The property map gathers every tag of the file, so it is built only when needed: for the
    // less common tags, or for a year that a tag keeps only as a date ("DATE=2021-03-04").
    if (parts.moreTags || f.year.empty()) {
        const TagLib::PropertyMap properties = file.file()->properties();
        if (f.year.empty()) {
            f.year = leadingNumber(property(properties, {"DATE", "YEAR", "ORIGINALDATE"}));
        }
        if (parts.moreTags) {
            f.albumArtist = property(properties, {"ALBUMARTIST", "ALBUM ARTIST", "ALBUM_ARTIST"});
            f.disc = leadingNumber(property(properties, {"DISCNUMBER", "DISC"}));
            f.composer = property(properties, {"COMPOSER"});
        }
    }
    if (parts.stream) {
        if (const TagLib::AudioProperties* audio = file.audioProperties()) {
            f.duration = audio->lengthInMilliseconds() / 1000.0;
            f.bitRate = static_cast<std::uint32_t>(std::max(0, audio->bitrate()));
            f.sampleRate = static_cast<std::uint32_t>(std::max(0, audio->sampleRate()));
            f.channels = static_cast<std::uint32_t>(std::max(0, audio->channels()));
        }
    }
}

} // namespace

void readMusic(MediaInput& source, MusicParts parts, MusicFields& fields) {
    // Whatever the library throws stays here: the file then counts as unreadable.
    try {
        readFile(source, parts, fields);
    } catch (const std::exception& e) {
        fields = MusicFields();
        fields.error = U"TagLib: " + fromUtf8Lossless(e.what());
    } catch (...) {
        fields = MusicFields();
        fields.error = U"TagLib failed";
    }
}

} // namespace vantor
