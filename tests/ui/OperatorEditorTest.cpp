// The operator editor: its node table, the lines it writes and loads, and the window.

#include "DialogTestSupport.h"

#include "engine/ScriptCompiler.h"
#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"
#include "models/OperatorEditorModel.h"
#include "platform/DataFolder.h"
#include "storage/MessageTable.h"
#include "ui/EditorWidgets.h"
#include "ui/OperatorEditor.h"
#include "ui/OperatorHelpWindow.h"
#include "ui/QtText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <set>

namespace vantor {
namespace {

using test::utf8;

constexpr int kRegDownNode = 1;
constexpr int kCapitalizeNode = 3;
constexpr int kDeleteNode = 12;
constexpr int kCounterNode = 17;
constexpr int kLetterCounterNode = 18;
constexpr int kChangeMp3Node = 24;
constexpr int kDelMp3Node = 25;
constexpr int kMpegPlusNode = 27;
constexpr int kInputNode = 41;

TEST(OperatorEditorTable, SevenGroupsAndEveryOperatorOnce) {
    std::vector<int> groups;
    std::set<OperatorKind> kinds;
    for (int i = 0; i < kEditorNodeCount; ++i) {
        const EditorNode& node = editorNode(i);
        if (node.isGroup()) {
            groups.push_back(i);
            EXPECT_EQ(node.helpTopic, 0);
        } else {
            EXPECT_TRUE(kinds.insert(*node.kind).second) << i;
            EXPECT_EQ(editorNodeOf(*node.kind), i);
        }
    }
    EXPECT_EQ(groups, (std::vector<int>{0, 5, 10, 16, 19, 21, 40}));
    EXPECT_EQ(kinds.size(), kOperatorCount);
    EXPECT_EQ(utf8(editorNode(28).text), "Monkey Аudio тег");
    EXPECT_EQ(editorNode(30).helpTopic, 17);
    EXPECT_EQ(editorNode(kInputNode).helpTopic, 7);
}

TEST(OperatorEditorLines, FormattedThroughTheOperatorsLineFormat) {
    const MessageTable messages;
    struct Case {
        int node;
        OperatorTarget target;
        std::optional<EditorFields> fields; // nullopt: the node's defaults
        const char32_t* line;
    };
    EditorFields capitalizeVar;
    capitalizeVar.first = U"%$x%";
    capitalizeVar.flag = true;
    EditorFields hiddenText;
    hiddenText.first = U"left over";
    EditorFields wide = editorDefaults(kCounterNode, messages);
    wide.width = 8;
    const Case cases[] = {
        {kRegDownNode, OperatorTarget::Name, std::nullopt, U"RegDown    [Name]: "},
        {kCounterNode, OperatorTarget::Name, std::nullopt,
         U"Counter123 [Name]: 0|9999|3|%name%_%count%"},
        {kLetterCounterNode, OperatorTarget::Ext, std::nullopt,
         U"CounterABC [Ext ]: A|ZZZZ|3|%name%_%count%"},
        {kCounterNode, OperatorTarget::Name, wide, U"Counter123 [Name]: 0|9999|8|%name%_%count%"},
        {kDelMp3Node, OperatorTarget::All, std::nullopt, U"DelMP3tag  [All ]"},
        {kDeleteNode, OperatorTarget::Name, std::nullopt, U"Delete     [Name]: 0|0"},
        {kCapitalizeNode, OperatorTarget::Var, capitalizeVar, U"Capitalize [Var ]: %$x%|1"},
        // The variable field is hidden for the other targets: nothing of it gets into the line.
        {kCapitalizeNode, OperatorTarget::Name, hiddenText, U"Capitalize [Name]: |0"},
        {kInputNode, OperatorTarget::Var, std::nullopt,
         U"Input      [Var ]: Введите значение переменной||0"},
        {11, OperatorTarget::Name, std::nullopt, U"Add        [Name]: %name%"},
        {20, OperatorTarget::Name, std::nullopt, U"OnNameExis [Name]: %name%[%cnt%]"},
        {22, OperatorTarget::Name, std::nullopt, U"PictSize   [Name]: %name%_%width%x%height%"},
        {kMpegPlusNode, OperatorTarget::Name, std::nullopt,
         U"MpegPlus   [Name]: %artist% - %title%|0"},
        {33, OperatorTarget::Name, std::nullopt, U"TwinVQtag  [Name]: %author% - %title%"},
        {34, OperatorTarget::Name, std::nullopt,
         U"WAV        [Name]: %name%_(%bitrate%Hz_%bps%Bps)"},
        {35, OperatorTarget::Name, std::nullopt, U"HTML       [Name]: %name%_(%title%)"},
        {36, OperatorTarget::Name, std::nullopt, U"JpegExif   [Name]: %name%_%datetime%"},
        {0, OperatorTarget::All, std::nullopt, U"ERROR"},
    };
    for (const Case& c : cases) {
        const EditorFields fields = c.fields.value_or(editorDefaults(c.node, messages));
        EXPECT_EQ(utf8(FormatEditorLine(c.node, c.target, fields)), utf8(c.line)) << c.node;
    }
}

TEST(OperatorEditorLines, EveryNodesLineCompilesToItsOperatorAndLoadsBack) {
    const MessageTable messages;
    for (int i = 0; i < kEditorNodeCount; ++i) {
        const EditorNode& node = editorNode(i);
        if (node.isGroup()) {
            continue;
        }
        const EditorLayout layout = editorLayout(i);
        const OperatorTarget target = layout.defaultTarget.value_or(OperatorTarget::Name);
        const Text line = FormatEditorLine(i, target, editorDefaults(i, messages));
        CompiledOperator record;
        ASSERT_TRUE(CompileLine(line, record)) << utf8(line);
        EXPECT_EQ(record.kind(), *node.kind) << utf8(line);
        const auto loaded = LoadEditorLine(SplitScriptLine(line));
        ASSERT_TRUE(loaded) << utf8(line);
        EXPECT_EQ(loaded->node, i);
        EXPECT_EQ(utf8(FormatEditorLine(loaded->node, loaded->target, loaded->fields)), utf8(line));
    }
}

TEST(OperatorEditorLines, LoadingALine) {
    const auto mpegPlus = LoadEditorLine(SplitScriptLine(U"MpegPlus   [Name]: %artist%|1"));
    ASSERT_TRUE(mpegPlus);
    EXPECT_EQ(mpegPlus->node, kMpegPlusNode);
    EXPECT_EQ(mpegPlus->target, OperatorTarget::Name);
    EXPECT_EQ(utf8(mpegPlus->fields.first), "%artist%");
    EXPECT_TRUE(mpegPlus->fields.flag);

    const auto counter =
        LoadEditorLine(SplitScriptLine(U"counter123 [EXT ]: 5|1|x|%count%_%name%|extra"));
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->node, kCounterNode);
    EXPECT_EQ(counter->target, OperatorTarget::Ext);
    EXPECT_EQ(utf8(counter->fields.first), "5");
    EXPECT_EQ(utf8(counter->fields.second), "1");
    EXPECT_EQ(utf8(counter->fields.third), "%count%_%name%");
    EXPECT_EQ(counter->fields.width, 3); // "x" is not a number

