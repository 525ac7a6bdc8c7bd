#include "WindowFixture.h"

#include "fixtures/ScriptedPrompter.h"
#include "models/OperatorEditorModel.h"
#include "storage/LanguageChoice.h"
#include "ui/Hints.h"
#include "ui/QtText.h"
#include "ui/WindowLanguage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <regex>

namespace vantor {
namespace {

using test::TempFolder;
using test::utf8;
using test::WindowFixture;

const Text kSourceLang = fromUtf8Lossless(VANTOR_SOURCE_DIR "/data/lang/");

std::string s(const QString& text) {
    return text.toStdString();
}

TEST(WindowLanguage, MainWindowTextsFollowTheRulesOfEachKind) {
    WindowFixture h;
    h.data.write("Vantor.lng", "[Messages]\r\n"
                               "lang05=New one\r\n"
                               "[form1]\r\n"
                               "Form1=Renamer\r\n"
                               "Label1=Line one\\nLine two\r\n"
                               "Label1_h=Hint one\\nHint two\r\n"
                               "Label5=Folders\r\n"
                               "Button2=GO\\n!\r\n"
                               "Button2_h=Start\\nnow\r\n"
                               "Button3_h=Never applied\r\n"
                               "Label15=Not the credit\r\n"
                               "GroupBox1=Frame\\ncaption\r\n"
                               "rb1=Radio\r\n"
                               "dir1_h=Folder\r\n"
                               "sortb_0=None\r\n"
                               "sortb_2=Created\r\n"
                               "cb3=\r\n"
                               "cb3_h=\r\n"
                               "mask_h=Masks\\nhere\r\n"
                               "lb1_h=\r\n"
                               "lb2_h=Lines\r\n");
    h.open({}, h.data.path() + U"Vantor.lng");

    EXPECT_EQ(s(h.form->windowTitle()), "Renamer");
    EXPECT_EQ(utf8(h.form->session().messages.text(Message::NewScriptCaption)), "New one");
    EXPECT_NE(h.form->session().messages.text(Message::NameTaken).find(U'\n'), Text::npos);

    // A label: "\n" is a line break in caption and hint; its hint stays off as it was.
    auto* label1 = h.find<QLabel>("Label1");
    EXPECT_EQ(s(label1->text()), "Line one\nLine two");
    EXPECT_EQ(s(hint(label1)), "Hint one\nHint two");
    EXPECT_TRUE(label1->toolTip().isEmpty());
    // A label with a hint of its own keeps it when the file gives none.
    auto* label5 = h.find<QLabel>("Label5");
    EXPECT_EQ(s(label5->text()), "Folders");
    EXPECT_EQ(s(label5->toolTip()),
              "Включает режим переименовывания папок\nПри этом режиме переименовываются папки "
              "из списка");

    // A push button keeps "\n" as two characters in its caption, not in its hint.
    auto* go = h.find<QPushButton>("Button2");
    EXPECT_EQ(s(go->text()), "GO\\n!");
    EXPECT_EQ(s(go->toolTip()), "Start\nnow");
    // Without its caption key a button is left alone, hint included.
    auto* undo = h.find<QPushButton>("Button3");
    EXPECT_EQ(s(undo->text()), "Откат");
    EXPECT_EQ(s(undo->toolTip()), "Переименовать все обратно");
    // An empty hint switches the hint off.
    auto* done = h.find<QCheckBox>("cb3");
    EXPECT_TRUE(done->toolTip().isEmpty());
    EXPECT_FALSE(showsHint(done));

    // Frames take their caption as written; radio buttons and folder edits are not localised.
    EXPECT_EQ(s(h.find<QGroupBox>("GroupBox1")->title()), "Frame\\ncaption");
    EXPECT_TRUE(h.find<QRadioButton>("rb1")->text().isEmpty());
    EXPECT_TRUE(h.widget("dir1")->toolTip().isEmpty());
    // The credit labels are always skipped.
    EXPECT_NE(s(h.find<QLabel>("Label15")->text()), "Not the credit");

    // Lists and edits: the hint, with line breaks; an empty one switches it off.
    EXPECT_EQ(s(h.widget("mask")->toolTip()), "Masks\nhere");
    EXPECT_TRUE(h.widget("lb1")->toolTip().isEmpty());
    EXPECT_EQ(s(h.widget("lb2")->toolTip()), "Lines");
    // A drop-down list: items with a key change, the others stay.
    auto* sortb = h.find<QComboBox>("sortb");
    EXPECT_EQ(s(sortb->itemText(0)), "None");
    EXPECT_EQ(s(sortb->itemText(1)), "По имени");
    EXPECT_EQ(s(sortb->itemText(2)), "Created");
    EXPECT_EQ(s(sortb->toolTip()), "Предварительная сортировка файлов");
}

TEST(WindowLanguage, TreeNodesAreCountedInDisplayOrderOverAllLevels) {
    TempFolder folder;
    const Text path = folder.write("Vantor.lng", "[Form2]\r\n"
                                                 "tv1_0=Case\r\n"
                                                 "tv1_2=Upper\r\n"
                                                 "tv1_3=Encoding\r\n"
                                                 "tv1_5=Beyond the tree\r\n");
    QWidget window;
    window.setObjectName(QStringLiteral("Form2"));
    auto* tree = new QTreeWidget(&window);
    tree->setObjectName(QStringLiteral("tv1"));
    auto* group = new QTreeWidgetItem(tree, {QStringLiteral("Регистр")});
    new QTreeWidgetItem(group, {QStringLiteral("Нижний регистр")});
    new QTreeWidgetItem(group, {QStringLiteral("Верхний регистр")});
    auto* second = new QTreeWidgetItem(tree, {QStringLiteral("Кодировка")});
    new QTreeWidgetItem(second, {QStringLiteral("UTF-8 -> Win")});
    LanguageFile language(path, PosixFileSystem::instance());
    MessageTable messages;
    ApplyLanguage(&window, language, messages);

    EXPECT_EQ(s(group->text(0)), "Case");
    EXPECT_EQ(s(group->child(0)->text(0)), "Нижний регистр");
    EXPECT_EQ(s(group->child(1)->text(0)), "Upper");
    EXPECT_EQ(s(second->text(0)), "Encoding");
    EXPECT_EQ(s(second->child(0)->text(0)), "UTF-8 -> Win");
}

// The "%s" and "%d" of a text, in order.
std::string placeholders(const Text& text) {
    static const std::regex pattern("%[sd]");
    const std::string bytes = toUtf8Lossless(text);
    std::string out;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        out += it->str();
    }
    return out;
}

// The controls of a window with a caption or a hint that the language file replaces.
std::vector<QWidget*> captioned(QWidget* window, const QSet<QString>& skipped) {
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (w->window() != window || name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
            skipped.contains(name)) {
            continue;
        }
        auto* button = qobject_cast<QAbstractButton*>(w);
        auto* label = qobject_cast<QLabel*>(w);
        if ((button != nullptr && qobject_cast<QRadioButton*>(w) == nullptr &&
             (!button->text().isEmpty() || !hint(w).isEmpty())) ||
            qobject_cast<QGroupBox*>(w) != nullptr ||
            (label != nullptr && !label->text().isEmpty())) {
            out.push_back(w);
        }
    }
    return out;
}

