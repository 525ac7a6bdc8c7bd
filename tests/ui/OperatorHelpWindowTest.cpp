// The help window and the help contents file.

#include "DialogTestSupport.h"

#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"
#include "models/HelpContents.h"
#include "models/HelpContentsFile.h"
#include "models/OperatorEditorModel.h"
#include "platform/DataFolder.h"
#include "storage/TIniFile32.h"
#include "ui/OperatorHelpWindow.h"
#include "ui/QtText.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <set>

namespace vantor {
namespace {

using test::utf8;

std::vector<std::string> helpLines(const std::string& contents, int topic) {
    test::TempFolder folder;
    PosixFileSystem fs;
    const Text path = folder.write("Vantor.cnt", contents);
    std::vector<std::string> out;
    for (const Text& line : LoadHelpTopic(path, topic, fs)) {
        out.push_back(utf8(line));
    }
    return out;
}

using Lines = std::vector<std::string>;
const Lines kNotFound = {"Подробная стравка не найдена"};

TEST(HelpContents, LinesReferencesAndGaps) {
    struct Case {
        const char* what;
        const char* contents;
        int topic;
        Lines lines;
    };
    const Case cases[] = {
        {"lines in key order", "[Help1]\nline2=b\nline1=a\nline3=\n", 1, {"a", "b", ""}},
        {"a reference replaces the rest",
         "[Help3]\nline1=[Common]\nline2=never\n[Common]\nline1=x\nline2=y\n",
         3,
         {"x", "y"}},
        {"lines before a reference stay",
         "[Help3]\nline1=a\nline2=[common]\n[COMMON]\nline1=b\n",
         3,
         {"a", "b"}},
        {"a gap ends the section", "[Help5]\nline1=first\nline3=third\n", 5, {"first"}},
        {"a reference to a missing section", "[Help1]\nline1=a\nline2=[Nowhere]\n", 1, {"a"}},
        {"a circle is read once",
         "[Help1]\nline1=a\nline2=[B]\n[B]\nline1=b\nline2=[Help1]\n",
         1,
         {"a", "b"}},
        {"a section naming itself", "[Help2]\nline1=a\nline2=[Help2]\n", 2, {"a"}},
        {"the same section twice on one path",
         "[Help1]\nline1=[A]\n[A]\nline1=a\nline2=[B]\n[B]\nline1=b\nline2=[A]\n",
         1,
         {"a", "b"}},
        {"no section", "[Help1]\nline1=a\n", 4, kNotFound},
        {"a section of only a reference to nothing", "[Help1]\nline1=[]\n", 1, kNotFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(helpLines(c.contents, c.topic), c.lines) << c.what;
    }
}

TEST(HelpContents, MissingOrUnreadableFile) {
    PosixFileSystem fs;
    EXPECT_EQ(utf8(LoadHelpTopic(std::nullopt, 1, fs).at(0)), kNotFound[0]);
    EXPECT_EQ(LoadHelpTopic(Text(U"/no/such/Vantor.cnt"), 1, fs).size(), 1u);
    test::TempFolder folder;
    folder.write("Vantor.cnt/inside", "a folder where the file should be");
    EXPECT_EQ(utf8(LoadHelpTopic(folder.path() + U"Vantor.cnt", 1, fs).at(0)), kNotFound[0]);
}

TEST(HelpContents, LongValuesAreCut) {
    const std::string contents = "[Help1]\nline1=" + std::string(3000, 'x') + "\n";
    EXPECT_EQ(helpLines(contents, 1).at(0).size(), kHelpValueMax);
}

// A shipped file: every topic of the editor has text, every reference leads somewhere, and the
// template topic names every macro.
void expectEveryTopicHasItsHelp(const Text& path) {
    TIniFile32 contents(path, PosixFileSystem::instance());
    contents.setWriteBack(false);
    std::set<int> topics;
    for (int i = 0; i < kEditorNodeCount; ++i) {
        if (editorNode(i).helpTopic != 0) {
            topics.insert(editorNode(i).helpTopic);
        }
    }
    EXPECT_EQ(topics.size(), 22u);
    for (int topic : topics) {
        const std::vector<Text> lines = ReadHelpTopic(contents, topic);
        EXPECT_GE(lines.size(), 8u) << "Help" << topic;
        for (const Text& line : lines) {
            EXPECT_LE(line.size(), kHelpValueMax);
        }
    }
    for (const Text& section : contents.ReadSections()) {
        for (const Text& key : contents.ReadSection(section)) {
            const Text value = contents.ReadString(section, key, {});
            if (!value.empty() && value.front() == U'[') {
                EXPECT_TRUE(contents.SectionExists(value.substr(1, value.size() - 2)))
                    << utf8(section) << " " << utf8(value);
            }
        }
    }
    Text all;
    for (const Text& line : ReadHelpTopic(contents, 2)) {
        all += line + U"\n";
    }
    for (const char32_t* macro :
         {U"%name%",       U"%ext%",   U"%rndc%",       U"%fdate%",      U"%fdatecreate",
          U"%fdateaccess", U"%ftime%", U"%ftimecreate", U"%ftimeaccess", U"%date%",
          U"%time%",       U"len(",    U"\\n",          U"%rnd(",        U"%dir%",
          U"%dirnum",      U"%[",      U"%count%",      U"%$",           U"%calc("}) {
        EXPECT_NE(all.find(macro), Text::npos) << utf8(macro);
    }
}

std::set<Text> sectionsOf(const Text& path) {
    TIniFile32 contents(path, PosixFileSystem::instance());
    contents.setWriteBack(false);
    std::set<Text> names;
    for (const Text& section : contents.ReadSections()) {
        names.insert(asciiLower(section));
    }
    return names;
}

TEST(ShippedHelpContents, EveryTopicHasItsHelp) {
    const auto path = test::repositoryData() / "Vantor.cnt";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    expectEveryTopicHasItsHelp(fromUtf8Lossless(path.string()));
}

// The English contents are written from the operator reference when the program is built.
TEST(ShippedHelpContents, TheEnglishOnesHaveTheRussianSectionsAndEveryTopic) {
    test::TempFolder folder;
    const Text english = folder.write(
        "English.cnt", toUtf8Lossless(HelpContentsFileText(InterfaceLanguage::English)));
    expectEveryTopicHasItsHelp(english);
    EXPECT_EQ(sectionsOf(english),
              sectionsOf(fromUtf8Lossless((test::repositoryData() / "Vantor.cnt").string())));
    // A topic of two operators holds both, and a topic ends with the notes it refers to.
    TIniFile32 contents(english, PosixFileSystem::instance());
    contents.setWriteBack(false);
    const std::vector<Text> counters = ReadHelpTopic(contents, 3);
    EXPECT_EQ(utf8(counters.front()), "DIGIT COUNTER (Counter123)");
    EXPECT_NE(std::find(counters.begin(), counters.end(), U"LETTER COUNTER (CounterABC)"),
              counters.end());
    const std::vector<Text> mp3 = ReadHelpTopic(contents, 6);
    EXPECT_NE(std::find(mp3.begin(), mp3.end(), U"ID3 TAGS"), mp3.end());
    EXPECT_EQ(utf8(mp3.back()), "In a line the target word stands in columns 13 to 16, four "
                                "characters: All, Ext and Var are followed by a blank.");
}

struct HelpWindow : ::testing::Test {
    test::ApplicationReady app;
    test::TempFolder folder;
    MessageTable messages;
    LanguageFile language{folder.path() + U"Vantor.lng", PosixFileSystem::instance()};
    PosixFileSystem fs;
    OperatorHelpWindow help{language, messages, DataFolder(folder.path(), folder.path(), U"/none/"),
                            fs};
};

TEST_F(HelpWindow, ShowsTheTopicBesideTheEditor) {
    folder.write("Vantor.cnt", "[Help3]\nline1=[Common]\n[Common]\nline1=Общее\nline2=second\n");
    const QRect editor(100, 120, 300, 200);
    help.showHelp(3, editor, QRect(110, 300, 40, 12));
    EXPECT_TRUE(help.isVisible());
    EXPECT_FALSE(help.isModal());
    EXPECT_EQ(help.helpText()->toPlainText().toStdString(), "Общее\nsecond");
    EXPECT_TRUE(help.helpText()->isReadOnly());
    EXPECT_EQ(help.frameGeometry().topLeft(), QPoint(400, 120));
    test::expectTidy(&help);

    // Enter in the text closes the window.
    test::pressKey(help.helpText(), Qt::Key_Return);
    EXPECT_FALSE(help.isVisible());
}

TEST_F(HelpWindow, StaysOnTheDesktop) {
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect editor(desktop.right() - 200, desktop.bottom() - 50, 200, 300);
    help.showHelp(1, editor, QRect());
    EXPECT_EQ(help.helpText()->toPlainText().toStdString(), kNotFound[0]); // no Vantor.cnt
    EXPECT_LE(help.frameGeometry().right(), desktop.right());
    EXPECT_LE(help.frameGeometry().bottom(), desktop.bottom());
    help.close();
}

// The window in each shipped language shows the help contents of that language, installed as
// they are: the Russian Vantor.cnt, and lang/English.cnt with the English language file.
TEST(HelpWindowLook, TidyWithTheShippedHelp) {
    test::ensureApplication();
    struct Language {
        QString suffix;
        Text file;
        const char* firstLine;
    };
    std::vector<Language> languages = {
        {QStringLiteral("ru"), U"/none/Vantor.lng", "ДОБАВИТЬ (Add)"}};
    if (const auto english = test::englishLanguageFile()) {
        languages.push_back({QStringLiteral("en"), fromUtf8Lossless(english->string()),
                             "TEXT FROM A TEMPLATE (Add)"});
    }
    test::TempFolder share;
    test::TempFolder data;
    std::filesystem::copy_file(test::repositoryData() / "Vantor.cnt", share.bytes() + "Vantor.cnt");
    share.write("lang/English.cnt",
                toUtf8Lossless(HelpContentsFileText(InterfaceLanguage::English)));
    for (const auto& [suffix, path, firstLine] : languages) {
        MessageTable messages;
        const LanguageFile language(path, PosixFileSystem::instance());
        PosixFileSystem fs;
        OperatorHelpWindow help(language, messages,
                                DataFolder(data.path(), data.path(), share.path()), fs);
        help.showHelp(2, QRect(50, 50, 500, 380), QRect());
        EXPECT_GT(help.helpText()->document()->blockCount(), 20);
        EXPECT_EQ(help.helpText()->document()->firstBlock().text().toStdString(), firstLine);
        SCOPED_TRACE(suffix.toStdString());
        test::expectTidy(&help);
        test::screenshot(&help, QStringLiteral("Form3-add-") + suffix);
        help.showHelp(3, QRect(50, 50, 500, 380), QRect());
        test::screenshot(&help, QStringLiteral("Form3-counters-") + suffix);
        help.close();
    }
}

} // namespace
} // namespace vantor