    EXPECT_EQ(LoadEditorLine(SplitScriptLine(U"Counter123 [Name]: 1|2|20|%count%"))->fields.width,
              kWidthFieldMax);
    EXPECT_EQ(LoadEditorLine(SplitScriptLine(U"Input      [Var ]: Ask|v|1"))->fields.flag, true);
    EXPECT_EQ(LoadEditorLine(SplitScriptLine(U"Delete     [Xyz ]: 1|2"))->target,
              OperatorTarget::Var);
    EXPECT_EQ(LoadEditorLine(SplitScriptLine(U"DelMP3tag  [All ]"))->node, kDelMp3Node);
    EXPECT_FALSE(LoadEditorLine(SplitScriptLine(U"Foo        [All ]: x")));
    EXPECT_FALSE(LoadEditorLine(SplitScriptLine(U"")));
}

TEST(OperatorEditorLines, PlacingALineInTheScript) {
    std::vector<Text> lines;
    EXPECT_EQ(PlaceEditorLine(lines, U"a", std::nullopt, std::nullopt), 0u);
    EXPECT_EQ(PlaceEditorLine(lines, U"b", std::nullopt, 0), 1u);            // after the selection
    EXPECT_EQ(PlaceEditorLine(lines, U"c", std::nullopt, std::nullopt), 0u); // nothing selected
    EXPECT_EQ(PlaceEditorLine(lines, U"d", std::nullopt, 7), 0u);            // outside the script
    EXPECT_EQ(PlaceEditorLine(lines, U"B", 3, 0), 3u);                       // editing replaces
    EXPECT_EQ(lines, (std::vector<Text>{U"d", U"c", U"a", U"B"}));
}

TEST(OperatorEditorLayout, TargetsAndFieldsOfTheNodes) {
    const EditorLayout changeMp3 = editorLayout(kChangeMp3Node);
    EXPECT_EQ(changeMp3.enabledTargets, 0);
    EXPECT_EQ(changeMp3.defaultTarget, OperatorTarget::Var);
    EXPECT_FALSE(changeMp3.targetFrameEnabled);
    EXPECT_EQ(static_cast<int>(changeMp3.firstLabel), 34);

    const EditorLayout input = editorLayout(kInputNode);
    EXPECT_EQ(input.enabledTargets, targetBit(OperatorTarget::Var));
    EXPECT_EQ(static_cast<int>(input.firstLabel), 13);
    EXPECT_EQ(static_cast<int>(input.secondLabel), 14);
    EXPECT_EQ(static_cast<int>(input.flagLabel), 15);

    const EditorLayout regShablon = editorLayout(4);
    EXPECT_FALSE(regShablon.defaultTarget); // the target stays as it was
    EXPECT_EQ(regShablon.enabledTargets, kAllTargets);

    const EditorLayout capitalize = editorLayout(kCapitalizeNode);
    EXPECT_TRUE(capitalize.firstVisible(OperatorTarget::Var));
    EXPECT_FALSE(capitalize.firstVisible(OperatorTarget::All));
    EXPECT_EQ(static_cast<int>(capitalize.flagLabel), 39);

    EXPECT_FALSE(editorLayout(16).okEnabled); // a group
    EXPECT_EQ(editorLayout(20).enabledTargets,
              targetBit(OperatorTarget::Name) | targetBit(OperatorTarget::Ext));
}

TEST(OperatorEditorLayout, DescriptionsFromTheLanguageFileOrBuiltIn) {
    EXPECT_EQ(utf8(EditorDescription(kRegDownNode, std::nullopt)),
              "\"Нижний регистр\" - переводит имя файла в нижний регистр.\n"
              "Например \"Name.jpg\" -> \"name.jpg\"");
    EXPECT_EQ(utf8(EditorDescription(kRegDownNode, Text(U"Lower case"))), "Lower case");
}

// The window.

struct EditorWindow : ::testing::Test {
    EditorWindow() {
        folder.write("Vantor.cnt", "[Help3]\nline1=Counters help\nline2=second line\n");
    }