TEST(EnglishLanguageFile, HasEveryMessageWithItsPlaceholdersEveryTipAndEveryWindowKey) {
    const LanguageFile english(kSourceLang + U"English.lng", PosixFileSystem::instance());
    ASSERT_TRUE(english.exists());

    MessageTable messages;
    english.ApplyLanguage(messages);
    const LanguageSection texts = english.section(U"Messages");
    for (int i = 1; i <= MessageTable::kLast; ++i) {
        const Text builtIn(MessageTable::builtIn(i));
        EXPECT_TRUE(texts.value(MessageTable::key(i)).has_value()) << "message " << i;
        EXPECT_EQ(placeholders(messages.textAt(i)), placeholders(builtIn)) << "message " << i;
    }
    EXPECT_EQ(utf8(messages.text(Message::ScriptFileFilter)),
              "Script files (*.ini;*.txt)|*.ini;*.txt|All files (*.*)|*.*");

    for (int i = 1; i <= LanguageFile::kTipCount; ++i) {
        const auto tip = english.tip(i);
        ASSERT_TRUE(tip.has_value()) << "Tip" << i;
        // Like the built-in descriptions, each begins with its node's name in double quotes.
        EXPECT_EQ(tip->front(), U'"') << "Tip" << i;
        EXPECT_NE(tip->find(U"\" - "), Text::npos) << "Tip" << i;
    }
    EXPECT_EQ(utf8(*english.tip(3)), "\"Upper case\" - turns the file name into upper case.\n"
                                     "For example \"Name.jpg\" -> \"NAME.JPG\"");

    const auto keysOf = [&](const char32_t* window, const char32_t* prefix, int count) {
        const LanguageSection section = english.section(window);
        for (int n = 0; n < count; ++n) {
            const Text key = Text(prefix) + toText(n);
            EXPECT_TRUE(section.value(key).has_value()) << utf8(window) << " " << utf8(key);
        }
    };
    keysOf(U"Form1", U"sortb_", 10);
    keysOf(U"Form2", U"tv1_", kEditorNodeCount);
    keysOf(U"Form4", U"ComboBox1_", 8);
    for (const char32_t* window : {U"Form2", U"Form3", U"Form4", U"Form5", U"Form6"}) {
        EXPECT_TRUE(english.section(window).value(window).has_value()) << utf8(window);
    }
}

