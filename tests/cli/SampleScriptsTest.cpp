// A fresh install: the program's first run over a data folder without a Vantor.ini installs the
// shipped sample scripts, and the README's first example works at once.

#include "engine/MediaFileSupport.h"
#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;

std::string shippedSample() {
    std::ifstream in(VANTOR_SOURCE_DIR "/data/samples/Vantor.ini", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string photo(const std::string& taken) {
    return test::jpeg(640, 480, test::exifSegment({.original = taken}));
}

TEST(SampleScripts, TheReadmesFirstExampleRunsOnAFreshDataFolder) {
    TempFolder home;
    TempFolder photos;
    photos.write("IMG_0001.jpg", photo("2004:05:01 10:20:30"));
    photos.write("IMG_0002.jpg", photo("2004:05:01 10:20:30")); // taken in the same second
    photos.write("IMG_0003.JPG", photo("2019:12:31 23:59:58"));
    photos.write("IMG_0004.jpg", photo(""));            // Exif without the date taken
    photos.write("IMG_0005.jpg", test::jpeg(640, 480)); // no Exif block
    photos.write("notes.txt", "not a photo");

    const auto r = test::runProgram({"2", "m", "skip", photos.bytes()}, home.bytes());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(photos.names(),
              (Names{"2004-05-01 10.20.30 (1).jpg", "2004-05-01 10.20.30.jpg",
                     "2019-12-31 23.59.58.JPG", "IMG_0004.jpg", "IMG_0005.jpg", "notes.txt"}));
    EXPECT_EQ(home.read("Vantor.ini"), shippedSample());
}

TEST(SampleScripts, EachShippedScriptDoesWhatItsNameSays) {
    const std::string tagged =
        test::id3Tag(3, test::textFrame("TPE1", "Queen") + test::textFrame("TIT2", "Innuendo")) +
        test::audio(500);
    const std::string titleOnly =
        test::id3Tag(3, test::textFrame("TIT2", "Innuendo")) + test::audio(500);
    struct Case {
        const char* script;
        std::vector<std::pair<std::string, std::string>> files; // name, content
        Names after;
    };
    const Case cases[] = {
        {"1", {{"My Photo.JPG", ""}, {"README", ""}}, {"my photo.jpg", "readme"}},
        {"3",
         {{"01.mp3", tagged}, {"02.mp3", titleOnly}, {"03.mp3", ""}, {"04.mp3", tagged}},
         {"02.mp3", "03.mp3", "Queen - Innuendo (1).mp3", "Queen - Innuendo.mp3"}},
        {"4", {{"b.jpg", ""}, {"a.jpg", ""}, {"c.txt", ""}}, {"001.jpg", "002.jpg", "003.txt"}},
        {"5", {{"Привет мир.txt", ""}}, {"Privet mir.txt"}},
        {"6", {{"РЅРѕРІРѕ.jpg", ""}}, {"ново.jpg"}},
    };
    for (const Case& c : cases) {
        TempFolder home;
        TempFolder dir;
        for (const auto& [name, content] : c.files) {
            dir.write(name, content);
        }
        const auto r = test::runProgram({c.script, "m", "skip", dir.bytes()}, home.bytes());
        EXPECT_EQ(r.exitCode, 0) << "script " << c.script << ": " << r.err;
        EXPECT_EQ(dir.names(), c.after) << "script " << c.script;
    }
}

TEST(SampleScripts, AnExistingSettingsFileIsNeverReplaced) {
    TempFolder home;
    const std::string own = "[Main]\r\nScriptVer=2.0\r\n\r\n[Script1]\r\nName=mine\r\n"
                            "line1=RegUp      [Name]: \r\n";
    home.write("Vantor.ini", own);
    TempFolder dir;
    dir.write("a.txt");
    const auto r = test::runProgram({"1", "m", "skip", dir.bytes()}, home.bytes());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"A.txt"}));
    EXPECT_EQ(home.read("Vantor.ini"), own);
}

} // namespace
} // namespace vantor