    void click(QWidget* w) { test::click(w); }
    template <class T> T* child(const char* name) {
        T* w = editor.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    test::ApplicationReady app;
    test::TempFolder folder;
    Session session;
    LanguageFile language{folder.path() + U"Vantor.lng", PosixFileSystem::instance()};
    OperatorEditor editor{session, language};
    PosixFileSystem fs;
    OperatorHelpWindow help{language, session.messages,
                            DataFolder(folder.path(), folder.path(), U"/none/"), fs};
};

TEST_F(EditorWindow, NewLineAfterTheSelectedOne) {
    session.script.lines = {U"RegUp      [All ]: ", U"Translite  [All ]: "};
    editor.setSelectedLineSource([] { return std::optional<std::size_t>(0); });
    std::vector<int> stored;
    QObject::connect(&editor, &OperatorEditor::lineStored,
                     [&](int index) { stored.push_back(index); });
    editor.openNew();
    editor.selectNode(kRegDownNode);
    click(child<QLabel>("Label3")); // "На имя файла" selects its radio button
    EXPECT_TRUE(child<QRadioButton>("rb2")->isChecked());
    click(child<QPushButton>("btnOk"));
    EXPECT_EQ(session.script.lines,
              (std::vector<Text>{U"RegUp      [All ]: ", U"RegDown    [Name]: ",
                                 U"Translite  [All ]: "}));
    EXPECT_TRUE(session.script.modified);
    EXPECT_EQ(stored, std::vector<int>{1});
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(EditorWindow, CounterDefaultsAndTheWidthField) {
    editor.openNew();
    editor.selectNode(kCounterNode);
    auto* e4 = child<EditorWidthEdit>("e4");
    EXPECT_EQ(e4->characters(), 3);
    EXPECT_EQ(e4->echoMode(), QLineEdit::Password);
    EXPECT_EQ(e4->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, e4), '#');

    // Eight characters at most; an emptied field gets one character when it loses the focus.
    e4->clear();
    e4->setFocus();
    test::type(e4, QStringLiteral("1234567890"));
    EXPECT_EQ(e4->characters(), kWidthFieldMax);
    click(child<QPushButton>("btnOk"));
    EXPECT_EQ(utf8(session.script.lines.at(0)), "Counter123 [Name]: 0|9999|8|%name%_%count%");

    editor.openNew();
    editor.selectNode(kCounterNode);
    e4->clear();
    EXPECT_EQ(e4->characters(), 0);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e4, &leave);
    EXPECT_EQ(e4->characters(), 1);
}

TEST_F(EditorWindow, ThePipeIsSwallowed) {
    editor.openNew();
    editor.selectNode(kDeleteNode);
    for (const char* name : {"e1", "e2"}) {
        auto* edit = child<QLineEdit>(name);
        edit->clear();
        test::type(edit, QStringLiteral("1|2"));
        EXPECT_EQ(edit->text().toStdString(), "12") << name;
        edit->insert(QStringLiteral("|3|")); // a paste keeps the rest
        EXPECT_EQ(edit->text().toStdString(), "123") << name;
    }
    click(child<QPushButton>("btnOk"));
    EXPECT_EQ(utf8(session.script.lines.at(0)), "Delete     [Name]: 123|123");
}

TEST_F(EditorWindow, EditingALineRoundTrip) {
    session.script.lines = {U"RegUp      [All ]: ", U"MpegPlus   [Name]: %artist%|1"};
    bool shown = false;
    QTimer::singleShot(0, &editor, [&] {
        shown = true;
        EXPECT_TRUE(editor.isModal());
        EXPECT_EQ(editor.currentNode(), kMpegPlusNode);
        EXPECT_TRUE(child<QRadioButton>("rb2")->isChecked());
        EXPECT_EQ(child<QLineEdit>("e1")->text().toStdString(), "%artist%");
        EXPECT_TRUE(child<QCheckBox>("cb1")->isChecked());
        EXPECT_EQ(child<QLabel>("Label8")->text().toStdString(), "Только v2");
        click(child<QPushButton>("btnOk"));
    });
    EXPECT_TRUE(editor.openForEdit(1));
    EXPECT_TRUE(shown);
    EXPECT_EQ(utf8(session.script.lines.at(1)), "MpegPlus   [Name]: %artist%|1");
    EXPECT_EQ(session.script.lines.size(), 2u);

    // Cancel leaves the script alone.
    session.script.modified = false;
    QTimer::singleShot(0, &editor, [&] {
        child<QLineEdit>("e1")->setText(QStringLiteral("changed"));
        click(child<QPushButton>("Button2"));
    });
    EXPECT_FALSE(editor.openForEdit(1));
    EXPECT_EQ(utf8(session.script.lines.at(1)), "MpegPlus   [Name]: %artist%|1");
    EXPECT_FALSE(session.script.modified);
}

TEST_F(EditorWindow, LayoutFollowsTheNodeAndTheTarget) {
    editor.openNew();
    editor.selectNode(16); // a group
    EXPECT_FALSE(child<QPushButton>("btnOk")->isEnabled());
    EXPECT_EQ(child<QLabel>("Label5")->text().toStdString(),
              "\"Счетчики\" - содержит операторы, управляющие различными счетчиками");

    editor.selectNode(kChangeMp3Node);
    EXPECT_FALSE(child<QGroupBox>("SimBevel1")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("rb4")->isChecked());
    EXPECT_EQ(child<QLabel>("Label6")->text().toStdString(), "Перем.");

    // Lower case: the variable field only with "Var ", emptied when another target is chosen.
    editor.selectNode(kRegDownNode);
    EXPECT_FALSE(child<QLineEdit>("e1")->isVisibleTo(&editor));
    click(child<QLabel>("Label11"));
    EXPECT_TRUE(child<QLineEdit>("e1")->isVisibleTo(&editor));
    child<QLineEdit>("e1")->setText(QStringLiteral("%$v%"));
    click(child<QLabel>("Label2"));
    EXPECT_FALSE(child<QLineEdit>("e1")->isVisibleTo(&editor));
    EXPECT_TRUE(child<QLineEdit>("e1")->text().isEmpty());

    // Choosing another target keeps what was typed.
    editor.selectNode(kDeleteNode);
    child<QLineEdit>("e1")->setText(QStringLiteral("4"));
    click(child<QLabel>("Label2"));
    EXPECT_EQ(child<QLineEdit>("e1")->text().toStdString(), "4");

    // Input: Var only, the flag captioned "Один раз" and toggled by its caption.
    editor.selectNode(kInputNode);
    EXPECT_FALSE(child<QRadioButton>("rb1")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("rb4")->isChecked());
    EXPECT_EQ(child<QLineEdit>("e1")->text().toStdString(), "Введите значение переменной");
    EXPECT_EQ(child<QLabel>("Label8")->text().toStdString(), "Один раз");
    click(child<QLabel>("Label8"));
    EXPECT_TRUE(child<QCheckBox>("cb1")->isChecked());
    test::expectTidy(&editor);
}

TEST_F(EditorWindow, MoreHelpOnlyForNodesWithATopic) {
    editor.setHelpWindow(&help);
    editor.openNew();
    editor.selectNode(kRegDownNode);
    EXPECT_FALSE(child<QLabel>("Podr")->isVisibleTo(&editor));
    editor.selectNode(kCounterNode);
    ASSERT_TRUE(child<QLabel>("Podr")->isVisibleTo(&editor));
    click(child<QLabel>("Podr"));
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.helpText()->toPlainText().toStdString(), "Counters help\nsecond line");
    EXPECT_EQ(help.frameGeometry().left() >= editor.frameGeometry().left(), true);
    editor.close(); // closing the editor closes the help
    EXPECT_FALSE(help.isVisible());
}

