#include "MediaFileSupport.h"

#include "engine/operators/Placeholders.h"
#include "fixtures/FaultyFileSystem.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::audio;
using test::audioFixture;
using test::FileRun;
using test::id3Tag;
using test::id3v1;
using test::monkeyFile;
using test::mpegFrames;
using test::musepackStream;
using test::shown;
using test::textFrame;
using test::twinFile;

TEST(RealNumberFormat, GeneralWithFifteenDigitsAndTheGivenSeparator) {
    struct Case {
        double value;
        const char* point;
        const char32_t* text;
    };
    const Case cases[] = {
        {215.5, ",", U"215,5"},
        {215.5, ".", U"215.5"},
        {1.0, ",", U"1"},
        {0.0, ",", U"0"},
        {-2.25, ",", U"-2,25"},
        {2.0 / 3.0, ".", U"0.666666666666667"},
        {100.0 * 1152 / 44100, ",", U"2,61224489795918"},
        {0.00001, ".", U"1e-05"},
        {123456789012345678.0, ",", U"1,23456789012346e+17"},
        {1.5, "\xD9\xAB", U"1\u066B5"}, // a separator of more than one byte
        {1.5, "", U"1.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(operators::formatReal(c.value, c.point), c.text) << c.value;
    }
    // The tests run in the "C" locale.
    EXPECT_EQ(operators::formatReal(215.5), U"215.5");
}

struct Case {
    const char32_t* line;
    const char32_t* file;
    std::string content;
    const char32_t* result;
};

void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        FileRun r;
        EXPECT_EQ(r.run({c.line}, c.file, c.content), c.result)
            << shown(c.line) << " on " << shown(c.file);
    }
}

TEST(AudioOperators, FillTheirPlaceholdersFromRealFiles) {
    const std::string ogg = audioFixture("vorbis_q0_mono16k.ogg");
    const std::string wav = audioFixture("pcm_u8_mono8k.wav");
    runCases({
        {U"OGGtag     [Name]: %title%,%artist%,%album%,%year%,%comment%,%track%,%genre%", U"x.OGG",
         ogg, U"Ogg Title,Ogg Artist,Ogg Album,2020,Ogg comment,5,Jazz.OGG"},
        {U"OGGtag     [Name]: %chanmode% %samplerate% %bitrate% %bitratenom% %duration%", U"x.ogg",
         ogg, U"Mono 16000 35 24 1.ogg"},
        {U"OGGtag     [Name]: %vendor%", U"x.ogg", ogg,
         U"Xiph.Org libVorbis I 20200704 (Reducing Environment).ogg"},
        {U"OGGtag     [Name]: %title%", U"x.oga", ogg, U"x.oga"},
        {U"WMAtag     [Name]: %title%,%artist%,%album%,%year%,[%comment%],%track%,%genre%",
         U"x.wma", audioFixture("wmav2_24k_mono22k.wma"),
         U"Wma Title,Wma Artist,Wma Album,2019,[],4,Blues.wma"},
        {U"WMAtag     [Name]: %chanmode% %samplerate% %bitrate% %duration%", U"x.WMA",
         audioFixture("wmav2_24k_mono22k.wma"), U"Mono 22050 24 2.43466666666667.WMA"},
        {U"AACtag     [Name]: %title%,%artist%,%track%,%profile%,%channels%,%samplerate%,"
         U"%bitrate%,%duration%",
         U"x.aac", audioFixture("adts_lc16k_mono16k.aac"),
         U"Aac Title,Aac Artist,3,AAC LC,1,16000,VBR,1.21127902263911.aac"},
        {U"MpegAudio  [Name]: %title% - %artist% - %track% - %genreid%", U"x.mpa",
         audioFixture("mpeg1_l3_cbr32_mono.mp3"), U"Sine Title - Tone Artist - 7 - %genreid%.mpa"},
        {U"MpegAudio  [Name]: %title%", U"x.mp3", audioFixture("mpeg1_l3_cbr32_mono.mp3"),
         U"x.mp3"},
        {U"WAV        [Name]: %format%,%chanmode%,%channumber%,%samplerate%,%bytespersec%,"
         U"%bitspersample%,%blockalign%,%duration%",
         U"x.WAV", wav, U"Windows PCM,Mono,1,8000,8000,8,1,0.5.WAV"},
        // A placeholder of another operator stays; the target does not matter.
        {U"WAV        [Ext ]: %format% %width%", U"x.wav", wav, U"Windows PCM %width%.wav"},
    });
}

TEST(AudioOperators, FillTheirPlaceholdersFromBuiltFiles) {
    const std::string v2Album = id3Tag(3, textFrame("TALB", "V2 Album"), 100);
    const std::string v1 = id3v1({.title = "V1 Title", .album = "V1 Album"});
    const std::string mpc = v2Album + musepackStream() + v1;
    runCases({
        // The version flag: with "1" only the ID3v2 tag counts.
        {U"MpegPlus   [Name]: [%title%,%album%]", U"x.mpp", mpc, U"[V1 Title,V2 Album].mpp"},
        {U"MpegPlus   [Name]: [%title%,%album%]|1", U"x.mpp", mpc, U"[,V2 Album].mpp"},
        {U"MpegPlus   [Name]: %duration% %profile% %chanmode% %bitrate%", U"x.mpp", mpc,
         U"2.61224489795918 Standard Stereo 12.mpp"},
        // mpegaudio has no flag: ID3v1 stands in for a blank ID3v2 value whatever parameter 2.
        {U"MpegAudio  [Name]: %title%", U"x.mpa",
         id3Tag(3, textFrame("TIT2", "  "), 100) + mpegFrames() + v1, U"V1 Title.mpa"},
        {U"MpegAudio  [Name]: %title%|1", U"x.mpa",
         id3Tag(3, textFrame("TIT2", "  "), 100) + mpegFrames() + v1, U"V1 Title.mpa"},
        // Monkey's Audio and the APE tag share the extension.
        {U"Monkey     [Name]: %title% %chanmode% %bits% %duration% %ratio% %peak%", U"x.ape",
         monkeyFile(), U"V1 Title Stereo 16 0.125 50 50.ape"},
        {U"Monkey     [Name]: [%title%]|1", U"x.APE", monkeyFile(), U"[].APE"},
        {U"APEtag     [Name]: %title%,%track%,%copyright%,[%artist%]", U"x.ape", monkeyFile(),
         U"Ape Title,44,(c) Me,[].ape"},
        {U"TwinVQtag  [Name]: %title%,%author%,%comment%,%copyright%,%chanmode%", U"x.vqf",
         twinFile(), U"Title,Author,Note,Me,Stereo.vqf"},
        {U"TwinVQtag  [Name]: %origname% %bitrate% %samplerate% %duration%", U"x.VQF", twinFile(),
         U"orig.wav 20 22050 0.782.VQF"},
    });
}

