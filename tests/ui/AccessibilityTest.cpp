// What a screen reader and the desktop's icon theme see of the windows: every control named in
// the interface language, each caption label tied to its control, and the tool buttons' icons
// by their freedesktop names.

#include "DialogTestSupport.h"
#include "WindowFixture.h"

#include "fixtures/ScopedEnvironment.h"
#include "fixtures/TempFolder.h"
#include "ui/MainWindow.h"
#include "ui/NameConflictDialog.h"
#include "ui/OperatorEditor.h"
#include "ui/OperatorHelpWindow.h"
#include "ui/ProgramWindows.h"
#include "ui/QtText.h"
#include "ui/ScriptDebugger.h"
#include "ui/SortOptionsDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantor {
namespace {

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face == nullptr ? QString() : face->text(QAccessible::Name);
}

bool isControl(QWidget* widget) {
    if (qobject_cast<QScrollBar*>(widget) != nullptr) {
        return false;
    }
    return qobject_cast<QAbstractButton*>(widget) != nullptr ||
           qobject_cast<QLineEdit*>(widget) != nullptr ||
           qobject_cast<QComboBox*>(widget) != nullptr ||
           qobject_cast<QAbstractItemView*>(widget) != nullptr ||
           qobject_cast<QSlider*>(widget) != nullptr;
}

// The controls of `window` that a user can reach now, not the parts of a drop-down list or a
// list, without a name.
void collectUnnamed(QWidget* window, QWidget* parent, std::vector<std::string>& unnamed) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow() || !widget->isVisibleTo(window)) {
            continue;
        }
        if (isControl(widget) && accessibleName(widget).trimmed().isEmpty()) {
            unnamed.push_back(test::describe(widget) + " in " + test::describe(parent));
        }
        if (qobject_cast<QComboBox*>(widget) == nullptr &&
            qobject_cast<QAbstractItemView*>(widget) == nullptr) {
            collectUnnamed(window, widget, unnamed);
        }
    }
}

std::vector<std::string> unnamedControls(QWidget* window) {
    std::vector<std::string> unnamed;
    collectUnnamed(window, window, unnamed);
    return unnamed;
}

DataFolder foldersIn(const test::TempFolder& root) {
    return DataFolder(root.path() + U"config/", root.path() + U"state/",
                      fromUtf8Lossless(VANTOR_SOURCE_DIR "/data/"));
}

QString nameOf(const MainWindow& form, const char* control) {
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(control));
    EXPECT_NE(widget, nullptr) << control;
    return widget == nullptr ? QString() : accessibleName(widget);
}

// In Russian and in English: every control of every window has a name, in that language; the
// caption labels of the small boxes and of the fields are tied to them.
TEST(AccessibleNames, EveryControlOfEveryWindowIsNamedInTheInterfaceLanguage) {
    struct Case {
        const char* locale;
        const char* singleFolder; // rb1, its label and the folder edit
        const char* masks;
        const char* addOperator;
        const char* browse; // message 36
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", "Одна папка:", "Маски:", "Добавить оператор", "Выберите папку"},
        {"en_US.UTF-8", "One folder:", "Masks:", "Add an operator", "Choose a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const test::ScopedEnvironment env{{"LANGUAGE", c.locale}};
        test::TempFolder root;
        PosixFileSystem fs;
        ProgramWindows windows(fs, foldersIn(root), {});
        MainWindow& form = windows.mainWindow();
        form.show();
        QCoreApplication::processEvents();

        EXPECT_EQ(unnamedControls(&form), std::vector<std::string>{});
        auto* label2 = form.findChild<QLabel*>(QStringLiteral("Label2"));
        EXPECT_EQ(label2->buddy(), form.findChild<QWidget*>(QStringLiteral("rb1")));
        EXPECT_EQ(nameOf(form, "rb1").toStdString(), c.singleFolder);
        EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("dir1"))
                      ->findChild<QLineEdit*>()
                      ->accessibleName()
                      .toStdString(),
                  c.singleFolder);
        EXPECT_EQ(nameOf(form, "mask").toStdString(), c.masks);
        EXPECT_EQ(nameOf(form, "SpeedButton1").toStdString(), c.addOperator);
        EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("dir2"))
                      ->findChild<QToolButton*>()
                      ->accessibleName()
                      .toStdString(),
                  c.browse);

        ScriptDebugger& debugger = windows.debugger();
        EXPECT_EQ(unnamedControls(&debugger), std::vector<std::string>{});

        // The editor shows other fields for each operator; its labels name them all.
        OperatorEditor& editor = windows.editor();
        editor.show();
        for (int node = 0; node < kEditorNodeCount; ++node) {
            editor.selectNode(node);
            QCoreApplication::processEvents();
            EXPECT_EQ(unnamedControls(&editor), std::vector<std::string>{}) << "node " << node;
        }
        editor.close();

        auto* sort = form.findChild<SortOptionsDialog*>();
        ASSERT_NE(sort, nullptr);
        for (const int mode : {6, 7, 8}) {
            for (const int other : {6, 7, 8}) {
                sort->panel(other)->setVisible(other == mode);
            }
            EXPECT_EQ(unnamedControls(sort), std::vector<std::string>{}) << "sort mode " << mode;
        }
        for (QWidget* window : std::initializer_list<QWidget*>{
                 form.findChild<NameConflictDialog*>(), form.findChild<OperatorHelpWindow*>()}) {
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(unnamedControls(window), std::vector<std::string>{});
        }
    }
}

// A theme that has some of the names: those buttons show the theme's icon, the others keep the
// style's glyph.
TEST(ThemeIcons, TheToolButtonsTakeTheThemesIconsByTheirFreedesktopNames) {
    test::TempFolder themes;
    themes.write("vantortest/index.theme", "[Icon Theme]\nName=vantortest\nDirectories=16x16\n\n"
                                           "[16x16]\nSize=16\nType=Fixed\n");
    themes.write("vantortest/16x16/.folder");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (const char* name : {"go-up", "list-add", "edit-clear", "media-playback-start"}) {
        ASSERT_TRUE(picture.save(toQString(themes.path()) + QStringLiteral("vantortest/16x16/") +
                                 QString::fromLatin1(name) + QStringLiteral(".png")))
            << name;
    }
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({toQString(themes.path())});
    QIcon::setThemeName(QStringLiteral("vantortest"));
    {
        test::WindowFixture h;
        h.open();
        struct Case {
            const char* button;
            const char* icon; // empty: the style's glyph
        };
        const Case cases[] = {
            {"SpeedButton9", "go-up"},       {"SpeedButton3", "go-up"},
            {"SpeedButton1", "list-add"},    {"SpeedButton11", "edit-clear"},
            {"SpeedButton12", "edit-clear"}, {"SpeedButton5", ""},
            {"SpeedButton15", ""},
        };
        for (const Case& c : cases) {
            const QIcon icon = h.find<QToolButton>(c.button)->icon();
            EXPECT_EQ(icon.name().toStdString(), c.icon) << c.button;
            EXPECT_FALSE(icon.isNull()) << c.button;
        }
    }
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);
}

} // namespace
} // namespace vantor
