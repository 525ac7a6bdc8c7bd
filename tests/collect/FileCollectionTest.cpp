#include "collect/FileCollection.h"

#include "fixtures/ExceptionSupport.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"
#include "storage/MessageTable.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace vantor {
namespace {

using test::ScriptedPrompter;
using test::TempFolder;
using test::utf8;

TEST(FileCollectionTest, MaskTextSplitsAtCommasAndLineBreaksAndDropsBlanks) {
    struct Case {
        const char32_t* text;
        std::vector<Text> expected;
    };
    const Case cases[] = {
        {U" *.jpg , ,*.png", {U"*.jpg", U"*.png"}},
        {U"*.*", {U"*.*"}},
        {U"", {}},
        {U",, ,\t,", {}},
        {U"a*\r\nb*\n\tc* ,", {U"a*", U"b*", U"c*"}},
        {U"my file?.txt", {U"my file?.txt"}},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(MaskListFromText(t.text), t.expected) << utf8(t.text);
    }
}

TEST(MatchesMaskTest, MatchesWholeNamesByStarsQuestionMarksAndSets) {
    struct Case {
        const char32_t* name;
        const char32_t* mask;
        bool expected;
    };
    const Case cases[] = {
        // The run gives a name without extension a final ".", so "*.*" takes every file and
        // "*." only those without extension.
        {U"readme.", U"*.*", true},
        {U"a.b.c", U"*.*", true},
        {U".profile", U"*.*", true},
        {U"readme.", U"*.", true},
        {U"a.b.c", U"*.", false},
        {U".profile", U"*.", false},
        {U"photo.jpg.bak", U"*.jpg", false},
        {U"photo.jpg", U"*", true},
        {U"", U"*", true},
        {U"", U"?", false},
        // ASCII letters without regard to case, every other letter exactly.
        {U"photo.jpg", U"*.JPG", true},
        {U"PHOTO.JPG", U"photo.*", true},
        {U"фото.jpg", U"ФОТО.jpg", false},
        {U"ФОТО.jpg", U"ФОТО.jpg", true},
        {U"фото.jpg", U"ф*.jpg", true},
        {U"é.txt", U"É.txt", false},
        // "?" is one character; "*?" is the same as "*".
        {U"axxb.cpp", U"a??b*.c*", true},
        {U"axb.c", U"a??b*.c*", false},
        {U"ab.c", U"a*?b.c", true},
        {U".txt", U"*?.txt", true},
        {U"abc", U"a?c", true},
        {U"ac", U"a?c", false},
        {U"aXbXc", U"a*b*c", true},
        {U"abcabd", U"*abd", true},
        {U"mississippi.txt", U"*iss*ipp*.txt", true},
        {U"mississippi.txt", U"*iss*ipp*x.txt", false},
        // Sets, ranges and negation; letters in sets also without regard to case.
        {U"Beta.txt", U"[a-c]*", true},
        {U"Beta.txt", U"[!a-c]*", false},
        {U"delta.txt", U"[!a-c]*", true},
        {U"file7.log", U"file[0-9].log", true},
        {U"fileA.log", U"file[0-9].log", false},
        {U"x-1", U"x[a-]1", true},
        {U"xa1", U"x[a-]1", true},
        {U"b", U"[abc]", true},
        {U"d", U"[abc]", false},
        {U"ж", U"[а-я]", true},
        {U"Ж", U"[а-я]", false},
        {U"m", U"[z-a]", false},
        {U"x", U"[!ab]", true},
        {U"x", U"[*]", false},
        {U"*", U"[*]", true},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(MatchesMask(t.name, t.mask), t.expected)
            << "'" << utf8(t.name) << "' with '" << utf8(t.mask) << "'";
    }
}

Text starRuns(int runs) {
    Text mask;
    for (int i = 0; i < runs; ++i) {
        mask += U"a**";
    }
    return mask;
}

TEST(MatchesMaskTest, InvalidMasksRaiseTheErrorWithTheMaskAndPosition) {
    struct Case {
        Text mask;
        const char* message;
    };
    const Case cases[] = {
        {U"[abc", "'[abc' is an invalid mask at (1)"},
        {U"*.[jp", "'*.[jp' is an invalid mask at (3)"},
        {U"a[]", "'a[]' is an invalid mask at (3)"},
        {U"[!]x", "'[!]x' is an invalid mask at (3)"},
        {U"[-z]", "'[-z]' is an invalid mask at (2)"},
        {U"x[!-z]", "'x[!-z]' is an invalid mask at (4)"},
        // 31 runs of "*" (a run of two counts once); the 31st starts at character 92.
        {starRuns(31), nullptr},
    };
    for (const Case& t : cases) {
        const auto error =
            test::caught<InvalidMaskError>([&] { MatchesMask(U"anything", t.mask); });
        ASSERT_TRUE(error) << "no error for " << utf8(t.mask);
        const std::string expected = t.message
                                         ? std::string(t.message)
                                         : "'" + utf8(t.mask) + "' is an invalid mask at (92)";
        EXPECT_EQ(utf8(error->message()), expected);
        EXPECT_STREQ(error->what(), expected.c_str());
    }
    // 30 runs are allowed, also spread over "*?*" pieces.
    EXPECT_TRUE(MatchesMask(U"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", starRuns(30)));
    Text pieces;
    for (int i = 0; i < 30; ++i) {
        pieces += U"*?";
    }
    EXPECT_NO_THROW(MatchesMask(U"x", pieces));
    EXPECT_THROW(MatchesMask(U"x", pieces + U"*"), InvalidMaskError);
}

TEST(MatchesMaskTest, MatcherValidatesAllMasksFirstAndMatchesAny) {
    EXPECT_THROW(MaskMatcher({U"*.jpg", U"[abc"}), InvalidMaskError);
    const MaskMatcher matcher({U"*.jpg", U"*.PNG", U"readme."});
    struct Case {
        const char32_t* name;
        bool expected;
    };
    const Case cases[] = {{U"a.JPG", true},
                          {U"b.png", true},
                          {U"README.", true},
                          {U"readme.txt", false},
                          {U"c.gif", false}};
    for (const Case& t : cases) {
        EXPECT_EQ(matcher.matches(t.name), t.expected) << utf8(t.name);
    }
    EXPECT_FALSE(MaskMatcher(std::vector<Text>{}).matches(U"a.jpg"));
}

TEST(FileCollectionTest, NameWithoutDotGetsOne) {
    EXPECT_EQ(WithExtensionDot(U"readme"), U"readme.");
    EXPECT_EQ(WithExtensionDot(U"readme."), U"readme.");
    EXPECT_EQ(WithExtensionDot(U".profile"), U".profile");
    EXPECT_EQ(WithExtensionDot(U"a.b.c"), U"a.b.c");
}

TEST(FileCollectionTest, FolderEditLosesOnePairOfEnclosingQuotes) {
    struct Case {
        const char32_t* text;
        const char32_t* expected;
    };
    const Case cases[] = {
        {U"\"/home/me/Photos\"", U"/home/me/Photos"},
        {U"\"\"/a\"\"", U"\"/a\""},
        {U"\"", U"\""},
        {U"\"\"", U""},
        {U"\"/a", U"\"/a"},
        {U"/a\"", U"/a\""},
        {U"/plain/", U"/plain/"},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(CleanFolderEdit(t.text), t.expected) << utf8(t.text);
    }
}

class FileCollectionFolderTest : public ::testing::Test {
protected:
    TempFolder dir;
    PosixFileSystem fs;
    ScriptedPrompter prompter;
    MessageTable messages;