TEST(AudioOperators, MonkeyAndApeTagBothRunOnOneFile) {
    FileRun r;
    EXPECT_EQ(r.run({U"Monkey     [Var ]: %$m%=%title% %bits%", U"APEtag     [Var ]: %$a%=%title%",
                     U"Monkey     [Name]: %title%", U"APEtag     [Name]: %title%"},
                    U"song.ape", monkeyFile()),
              U"Ape Title.ape");
    EXPECT_EQ(r.variable(U"m"), U"V1 Title 16");
    EXPECT_EQ(r.variable(U"a"), U"Ape Title");
}

TEST(AudioOperators, WithoutAValidHeaderTheNameStays) {
    std::string badWav = audioFixture("pcm_u8_mono8k.wav");
    badWav.replace(8, 4, "WAVX");
    const std::string v1Only = std::string(3000, '\0') + id3v1({.title = "V1 Title"});
    std::vector<Case> cases = {
        {U"WAV        [Name]: fixed", U"x.wav", badWav, U"x.wav"},
        {U"OGGtag     [Name]: fixed", U"x.ogg", audio(3000), U"x.ogg"},
        {U"WMAtag     [Name]: fixed", U"x.wma", audio(3000), U"x.wma"},
        {U"AACtag     [Name]: fixed", U"x.aac", v1Only, U"x.aac"},
        {U"MpegAudio  [Name]: fixed", U"x.mpa", v1Only, U"x.mpa"},
        {U"MpegPlus   [Name]: fixed", U"x.mpp", v1Only, U"x.mpp"},
        {U"Monkey     [Name]: fixed", U"x.ape", v1Only, U"x.ape"},
        {U"APEtag     [Name]: fixed", U"x.ape", v1Only, U"x.ape"},
        {U"TwinVQtag  [Name]: fixed", U"x.vqf", "TWIX" + twinFile().substr(4), U"x.vqf"},
    };
    runCases(cases);
    // A missing file: no effect, and a variable keeps its value.
    for (const auto& c : cases) {
        FileRun r;
        r.f.state.SetVariable(U"v", U"kept", false);
        Text line = c.line;
        line.replace(line.find(U"[Name]: "), 8, U"[Var ]: %$v%=");
        EXPECT_EQ(r.run({line}, U"gone" + Text(c.file).substr(1)),
                  U"gone" + Text(c.file).substr(1));
        EXPECT_EQ(r.variable(U"v"), U"kept") << shown(line);
    }
}

// A file the Ogg reader cannot open is named by the template with every Ogg value empty (not
// "0"), and its run warns with the reader's reason, which names the file by its own name, not the
// temporary one.
TEST(AudioOperators, AnOggFileThatCannotBeOpenedGetsEmptyValuesAndAWarning) {
    test::MemoryFolder dir;
    MessageTable messages;
    test::ScriptedPrompter prompter;
    // Every file can be listed and found, none can be read.
    test::FaultyFileSystem fs(dir.fs);
    fs.failFrom(test::FaultyFileSystem::Op::Read, 1, EIO);
    RunState state;
    EngineEnvironment env{messages, prompter, fs, U"/nonexistent-data-folder/"_t, nullptr};
    Interpreter interpreter{state, env};
    auto run = [&](const Text& line, const Text& file) {
        dir.write("_tmp_out_" + toUtf8Lossless(file), audioFixture("vorbis_q0_mono16k.ogg"));
        const CompiledScript script = CompileScript(std::vector<Text>{line}, messages, prompter);
        return interpreter.RunScript(file, script.records, dir.path(), dir.path(), false);
    };
    EXPECT_EQ(run(U"OGGtag     [Name]: %name% [%title%,%track%,%samplerate%,%duration%]", U"x.ogg"),
              U"x [,,,].ogg");
    // Named by its own name; never by its temporary name.
    EXPECT_EQ(interpreter.warnings(),
              std::vector<Text>{messages.format(
                  Message::ReaderFailed,
                  {U"OGGtag", U"Ogg Vorbis: cannot open the file " + dir.path() + U"x.ogg"})});
    EXPECT_TRUE(prompter.records.empty());
    // The other readers treat an unreadable file as one without data, and do not warn.
    EXPECT_EQ(run(U"WAV        [Name]: %format%", U"x.wav"), U"x.wav");
    EXPECT_EQ(run(U"MP3tag     [Name]: [%title%]", U"x.mp3"), U"[].mp3");
    EXPECT_EQ(run(U"HTML       [Name]: [%title%]", U"x.htm"), U"x.htm");
    EXPECT_TRUE(interpreter.warnings().empty());
}

} // namespace
} // namespace vantor
