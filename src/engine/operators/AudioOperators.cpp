// The operators that name music files of the other formats after their tags and stream
// properties. Each runs only on its extension and on an existing file, and changes the name
// only when its reader finds a valid header (or, for the APE tag, a tag).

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

bool mayRead(OperatorRun& run, TextView extension) {
    return extensionIs(run, extension) && run.fileExists();
}

// The ID3 set without "%genreid%", from the tags a stream reader loaded with its header.
template <class Reader> void fillStreamTags(Text& text, const Reader& reader, bool v1Wanted) {
    fillId3Placeholders(text, reader.ID3v1(), reader.ID3v2(), v1Wanted, GenreIdPlaceholder::Leave);
}

} // namespace

void MpegAudio(OperatorRun& run) {
    if (!mayRead(run, U"mpa")) {
        return;
    }
    TMPEGaudio mpeg(run.env.fs);
    mpeg.Load(run.diskPath());
    if (!mpeg.Valid()) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    // No version flag: the ID3v1 tag counts whenever it exists.
    fillStreamTags(run.namePart, mpeg, true);
}

void MpegPlus(OperatorRun& run) {
    if (!mayRead(run, U"mpp")) {
        return;
    }
    TMPEGplus mpp(run.env.fs);
    mpp.Load(run.diskPath());
    if (!mpp.Valid()) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    fillStreamTags(run.namePart, mpp, id3v1Wanted(run));
    fillPlaceholders(run.namePart, {{U"%duration%", formatReal(mpp.Duration())},
                                    {U"%profile%", mpp.Profile()},
                                    {U"%chanmode%", mpp.ChannelMode()},
                                    {U"%bitrate%", toText(mpp.BitRate())}});
}

void Monkey(OperatorRun& run) {
    if (!mayRead(run, U"ape")) {
        return;
    }
    TMonkey monkey(run.env.fs);
    monkey.Load(run.diskPath());
    if (!monkey.Valid()) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    fillStreamTags(run.namePart, monkey, id3v1Wanted(run));
    fillPlaceholders(run.namePart, {{U"%duration%", formatReal(monkey.Duration())},
                                    {U"%chanmode%", monkey.ChannelMode()},
                                    {U"%bits%", toText(monkey.Bits())},
                                    {U"%ratio%", formatReal(monkey.Ratio())},
                                    {U"%peak%", formatReal(monkey.Peak())}});
}

void AacTag(OperatorRun& run) {
    if (!mayRead(run, U"aac")) {
        return;
    }
    TAACfile aac(run.env.fs);
    aac.Load(run.diskPath());
    if (!aac.Valid()) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    fillStreamTags(run.namePart, aac, id3v1Wanted(run));
    // "%bitrate%" is the kind of bit rate ("CBR", "VBR"), not the number.
    fillPlaceholders(run.namePart, {{U"%duration%", formatReal(aac.Duration())},
                                    {U"%profile%", aac.Profile()},
                                    {U"%channels%", toText(aac.Channels())},
                                    {U"%samplerate%", toText(aac.SampleRate())},
                                    {U"%bitrate%", aac.BitRateType()}});
}

void OggTag(OperatorRun& run) {
    if (!mayRead(run, U"ogg")) {
        return;
    }
    const Text path = run.diskPath();
    TOggVorbis ogg(run.env.fs);
    if (!ogg.Load(path)) {
        // The one failure of this reader that is an error: a file that is there but cannot be
        // opened ends the script run, as an unreadable Exif block does.
        if (!run.env.fs.readRange(path, 0, 1)) {
            throw std::runtime_error("Ogg Vorbis: cannot open the file " + toUtf8Lossless(path));
        }
        return;
    }
    if (!ogg.Valid()) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    fillPlaceholders(run.namePart, {{U"%title%", ogg.Title()},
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
}

void WmaTag(OperatorRun& run) {
    if (!mayRead(run, U"wma")) {
        return;
    }
    TWMAfile wma(run.env.fs);
    wma.Load(run.diskPath());
    if (!wma.Valid()) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    fillPlaceholders(run.namePart, {{U"%title%", wma.Title()},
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
}

void ApeTag(OperatorRun& run) {
    if (!mayRead(run, U"ape")) {
        return;
    }
    TAPEtag ape(run.env.fs);
    ape.Load(run.diskPath());
    if (!ape.Exists()) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    fillPlaceholders(run.namePart, {{U"%title%", ape.Title()},
                                    {U"%artist%", ape.Artist()},
                                    {U"%album%", ape.Album()},
                                    {U"%year%", ape.Year()},
                                    {U"%comment%", ape.Comment()},
                                    {U"%track%", toText(ape.Track())},
                                    {U"%genre%", ape.Genre()},
                                    {U"%copyright%", ape.Copyright()}});
}

void TwinVqTag(OperatorRun& run) {
    if (!mayRead(run, U"vqf")) {
        return;
    }
    TTwinVQ vqf(run.env.fs);
    vqf.Load(run.diskPath());
    if (!vqf.Valid()) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    fillPlaceholders(run.namePart, {{U"%title%", vqf.Title()},
                                    {U"%author%", vqf.Author()},
                                    {U"%comment%", vqf.Comment()},
                                    {U"%copyright%", vqf.Copyright()},
                                    {U"%chanmode%", vqf.ChannelMode()},
                                    {U"%origname%", vqf.OrigName()},
                                    {U"%bitrate%", toText(vqf.BitRate())},
                                    {U"%samplerate%", toText(vqf.SampleRate())},
                                    {U"%duration%", formatReal(vqf.Duration())}});
}

void Wav(OperatorRun& run) {
    if (!mayRead(run, U"wav")) {
        return;
    }
    TWAVfile wav(run.env.fs);
    wav.Load(run.diskPath());
    if (!wav.Valid()) {
        return;
    }
    run.namePart = run.expand(run.param(1));
    fillPlaceholders(run.namePart, {{U"%format%", wav.Format()},
                                    {U"%chanmode%", wav.ChannelMode()},
                                    {U"%channumber%", toText(wav.ChannelNumber())},
                                    {U"%samplerate%", toText(wav.SampleRate())},
                                    {U"%bytespersec%", toText(wav.BytesPerSecond())},
                                    {U"%bitspersample%", toText(wav.BitsPerSample())},
                                    {U"%blockalign%", toText(wav.BlockAlign())},
                                    {U"%duration%", formatReal(wav.Duration())}});
}

} // namespace vantor::operators