TEST(EnglishLanguageFile, CoversEveryCaptionOfTheMainWindowAndTheConflictDialog) {
    WindowFixture h;
    h.open({}, kSourceLang + U"English.lng");
    const LanguageFile english(kSourceLang + U"English.lng", PosixFileSystem::instance());
    for (const auto& [window, name] :
         {std::pair<QWidget*, const char32_t*>{h.form.get(), U"Form1"},
          std::pair<QWidget*, const char32_t*>{h.conflict, U"Form6"}}) {
        const LanguageSection section = english.section(name);
        for (QWidget* w : captioned(window, MainWindow::creditLabels())) {
            EXPECT_TRUE(section.value(fromQString(w->objectName())).has_value())
                << utf8(name) << " " << s(w->objectName());
        }
    }
}

TEST(EnglishLanguageFile, IsChosenByAnEnglishLocaleAndTranslatesTheWindows) {
    WindowFixture h;
    PosixFileSystem fs;
    const auto chosen = chooseLanguageFile(h.data.path(), {kSourceLang}, U"en_GB.UTF-8", fs);
    ASSERT_TRUE(chosen.has_value());
    h.open({}, chosen);

    EXPECT_EQ(s(h.find<QLabel>("Label1")->text()), "Where to rename:");
    EXPECT_EQ(s(h.find<QGroupBox>("GroupBox2")->title()), "Renaming settings");
    EXPECT_EQ(s(h.find<QComboBox>("sortb")->itemText(8)), "By Exif data");
    EXPECT_EQ(s(h.find<QComboBox>("sortb")->itemText(9)), "By date taken");
    EXPECT_EQ(s(h.find<QPushButton>("Button3")->text()), "Undo");
    EXPECT_EQ(s(h.widget("SpeedButton7")->toolTip()), "Add a folder");
    EXPECT_EQ(s(h.widget("Label5")->toolTip()),
              "Turns folder renaming on\nIn this mode the folders of the list are renamed");
    EXPECT_EQ(utf8(h.form->session().messages.text(Message::NoFilesToRename)),
              "There are no files to rename!");
    EXPECT_EQ(s(h.conflict->windowTitle()), "File exists");
    EXPECT_EQ(s(h.conflict->button(ConflictAnswer::KeepAll)->text()), "No to all");
    // The tool buttons keep their glyphs: the file gives them empty captions.
    EXPECT_TRUE(h.find<QToolButton>("SpeedButton7")->text().isEmpty());
}

} // namespace
} // namespace vantor