    Text at(const char32_t* relative) const { return dir.path() + relative; }
    void makeFolder(const std::string& relative) const {
        dir.write(relative + "/.keep");
        ::unlink((dir.bytes() + relative + "/.keep").c_str());
    }
};

TEST_F(FileCollectionFolderTest, ListsFilesOfTheFolderOnlySortedWithoutRegardToCase) {
    dir.write("b.txt");
    dir.write("A.txt");
    dir.write(".hidden");
    dir.write("readme");
    dir.write("sub/inner.txt");
    dir.write("\xff\xfe.bin");
    ASSERT_EQ(::symlink("b.txt", (dir.bytes() + "link").c_str()), 0);
    const std::vector<Text> expected = {U".hidden", U"A.txt",  U"b.txt",
                                        U"link",    U"readme", fromUtf8Lossless("\xff\xfe.bin")};
    EXPECT_EQ(ScanFolder(dir.path(), false, fs), expected);
    // Without the final "/" the folder is the same.
    Text bare = dir.path();
    bare.pop_back();
    EXPECT_EQ(ScanFolder(bare, false, fs), expected);
}

TEST_F(FileCollectionFolderTest, ListsAllNestedFoldersAsPathsWithoutFinalSlash) {
    dir.write("data/x/y/file.txt");
    dir.write("data/X2/file.txt");
    makeFolder("data/b");
    dir.write("data/top.txt");
    ASSERT_EQ(::symlink((dir.bytes() + "data/x").c_str(), (dir.bytes() + "data/link").c_str()), 0);
    const std::vector<Text> expected = {at(U"data/b"), at(U"data/x"), at(U"data/x/y"),
                                        at(U"data/X2")};
    EXPECT_EQ(ScanFolder(at(U"data/"), true, fs), expected);
}

TEST_F(FileCollectionFolderTest, FolderThatCannotBeListedGivesNothing) {
    EXPECT_TRUE(ScanFolder(at(U"missing/"), false, fs).empty());
    EXPECT_TRUE(ScanFolder(at(U"missing/"), true, fs).empty());
    dir.write("file.txt");
    EXPECT_TRUE(ScanFolder(at(U"file.txt"), false, fs).empty());
}

TEST_F(FileCollectionFolderTest, EmptyFolderTextMeansTheHomeFolder) {
    dir.write("home/in-home.txt");
    const auto names = [&] {
        test::ScopedEnvironment env{{"HOME", (dir.bytes() + "home").c_str()}};
        return ScanFolder(U"", false, fs);
    }();
    EXPECT_EQ(names, std::vector<Text>{U"in-home.txt"});
}

TEST_F(FileCollectionFolderTest, LongListingPumpsEvery256EntriesNotEveryEntry) {
    for (int i = 0; i < 600; ++i) {
        dir.write("f" + std::to_string(i));
    }
    EXPECT_EQ(ScanFolder(dir.path(), false, fs, &prompter).size(), 600u);
    EXPECT_EQ(prompter.pumps, 2);
}

TEST_F(FileCollectionFolderTest, NearestExistingFolderWalksUpToAnExistingOne) {
    makeFolder("a/b");
    EXPECT_EQ(NearestExistingFolder(at(U"a/b/c/d/"), fs), at(U"a/b"));
    EXPECT_EQ(NearestExistingFolder(at(U"a/b/"), fs), at(U"a/b/"));
    EXPECT_EQ(NearestExistingFolder(U"/", fs), U"/");
    EXPECT_EQ(NearestExistingFolder(U"", fs), U"");
    EXPECT_EQ(NearestExistingFolder(U"no-such-relative-folder/x", fs), U"");
}

TEST_F(FileCollectionFolderTest, AddingAFolderOffersItsNestedFoldersInOrder) {
    dir.write("data/x/y/f.txt");
    dir.write("data/file.txt");
    prompter.folderAnswers.push_back(at(U"data"));
    prompter.askAnswers.push_back(true);
    const AddFolderResult result = AddFolder(U"", at(U"data/x/gone"), fs, prompter, messages);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.lastChosen, at(U"data"));
    EXPECT_EQ(result.added, (std::vector<Text>{at(U"data/"), at(U"data/x/"), at(U"data/x/y/")}));
    ASSERT_EQ(prompter.records.size(), 2u);
    // The dialog opens at the nearest existing folder of dir1, titled with message 36.
    EXPECT_EQ(prompter.records[0].kind, test::PromptRecord::Kind::ChooseFolder);
    EXPECT_EQ(prompter.records[0].caption, U"Выберите папку");
    EXPECT_EQ(prompter.records[0].text, at(U"data/x"));
    EXPECT_EQ(prompter.records[1].kind, test::PromptRecord::Kind::Ask);
    EXPECT_EQ(prompter.records[1].text, U"Добавить вложенные папки?");
    EXPECT_EQ(prompter.records[1].buttons, QuestionButtons::OkCancel);
}

