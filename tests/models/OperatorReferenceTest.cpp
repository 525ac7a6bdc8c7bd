// The operator reference against the engine: an entry for every operator of the table, a field
// for every parameter of its line, and every worked example run as a batch run would run it.

#include "models/OperatorReference.h"
#include "engine/MediaFileSupport.h"
#include "fixtures/MediaFixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace vantor {
namespace {

using test::shown;

// The sample file an operator's examples read, by the example file's name.
std::string sampleFor(OperatorKind kind, const Text& fileName) {
    const std::string id3 =
        test::id3Tag(3, test::textFrame("TPE1", "Queen") + test::textFrame("TIT2", "Innuendo") +
                            test::textFrame("TALB", "Innuendo") + test::textFrame("TRCK", "7"));
    switch (kind) {
    case OperatorKind::PictSize:
        return test::jpeg(640, 480);
    case OperatorKind::JpegExif:
        return test::jpeg(640, 480, test::exifSegment());
    case OperatorKind::Mp3Tag:
    case OperatorKind::ChangeMp3:
    case OperatorKind::DelMp3Tag:
        return id3 + test::audio(300);
    case OperatorKind::MpegAudio:
        return id3 + test::mpegFrames();
    case OperatorKind::MpegPlus:
        return id3 + test::musepackStream();
    case OperatorKind::Monkey:
        return test::monkeyFile();
    case OperatorKind::OggTag:
        return test::audioFixture("vorbis_q0_mono16k.ogg");
    case OperatorKind::TwinVqTag:
        return test::twinFile("Spring", "Vivaldi");
    case OperatorKind::Wav:
        return test::audioFixture("pcm_u8_mono8k.wav");
    case OperatorKind::AacTag:
        return test::audioFixture("adts_lc16k_mono16k.aac");
    case OperatorKind::WmaTag:
        return test::audioFixture("wmav2_24k_mono22k.wma");
    case OperatorKind::ApeTag:
        return test::audio(100) +
               test::apeTag({test::apeItem("Artist", "Bach"), test::apeItem("Title", "Air")});
    case OperatorKind::MusicTag:
        // The fixture of the example file's format: "music.flac" for "01.flac".
        return test::mediaFixture("music" + toUtf8Lossless(fileName.substr(fileName.rfind(U'.'))));
    case OperatorKind::PhotoMeta:
        return test::mediaFixture("photo" + toUtf8Lossless(fileName.substr(fileName.rfind(U'.'))));
    case OperatorKind::VideoMeta:
        // A phone's video keeps its local time of recording, whatever the time zone here.
        return test::mediaFixture(fileName.ends_with(U".mov") ? "phone.mov" : "clip.mp4");
    case OperatorKind::Html:
        if (fileName.ends_with(U".fb2")) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FictionBook><description>"
                   "<title-info><author><first-name>Ivan</first-name><last-name>Petrov"
                   "</last-name></author><book-title>The Book</book-title></title-info>"
                   "</description><body><p>Text</p></body></FictionBook>";
        }
        return "<html><head><title>My Page</title></head><body>Text</body></html>";
    default:
        return {};
    }
}

// The operator whose placeholders a fact of an example names: the tag writers' facts are those
// of the tag they read back.
OperatorKind readerOf(OperatorKind kind) {
    return kind == OperatorKind::ChangeMp3 || kind == OperatorKind::DelMp3Tag ? OperatorKind::Mp3Tag
                                                                              : kind;
}

// "MP3tag     [Var ]: %$v%=" + rest: the operator's keyword in its eleven columns.
Text lineOf(OperatorKind kind, TextView target, TextView rest) {
    Text keyword = displayKeyword(kind);
    keyword.resize(11, U' ');
    return keyword + U"[" + Text(target) + U"]: " + Text(rest);
}

// A run of the engine over the files of one folder in memory, as a batch run has them on disk.
struct ExampleRun {
    test::EngineFixture f;
    Text folder;

    explicit ExampleRun(const Text& folderName) : folder(U"/home/user/" + folderName + U"/") {
        f.fs.createFolders(folder);
        f.sourceFolder = folder;
        f.destFolder = folder;
        // 15.03.2024 19:05:42 UTC, the moment the help's examples are given for.
        f.state.clock = [] { return std::int64_t{1710529542}; };
    }
    void put(const Text& diskName, const std::string& content) {
        ASSERT_TRUE(f.fs.writeFileAtomic(folder + diskName, content));
    }
};

