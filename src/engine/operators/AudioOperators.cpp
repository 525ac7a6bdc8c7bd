// The operators that name music files of the other formats after their tags and stream
// properties. Each runs only on its extension and on an existing file, and changes the name
// only when its reader finds a valid header (or, for the APE tag, a tag) or fails on the file.

#include "engine/Operators.h"
#include "engine/operators/Placeholders.h"
#include "metadata/TAACfile.h"
#include "metadata/TAPEtag.h"
#include "metadata/TMPEGaudio.h"
#include "metadata/TMPEGplus.h"
#include "metadata/TMonkey.h"
#include "metadata/TOggVorbis.h"
#include "metadata/TTwinVQ.h"
#include "metadata/TWAVfile.h"
#include "metadata/TWMAfile.h"

#include <stdexcept>

namespace vantor::operators {

namespace {

// The ID3 set without "%genreid%", from the tags a stream reader loaded with its header.
template <class Reader> void fillStreamTags(Text& text, const Reader& reader, bool v1Wanted) {
    fillId3Placeholders(text, reader.ID3v1(), reader.ID3v2(), v1Wanted, GenreIdPlaceholder::Leave);
}

// The APE operator reads a tag, not a stream: it wants the tag to exist.
bool loadTag(TAPEtag& ape, OperatorRun& run) {
    loadFile(ape, run);
    return ape.Exists();
}

bool loadOgg(TOggVorbis& ogg, OperatorRun& run) {
    const Text path = run.diskPath();
    if (!loadFile(ogg, run)) {
        // The one failure of this reader that is an error: a regular file that is there but
        // cannot be opened is named with the placeholders empty and warned about, as a file
        // with an unreadable Exif block is. (A FIFO or a device is no file to read: it is left
        // alone like a missing one.)
        if (run.env.fs.fileSize(path) && !run.env.fs.readRange(path, 0, 1)) {
            throw std::runtime_error("Ogg Vorbis: cannot open the file " + toUtf8Lossless(path));
        }
        return false;
    }
    return ogg.Valid();
}

} // namespace

void MpegAudio(OperatorRun& run) {
    nameAfterReader<TMPEGaudio>(run, {U"mpa"}, [](Text& name, const TMPEGaudio& mpeg) {
        // No version flag: the ID3v1 tag counts whenever it exists.
        fillStreamTags(name, mpeg, true);
    });
}

void MpegPlus(OperatorRun& run) {
    nameAfterReader<TMPEGplus>(run, {U"mpp"}, [&run](Text& name, const TMPEGplus& mpp) {
        fillStreamTags(name, mpp, id3v1Wanted(run));
        fillPlaceholders(name, {{U"%duration%", formatReal(mpp.Duration())},
                                {U"%profile%", mpp.Profile()},
                                {U"%chanmode%", mpp.ChannelMode()},
                                {U"%bitrate%", toText(mpp.BitRate())}});
    });
}

void Monkey(OperatorRun& run) {
    nameAfterReader<TMonkey>(run, {U"ape"}, [&run](Text& name, const TMonkey& monkey) {
        fillStreamTags(name, monkey, id3v1Wanted(run));
        fillPlaceholders(name, {{U"%duration%", formatReal(monkey.Duration())},
                                {U"%chanmode%", monkey.ChannelMode()},
                                {U"%bits%", toText(monkey.Bits())},
                                {U"%ratio%", formatReal(monkey.Ratio())},
                                {U"%peak%", formatReal(monkey.Peak())}});
    });
}

void AacTag(OperatorRun& run) {
    nameAfterReader<TAACfile>(run, {U"aac"}, [&run](Text& name, const TAACfile& aac) {
        fillStreamTags(name, aac, id3v1Wanted(run));
        // "%bitrate%" is the kind of bit rate ("CBR", "VBR"), not the number.
        fillPlaceholders(name, {{U"%duration%", formatReal(aac.Duration())},
                                {U"%profile%", aac.Profile()},
                                {U"%channels%", toText(aac.Channels())},
                                {U"%samplerate%", toText(aac.SampleRate())},
                                {U"%bitrate%", aac.BitRateType()}});
    });
}

void OggTag(OperatorRun& run) {
    const auto fill = [](Text& name, const TOggVorbis& ogg) {
        fillPlaceholders(name, {{U"%title%", ogg.Title()},
                                {U"%artist%", ogg.Artist()},
                                {U"%album%", ogg.Album()},
                                {U"%year%", ogg.Date()},
                                {U"%comment%", ogg.Comment()},
                                {U"%track%", toText(ogg.Track())},
                                {U"%genre%", ogg.Genre()},
                                {U"%vendor%", ogg.Vendor()},
                                {U"%chanmode%", ogg.ChannelMode()},
                                {U"%samplerate%", toText(ogg.SampleRate())},
                                {U"%bitrate%", toText(ogg.BitRate())},
                                {U"%bitratenom%", toText(ogg.BitRateNominal())},
                                {U"%duration%", formatReal(ogg.Duration())}});
    };
    nameAfterReader<TOggVorbis>(run, {U"ogg"}, fill, loadOgg);
}

void WmaTag(OperatorRun& run) {
    nameAfterReader<TWMAfile>(run, {U"wma"}, [](Text& name, const TWMAfile& wma) {
        fillPlaceholders(name, {{U"%title%", wma.Title()},
                                {U"%artist%", wma.Artist()},
                                {U"%album%", wma.Album()},
                                {U"%year%", wma.Year()},
                                {U"%comment%", wma.Comment()},
                                {U"%track%", toText(wma.Track())},
                                {U"%genre%", wma.Genre()},
                                {U"%chanmode%", wma.ChannelMode()},
                                {U"%samplerate%", toText(wma.SampleRate())},
                                {U"%bitrate%", toText(wma.BitRate())},
                                {U"%duration%", formatReal(wma.Duration())}});
    });
}

void ApeTag(OperatorRun& run) {
    const auto fill = [](Text& name, const TAPEtag& ape) {
        fillPlaceholders(name, {{U"%title%", ape.Title()},
                                {U"%artist%", ape.Artist()},
                                {U"%album%", ape.Album()},
                                {U"%year%", ape.Year()},
                                {U"%comment%", ape.Comment()},
                                {U"%track%", toText(ape.Track())},
                                {U"%genre%", ape.Genre()},
                                {U"%copyright%", ape.Copyright()}});
    };
    nameAfterReader<TAPEtag>(run, {U"ape"}, fill, loadTag);
}

void TwinVqTag(OperatorRun& run) {
    nameAfterReader<TTwinVQ>(run, {U"vqf"}, [](Text& name, const TTwinVQ& vqf) {
        fillPlaceholders(name, {{U"%title%", vqf.Title()},
                                {U"%author%", vqf.Author()},
                                {U"%comment%", vqf.Comment()},
                                {U"%copyright%", vqf.Copyright()},
                                {U"%chanmode%", vqf.ChannelMode()},
                                {U"%origname%", vqf.OrigName()},
                                {U"%bitrate%", toText(vqf.BitRate())},
                                {U"%samplerate%", toText(vqf.SampleRate())},
                                {U"%duration%", formatReal(vqf.Duration())}});
    });
}

void Wav(OperatorRun& run) {
    nameAfterReader<TWAVfile>(run, {U"wav"}, [](Text& name, const TWAVfile& wav) {
        fillPlaceholders(name, {{U"%format%", wav.Format()},
                                {U"%chanmode%", wav.ChannelMode()},
                                {U"%channumber%", toText(wav.ChannelNumber())},
                                {U"%samplerate%", toText(wav.SampleRate())},
                                {U"%bytespersec%", toText(wav.BytesPerSecond())},
                                {U"%bitspersample%", toText(wav.BitsPerSample())},
                                {U"%blockalign%", toText(wav.BlockAlign())},
                                {U"%duration%", formatReal(wav.Duration())}});
    });
}

} // namespace vantor::operators