TEST_F(FileCollectionFolderTest, AddingAFolderAnsweredCancelOrWithoutSubfoldersAddsItAlone) {
    dir.write("data/x/f.txt");
    dir.write("flat/f.txt");
    // Cancel to the question: the chosen folder alone; the last chosen folder is the start.
    prompter.folderAnswers.push_back(at(U"data/"));
    prompter.askAnswers.push_back(false);
    AddFolderResult result = AddFolder(at(U"flat/"), at(U"data/"), fs, prompter, messages);
    EXPECT_EQ(result.added, std::vector<Text>{at(U"data/")});
    EXPECT_EQ(prompter.records[0].text, at(U"flat/"));

    // No subfolder: no question at all.
    prompter.records.clear();
    prompter.folderAnswers.push_back(at(U"flat"));
    result = AddFolder(result.lastChosen, U"", fs, prompter, messages);
    EXPECT_EQ(result.added, std::vector<Text>{at(U"flat/")});
    EXPECT_EQ(prompter.records.size(), 1u);
    EXPECT_TRUE(prompter.askAnswers.empty());
}

TEST_F(FileCollectionFolderTest, CancelledFolderDialogAddsNothingAndKeepsTheLastChoice) {
    prompter.folderAnswers.push_back(std::nullopt);
    const AddFolderResult result = AddFolder(at(U"prev/"), U"", fs, prompter, messages);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.added.empty());
    EXPECT_EQ(result.lastChosen, at(U"prev/"));
    // The missing folder was walked up to the temporary folder itself.
    Text parent = dir.path();
    parent.pop_back();
    EXPECT_EQ(prompter.records[0].text, parent);
}

} // namespace
} // namespace vantor