TEST(EditorWindowLanguage, TipsReplaceTheDescriptions) {
    test::ensureApplication();
    test::TempFolder folder;
    folder.write("Vantor.lng", "[Tips]\nTip2=Lower case\\nsecond line\n");
    Session session;
    const LanguageFile language(folder.path() + U"Vantor.lng", PosixFileSystem::instance());
    OperatorEditor editor(session, language);
    editor.selectNode(kRegDownNode);
    EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("Label5"))->text().toStdString(),
              "Lower case\nsecond line");
}

TEST(EditorWindowLook, TidyInEveryLanguage) {
    test::ensureApplication();
    test::TempFolder folder;
    std::vector<std::pair<QString, Text>> languages = {{QStringLiteral("ru"), U"/none/Vantor.lng"}};
    if (const auto english = test::englishLanguageFile()) {
        languages.emplace_back(QStringLiteral("en"), fromUtf8Lossless(english->string()));
    }
    for (const auto& [suffix, path] : languages) {
        Session session;
        const LanguageFile language(path, PosixFileSystem::instance());
        OperatorEditor editor(session, language);
        editor.openNew();
        for (int node : {kCounterNode, kInputNode, kMpegPlusNode, kDeleteNode, 23}) {
            editor.selectNode(node);
            QApplication::processEvents();
            SCOPED_TRACE(suffix.toStdString() + " node " + std::to_string(node));
            test::expectTidy(&editor);
        }
        editor.selectNode(kCounterNode);
        test::screenshot(&editor, QStringLiteral("Form2-counter-") + suffix);
        editor.selectNode(23);
        test::screenshot(&editor, QStringLiteral("Form2-mp3tag-") + suffix);
        editor.close();
    }
}

// The nodes added to the tree take the key numbers after the first ones, which keep theirs: an
// English editor names every node, the groups after the new nodes too.
TEST(EditorWindowLook, TheEnglishTreeNamesEachNodeByItsOwnKey) {
    test::ensureApplication();
    const auto english = test::englishLanguageFile();
    ASSERT_TRUE(english.has_value());
    Session session;
    const LanguageFile language(fromUtf8Lossless(english->string()), PosixFileSystem::instance());
    OperatorEditor editor(session, language);
    editor.openNew();
    auto* tree = editor.findChild<QTreeWidget*>(QStringLiteral("tv1"));
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> texts;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        texts.push_back((*it)->text(0).toStdString());
    }
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kEditorNodeCount));
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 36, texts.end()),
              (std::vector<std::string>{"Jpeg information", "Music tag", "Photo data", "Video data",
                                        "Dialogs", "Input"}));
    editor.close();
}

} // namespace
} // namespace vantor