TEST(OperatorReference, EveryOperatorOfTheTableHasAnEntryWithAFieldForEachParameterOfItsLine) {
    for (const OperatorInfo& info : operatorTable()) {
        const OperatorReference* entry = referenceOf(info.kind);
        ASSERT_NE(entry, nullptr) << "no reference entry for " << shown(info.keyword);
        const TextView format = info.lineFormat;
        std::size_t fields = 0;
        for (std::size_t at = format.find(U'%'); at != TextView::npos;
             at = format.find(U'%', at + 1)) {
            ++fields;
        }
        EXPECT_EQ(entry->parameters.size(), fields - 1) << shown(info.keyword);
        for (const Words* words : {&entry->title, &entry->summary}) {
            EXPECT_FALSE(TextView(words->english).empty()) << shown(info.keyword);
            EXPECT_FALSE(TextView(words->russian).empty()) << shown(info.keyword);
        }
        EXPECT_FALSE(entry->examples.empty()) << shown(info.keyword);
        // Every example uses the operator it stands under.
        for (const ReferenceExample& example : entry->examples) {
            bool uses = false;
            for (const char32_t* line : example.lines) {
                uses = uses || operatorNamed(TextView(line).substr(0, 11)) == info.kind;
            }
            EXPECT_TRUE(uses) << shown(info.keyword) << ": " << shown(example.lines.at(0));
        }
        EXPECT_EQ(operatorNamed(displayKeyword(info.kind)), info.kind);
    }
    EXPECT_EQ(operatorReference().size(), operatorTable().size());
}

TEST(OperatorReference, EveryWorkedExampleGivesTheNamesItShows) {
    for (const OperatorReference& entry : operatorReference()) {
        for (const ReferenceExample& example : entry.examples) {
            const std::string where = shown(displayKeyword(entry.kind)) + ", example " +
                                      shown(example.lines.at(0)) + " on " +
                                      shown(example.before.at(0));
            Text folderName = U"files";
            for (const ReferenceFact& fact : example.given) {
                if (TextView(fact.what) == U"folder") {
                    folderName = fact.value;
                }
            }
            ExampleRun run(folderName);
            for (const char32_t* name : example.before) {
                run.put(U"_tmp_out_" + Text(name), sampleFor(entry.kind, name));
            }
            for (const ReferenceFact& fact : example.given) {
                const TextView what = fact.what;
                if (what == U"taken") {
                    run.put(fact.value, "");
                } else if (what == U"answer") {
                    run.f.prompter.inputAnswers.emplace_back(fact.value);
                } else if (what.starts_with(U"%")) {
                    // The file holds what the example says it holds.
                    run.f.compile(
                        {lineOf(readerOf(entry.kind), U"Var ", U"%$fact%=" + Text(what))});
                    run.f.run(example.before.at(0));
                    EXPECT_EQ(shown(run.f.state.GetVariable(U"fact", U"<unset>")),
                              shown(fact.value))
                        << where << ": " << shown(Text(what));
                    run.f.state.ResetRunState();
                    run.f.state.clock = [] { return std::int64_t{1710529542}; };
                } else {
                    EXPECT_EQ(what, U"folder") << where;
                }
            }
            std::vector<Text> lines(example.lines.begin(), example.lines.end());
            run.f.compile(lines);
            std::vector<Text> results;
            for (const char32_t* name : example.before) {
                results.push_back(run.f.run(name));
            }
            const std::vector<Text> expected(example.after.begin(), example.after.end());
            EXPECT_EQ(shown(results), shown(expected)) << where;
            EXPECT_TRUE(run.f.prompter.inputAnswers.empty()) << where << ": answers left";
            for (const auto& record : run.f.prompter.records) {
                EXPECT_EQ(record.kind, test::PromptRecord::Kind::Input)
                    << where << ": " << shown(record.text);
            }
        }
    }
}

TEST(OperatorReference, AReadingOperatorFillsExactlyThePlaceholdersItsEntryLists) {
    // The operators that name a file after what it holds; the page operator's placeholders are
    // the page's own elements.
    const auto reads = [](const OperatorReference& entry) {
        return (entry.note == SharedNote::ReaderRules || entry.note == SharedNote::Id3Tags) &&
               entry.kind != OperatorKind::Html;
    };
    std::set<Text> known;
    for (const OperatorReference& entry : operatorReference()) {
        for (const ReferencePlaceholder& p : entry.placeholders) {
            if (reads(entry)) {
                known.insert(p.name);
            }
        }
    }
    for (const OperatorReference& entry : operatorReference()) {
        if (!reads(entry)) {
            continue;
        }
        const Text file = entry.examples.at(0).before.at(0);
        for (const Text& placeholder : known) {
            const bool listed =
                std::any_of(entry.placeholders.begin(), entry.placeholders.end(),
                            [&](const ReferencePlaceholder& p) { return placeholder == p.name; });
            ExampleRun run(U"files");
            run.put(U"_tmp_out_" + file, sampleFor(entry.kind, file));
            run.f.compile({lineOf(entry.kind, U"Var ", U"%$v%=" + placeholder)});
            run.f.run(file);
            const Text value = run.f.state.GetVariable(U"v", U"<unset>");
            EXPECT_EQ(value != placeholder, listed)
                << shown(displayKeyword(entry.kind)) << " " << shown(placeholder) << " gives "
                << shown(value);
        }
    }
}

} // namespace
} // namespace vantor
