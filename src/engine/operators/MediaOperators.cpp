// The operators over the media libraries: musictag names music files of every format TagLib
// reads after their tags and stream, photometa photographs of every format Exiv2 and libheif
// read after their Exif data, videometa videos after what MediaInfo finds in their containers.
//
// Unlike the older reading operators they always apply their template: a file the library
// cannot read, or one without the data the template asks for, gets empty placeholders and a
// warning (the first such file of each operator in a run; the run goes on), and nothing the
// library throws leaves the operator.

#include "engine/Operators.h"
#include "engine/operators/Placeholders.h"
#include "metadata/MusicTags.h"
#include "metadata/PhotoMetadata.h"
#include "metadata/VideoMetadata.h"
#include "platform/CaseMapping.h"

#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>

namespace vantor::operators {

namespace {

constexpr std::array<TextView, 21> kMusicExtensions = {
    U"mp3", U"mp2", U"flac", U"m4a",  U"m4b",  U"mp4", U"ogg", U"oga", U"opus", U"spx", U"wma",
    U"asf", U"wav", U"aif",  U"aiff", U"aifc", U"ape", U"wv",  U"mpc", U"mpp",  U"tta"};

template <std::size_t N>
bool extensionAmong(const OperatorRun& run, const std::array<TextView, N>& list) {
    return std::any_of(list.begin(), list.end(),
                       [&run](TextView e) { return extensionIs(run, e); });
}

// Whether the expanded template holds one of the placeholders, in any letter case.
bool uses(const Text& lowerTemplate, std::initializer_list<TextView> placeholders) {
    return std::any_of(placeholders.begin(), placeholders.end(),
                       [&](TextView p) { return lowerTemplate.find(p) != Text::npos; });
}

// The warning about a file whose data the operator could not have, once per operator and run.
void warnOnce(OperatorRun& run, const Text& reason) {
    const std::size_t bit = run.op->code;
    if (bit >= run.state.unreadableWarned.size() || run.state.unreadableWarned.test(bit)) {
        return;
    }
    run.state.unreadableWarned.set(bit);
    const TextView format = operatorInfo(run.op->kind()).lineFormat;
    const Text keyword(format.substr(0, format.find(U' ')));
    run.showMessage(MessageKind::Warning, Message::MediaDataMissing,
                    {Text(run.fileName), reason, keyword});
}

// Loads the file into the reader; whatever escapes the reader is the file's fault, and a reason
// for the warning.
template <class Reader> Text loadGuarded(Reader& reader, OperatorRun& run) {
    try {
        loadFile(reader, run);
        return {};
    } catch (const std::exception& e) {
        return fromUtf8Lossless(e.what());
    } catch (...) {
        return U"the library failed";
    }
}

// The shared course of the operators: on their extensions and an existing file, the name part
// becomes the template expanded; `read(reader, lowerTemplate)` loads the file and says why the
// data is missing (empty when it is not), and `fill` fills the placeholders.
template <class Reader, std::size_t N, class Read, class Fill>
void nameAfterMedia(OperatorRun& run, const std::array<TextView, N>& extensions, Read read,
                    Fill fill) {
    if (!extensionAmong(run, extensions) || !run.fileExists()) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    Reader reader(run.env.fs);
    const Text missing = read(reader, toLower(run.namePart));
    if (!missing.empty()) {
        warnOnce(run, missing);
    }
    fill(run.namePart, std::as_const(reader));
}

} // namespace

void MusicTag(OperatorRun& run) {
    const auto read = [&run](MusicTags& tags, const Text& lowerTemplate) {
        const bool wantsTags =
            uses(lowerTemplate, {U"%title%", U"%artist%", U"%album%", U"%year%", U"%track%",
                                 U"%disc%", U"%genre%", U"%composer%", U"%comment%"});
        // The stream and the less common tags cost TagLib more: only when the template asks.
        tags.setParts(
            {.stream =
                 uses(lowerTemplate, {U"%duration%", U"%bitrate%", U"%samplerate%", U"%channels%"}),
             .moreTags = uses(lowerTemplate, {U"%albumartist%", U"%disc%", U"%composer%"})});
        if (Text failure = loadGuarded(tags, run); !failure.empty()) {
            return failure;
        }
        if (!tags.Valid()) {
            return tags.Error();
        }
        return wantsTags && !tags.HasTags() ? Text(U"it holds no tags") : Text();
    };
    const auto fill = [](Text& name, const MusicTags& tags) {
        fillPlaceholders(name, {{U"%title%", tags.Title()},
                                {U"%artist%", tags.Artist()},
                                {U"%album%", tags.Album()},
                                {U"%albumartist%", tags.AlbumArtist()},
                                {U"%year%", tags.Year()},
                                {U"%track%", tags.Track()},
                                {U"%disc%", tags.Disc()},
                                {U"%genre%", tags.Genre()},
                                {U"%composer%", tags.Composer()},
                                {U"%comment%", tags.Comment()}});
        // A stream that was not read (or a file that could not be) gives empty values, not 0.
        const bool stream = tags.SampleRate() != 0;
        fillPlaceholders(name, {{U"%duration%", stream ? formatReal(tags.Duration()) : Text()},
                                {U"%bitrate%", stream ? toText(tags.BitRate()) : Text()},
                                {U"%samplerate%", stream ? toText(tags.SampleRate()) : Text()},
                                {U"%channels%", stream ? toText(tags.Channels()) : Text()}});
    };
    nameAfterMedia<MusicTags>(run, kMusicExtensions, read, fill);
}

namespace {

// A real number of the picture, empty when it has none.
Text realOrEmpty(double value) {
    return value != 0 ? formatReal(value) : Text();
}

} // namespace

void PhotoMeta(OperatorRun& run) {
    const auto read = [&run](PhotoMetadata& photo, const Text& lowerTemplate) {
        if (Text failure = loadGuarded(photo, run); !failure.empty()) {
            return failure;
        }
        if (!photo.Valid()) {
            return photo.Error();
        }
        // The size comes from the picture itself; everything else from its Exif data.
        const bool wantsExif =
            uses(lowerTemplate,
                 {U"%datetimeorig%", U"%make%", U"%model%", U"%lens%", U"%iso%", U"%exposure%",
                  U"%fnumber%", U"%focal%", U"%orient%", U"%lat%", U"%lon%"});
        return wantsExif && !photo.HasExif() ? Text(U"it holds no Exif data") : Text();
    };
    const auto fill = [](Text& name, const PhotoMetadata& photo) {
        const auto number = [](std::uint32_t value) { return value != 0 ? toText(value) : Text(); };
        const auto degrees = [](std::optional<double> value) {
            return value ? formatReal(*value) : Text();
        };
        fillPlaceholders(name, {{U"%datetimeorig%", photo.DateTimeOriginal()},
                                {U"%make%", photo.Make()},
                                {U"%model%", photo.Model()},
                                {U"%lens%", photo.Lens()},
                                {U"%iso%", number(photo.Iso())},
                                {U"%exposure%", realOrEmpty(photo.Exposure())},
                                {U"%fnumber%", realOrEmpty(photo.FNumber())},
                                {U"%focal%", realOrEmpty(photo.Focal())},
                                {U"%orient%", photo.OrientationText()},
                                {U"%width%", number(photo.Width())},
                                {U"%height%", number(photo.Height())},
                                {U"%lat%", degrees(photo.Latitude())},
                                {U"%lon%", degrees(photo.Longitude())}});
    };
    nameAfterMedia<PhotoMetadata>(run, kPhotoExtensions, read, fill);
}

void VideoMeta(OperatorRun& run) {
    const auto read = [&run](VideoMetadata& video, const Text& lowerTemplate) {
        if (Text failure = loadGuarded(video, run); !failure.empty()) {
            return failure;
        }
        if (!video.Valid()) {
            return video.Error();
        }
        return uses(lowerTemplate, {U"%recorded%"}) && video.Recorded().empty()
                   ? Text(U"it holds no recording time")
                   : Text();
    };
    const auto fill = [](Text& name, const VideoMetadata& video) {
        const auto number = [](std::uint32_t value) { return value != 0 ? toText(value) : Text(); };
        fillPlaceholders(name, {{U"%recorded%", video.Recorded()},
                                {U"%duration%", realOrEmpty(video.Duration())},
                                {U"%width%", number(video.Width())},
                                {U"%height%", number(video.Height())},
                                {U"%fps%", realOrEmpty(video.Fps())},
                                {U"%codec%", video.Codec()}});
    };
    nameAfterMedia<VideoMetadata>(run, kVideoExtensions, read, fill);
}

} // namespace vantor::operators
