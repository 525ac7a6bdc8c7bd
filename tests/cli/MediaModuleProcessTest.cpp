// The program reads photos, videos and music files through the media module it loads when the
// first such file is read, and only then; without the module those readers fail, each with one
// warning, and the run goes on.

#include "fixtures/MediaFixtures.h"
#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;

struct MediaModule : ::testing::Test {
    TempFolder home;
    void SetUp() override { home.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n"); }
    test::ProcessResult vantor(const std::vector<std::string>& args,
                               const test::ProgramEnvironment& environment = {}) {
        return test::runProgram(args, home.bytes(), environment);
    }
};

TEST_F(MediaModule, TheProgramReadsEachKindOfMediaFileThroughTheModule) {
    struct Case {
        const char* fixture;
        const char* line;
        const char* renamed;
    };
    const Case cases[] = {
        {"photo.jpg", "PhotoMeta  [Name]: %make% %width%", "Nikon 64.jpg"},
        {"photo.heic", "PhotoMeta  [Name]: %width%x%height%", "64x48.heic"},
        {"clip.mp4", "VideoMeta  [Name]: %width%x%height% %codec%", "32x24 MPEG-4 Visual.mp4"},
        {"music.flac", "MusicTag   [Name]: %artist% - %title%", "Queen - Innuendo.flac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempFolder dir;
        dir.write(c.fixture, test::mediaFixture(c.fixture));
        const auto r = vantor({"--line", c.line, "m", "skip", dir.bytes()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(dir.names(), Names{c.renamed}) << r.err;
    }
}

// The dynamic loader's own record of what it maps (LD_DEBUG=files) shows the module and its
// libraries only in a run that reads a media file.
TEST_F(MediaModule, ARunThatReadsNoMediaFileLoadsNoMediaLibrary) {
    const test::ProgramEnvironment loaderRecord{{"LD_DEBUG", "files"}};
    TempFolder dir;
    dir.write("A.JPG", test::mediaFixture("photo.jpg"));
    dir.write("B.TXT", "");
    auto r = vantor({"--line", "RegDown    [All ]: ", "m", "skip", dir.bytes()}, loaderRecord);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.jpg", "b.txt"}));
    for (const char* library :
         {"vantor-media.so", "libexiv2", "libheif", "libmediainfo", "libtag.so", "libcurl"}) {
        EXPECT_EQ(r.err.find(library), std::string::npos) << library << " in\n" << r.err;
    }

    r = vantor({"--line", "PhotoMeta  [Name]: %make% %name%", "m", "skip", dir.bytes()},
               loaderRecord);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"Nikon a.jpg", "b.txt"}));
    for (const char* library : {"vantor-media.so", "libexiv2"}) {
        EXPECT_NE(r.err.find(library), std::string::npos) << library << " not in\n" << r.err;
    }
}

// A module that cannot be loaded is the reason in the one warning of each reader that needs
// it, in the loader's words; the placeholders are empty, every file is renamed, and the run
// ends as it does over files a reader cannot read.
TEST_F(MediaModule, WithoutTheModuleTheReadersFailWithTheLoadersReason) {
    TempFolder elsewhere;
    elsewhere.write("vantor-media.so", "not a shared object");
    // No file there, and a file that is no shared object: the loader's words (in the C library's
    // language) follow the path.
    for (const std::string& module :
         {elsewhere.bytes() + "missing/vantor-media.so", elsewhere.bytes() + "vantor-media.so"}) {
        SCOPED_TRACE(module);
        TempFolder dir;
        dir.write("a.jpg", test::mediaFixture("photo.jpg"));
        dir.write("b.jpg", test::mediaFixture("plain.jpg"));
        dir.write("c.mp4", test::mediaFixture("clip.mp4"));
        const auto r = vantor({"--line", "PhotoMeta  [Name]: %make%_%name%", "--line",
                               "VideoMeta  [Name]: %width%_%name%", "m", "skip", dir.bytes()},
                              {{"VANTOR_MEDIA_MODULE", module}});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(dir.names(), (Names{"_a.jpg", "_b.jpg", "_c.mp4"})) << r.err;
        for (const char* file : {"\"a.jpg\": the media module cannot be loaded: ",
                                 "\"c.mp4\": the media module cannot be loaded: "}) {
            EXPECT_NE(r.err.find(file + module + ": "), std::string::npos) << file << " in\n"
                                                                           << r.err;
        }
        // One warning for each operator, not one for each file.
        EXPECT_EQ(r.err.find("b.jpg"), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace vantor
