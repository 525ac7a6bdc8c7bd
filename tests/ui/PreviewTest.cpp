#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include "fixtures/TempFolder.h"
#include "ui/FolderEdit.h"
#include "ui/PreviewPanel.h"
#include "ui/QtText.h"
#include "ui/ScriptDebugger.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

#include <fstream>

namespace vantor {
namespace {

using test::ModalAnswerer;
using test::TempFolder;
using test::waitFor;
using test::WindowFixture;

using Names = std::vector<std::string>;
using Rows = std::vector<Names>;

const Text kSourceLang = fromUtf8Lossless(VANTOR_SOURCE_DIR "/data/lang/");

// "Upper" upper-cases the name, "Same" names every file "x", "Swap" gives "a" and "b" each
// other's name, "Ask" asks for a value with an input box and upper-cases the name, "Exif" puts a
// picture's Make before its name.
const char* const kScripts = "[Script1]\r\n"
                             "Name=Upper\r\n"
                             "line1=RegUp      [Name]: \r\n"
                             "\r\n"
                             "[Script2]\r\n"
                             "Name=Same\r\n"
                             "line1=RegExp     [Name]: ^.*$|x\r\n"
                             "\r\n"
                             "[Script3]\r\n"
                             "Name=Swap\r\n"
                             "line1=RegExp     [Name]: ^a$|tmpb\r\n"
                             "line2=RegExp     [Name]: ^b$|a\r\n"
                             "line3=RegExp     [Name]: ^tmpb$|b\r\n"
                             "\r\n"
                             "[Script4]\r\n"
                             "Name=Ask\r\n"
                             "line1=Input      [Var ]: Which one?|v|1\r\n"
                             "line2=RegUp      [Name]: \r\n"
                             "\r\n"
                             "[Script5]\r\n"
                             "Name=Exif\r\n"
                             "line1=JpegExif   [Name]: [%make%] %name%\r\n";

// The window over a folder of files (a.txt of 3 bytes, b.txt of 1, c.txt of 2).
struct PreviewFixture : WindowFixture {
    TempFolder files;

    explicit PreviewFixture(const std::optional<Text>& languagePath = {})
        : WindowFixture(test::settingsWith(kScripts)) {
        files.write("a.txt", "AAA");
        files.write("b.txt", "B");
        files.write("c.txt", "CC");
        open({}, languagePath);
        QTest::keyClicks(find<FolderEdit>("dir1")->lineEdit(),
                         toUtf8Lossless(files.path()).c_str());
    }

    PreviewPanel* panel() const { return form->previewPanel(); }

    // Selects script `index` from the keyboard, as a user going down the list does.
    void chooseScript(int index) { choose(find<QComboBox>("cbox1"), index); }

    static void choose(QComboBox* selector, int index) {
        selector->setFocus();
        while (selector->currentIndex() < index) {
            QTest::keyClick(selector, Qt::Key_Down);
        }
        while (selector->currentIndex() > index) {
            QTest::keyClick(selector, Qt::Key_Up);
        }
    }

    // The rows the table shows once the preview of the controls as they are has come.
    Rows shown() const {
        EXPECT_TRUE(waitFor([this] { return form->previewCurrent(); }));
        const QAbstractItemModel* model = panel()->table()->model();
        Rows rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            Names row;
            for (int c = 0; c < model->columnCount(); ++c) {
                row.push_back(model->index(r, c).data().toString().toStdString());
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::string summary() const { return panel()->summary().toStdString(); }
};

TEST(WindowPreview, MarksASwapACollisionAKeptAndAnUnchangedFile) {
    struct Case {
        int script;
        const char* takenFolder; // a folder that holds a new name
        Rows rows;
        const char* summary;
    };
    const Case cases[] = {
        {2,
         nullptr,
         {{"a.txt", "b.txt", ""}, {"b.txt", "a.txt", ""}, {"c.txt", "c.txt", "без изменений"}},
         "Файлов: 3, будут переименованы: 2, проблем: 0"},
        {1,
         nullptr,
         {{"a.txt", "x.txt", "коллизия"},
          {"b.txt", "x.txt", "коллизия, оставлен"},
          {"c.txt", "x.txt", "коллизия, оставлен"}},
         "Файлов: 3, будут переименованы: 1, проблем: 3"},
        {0,
         "B.txt",
         {{"a.txt", "A.txt", ""}, {"b.txt", "B.txt", "имя занято, ошибка"}, {"c.txt", "C.txt", ""}},
         "Файлов: 3, будут переименованы: 2, проблем: 1"},
    };
    for (const Case& c : cases) {
        PreviewFixture h;
        if (c.takenFolder != nullptr) {
            h.files.write(std::string(c.takenFolder) + "/inside");
        }
        h.chooseScript(c.script);
        EXPECT_EQ(h.shown(), c.rows) << c.script;
        EXPECT_EQ(h.summary(), c.summary) << c.script;
        // Only a preview: nothing moved.
        EXPECT_EQ(h.files.read("a.txt"), "AAA");
        EXPECT_EQ(h.files.read("b.txt"), "B");
    }
}

TEST(WindowPreview, FollowsTheScriptTheMasksAndTheSortAndFiltersItsRows) {
    PreviewFixture h;
    h.chooseScript(0);
    EXPECT_EQ(h.shown(),
              (Rows{{"a.txt", "A.txt", ""}, {"b.txt", "B.txt", ""}, {"c.txt", "C.txt", ""}}));

    // Masks typed: only the files they take.
    auto* mask = h.find<QLineEdit>("mask");
    mask->selectAll();
    QTest::keyClicks(mask, "b*,c*");
    EXPECT_EQ(h.shown(), (Rows{{"b.txt", "B.txt", ""}, {"c.txt", "C.txt", ""}}));
    mask->selectAll();
    QTest::keyClicks(mask, "*.txt");

    // By size: the run's order, so the preview's.
    PreviewFixture::choose(h.find<QComboBox>("sortb"), 5);
    EXPECT_EQ(h.shown(),
              (Rows{{"b.txt", "B.txt", ""}, {"c.txt", "C.txt", ""}, {"a.txt", "A.txt", ""}}));

    // Another script.
    h.chooseScript(1);
    const Rows same = h.shown();
    ASSERT_EQ(same.size(), 3u);
    EXPECT_EQ(same[0], (Names{"b.txt", "x.txt", "коллизия"}));

    // The filters, from the keyboard: problems only, then changes only.
    auto* filter = h.panel()->findChild<QComboBox*>(QStringLiteral("previewFilter"));
    ASSERT_NE(filter, nullptr);
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(h.shown(), (Rows{{"b.txt", "x.txt", "коллизия"}}));
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(h.shown(), same);
    EXPECT_EQ(h.summary(), "Файлов: 3, будут переименованы: 1, проблем: 3");
    // An unchanged file is no problem and no change.
    h.chooseScript(2);
    EXPECT_EQ(h.shown(), (Rows{}));
    QTest::keyClick(filter, Qt::Key_Up);
    EXPECT_EQ(h.shown(), (Rows{{"b.txt", "a.txt", ""}, {"a.txt", "b.txt", ""}}));
}

// A picture the Exif reader cannot read: its row shows the name with the Exif values empty, and
// its hint what the run will warn; it is no problem.
TEST(WindowPreview, AnUnreadablePictureShowsItsWarningInItsHint) {
    PreviewFixture h;
    h.files.write("empty.jpg", "");
    h.chooseScript(4);
    EXPECT_EQ(h.shown(), (Rows{{"a.txt", "a.txt", "без изменений"},
                               {"b.txt", "b.txt", "без изменений"},
                               {"c.txt", "c.txt", "без изменений"},
                               {"empty.jpg", "[] empty.jpg", ""}}));
    const QAbstractItemModel* model = h.panel()->table()->model();
    const std::string hint = model->index(3, 0).data(Qt::ToolTipRole).toString().toStdString();
    EXPECT_NE(hint.find("JpegExif"), std::string::npos) << hint;
    EXPECT_NE(hint.find("(Exif: read beyond the end of '" + h.files.bytes() + "empty.jpg')"),
              std::string::npos)
        << hint;
    EXPECT_EQ(model->index(0, 0).data(Qt::ToolTipRole).toString().count('\n'), 1) << hint;
    EXPECT_EQ(h.summary(), "Файлов: 4, будут переименованы: 1, проблем: 0");
}

// GO while the preview shows collisions nobody looked at: refused once, with the problems
// shown; then the run does what the preview showed and asks nothing.
TEST(WindowPreview, GoIsRefusedOnAnUnseenCollisionAndThenDoesWhatWasPreviewed) {
    PreviewFixture h;
    h.chooseScript(1);
    ASSERT_EQ(h.shown().size(), 3u);
    ModalAnswerer answers;
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    QTest::keyClick(h.widget("mask"), Qt::Key_F5);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].icon, QMessageBox::Warning);
    EXPECT_NE(answers.seen()[0].text.indexOf(QStringLiteral("с проблемами (3)")), -1)
        << answers.seen()[0].text.toStdString();
    EXPECT_EQ(h.form->runsStarted(), 0);
    EXPECT_EQ(h.files.names(), (Names{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(h.panel()->filter(), PreviewFilter::Problems);
    EXPECT_EQ(h.shown(), (Rows{{"a.txt", "x.txt", "коллизия"},
                               {"b.txt", "x.txt", "коллизия, оставлен"},
                               {"c.txt", "x.txt", "коллизия, оставлен"}}));

    QTest::keyClick(h.widget("mask"), Qt::Key_F5);
    EXPECT_EQ(h.form->runsStarted(), 1);
    // No conflict question: the kept files were shown as kept.
    EXPECT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(h.files.names(), (Names{"b.txt", "c.txt", "x.txt"}));
    EXPECT_EQ(h.files.read("x.txt"), "AAA");
    EXPECT_EQ(h.find<QLabel>("lblStatus")->text().toStdString(),
              "Переименовано файлов: 1, оставлено: 2, не удалось: 0");
    EXPECT_EQ(answers.unexpected(), 0);

    // The same collisions again (the run undone): they were seen, GO goes ahead.
    QTest::mouseClick(h.widget("Button3"), Qt::LeftButton);
    ASSERT_EQ(h.files.names(), (Names{"a.txt", "b.txt", "c.txt"}));
    ASSERT_EQ(h.shown().size(), 3u);
    QTest::keyClick(h.widget("mask"), Qt::Key_F5);
    EXPECT_EQ(h.form->runsStarted(), 2);
    EXPECT_EQ(h.files.names(), (Names{"b.txt", "c.txt", "x.txt"}));
    EXPECT_EQ(answers.unexpected(), 0);
}

// GO carries out the plan shown, exactly; a file added or changed since the preview makes GO
// show the new preview and ask.
TEST(WindowPreview, GoDoesExactlyWhatWasPreviewedOrAsksWhenAFileChangedSince) {
    {
        // A file added between the preview and GO: asked with the new preview shown, then the
        // run takes it too.
        PreviewFixture h;
        h.chooseScript(0);
        ASSERT_EQ(h.shown().size(), 3u);
        h.files.write("d.txt", "D");
        ModalAnswerer answers;
        answers.then(ModalAnswerer::press(QStringLiteral("Yes")));
        QTest::keyClick(h.widget("lb2"), Qt::Key_F5);
        ASSERT_TRUE(waitFor([&] { return !answers.seen().empty(); }));
        EXPECT_EQ(answers.seen()[0].text,
                  toQString(U"После предпросмотра файлы изменились (" + h.files.path() +
                            U"d.txt).\nСписок показывает, что будет сделано теперь. "
                            U"Переименовать?"));
        ASSERT_TRUE(waitFor([&] { return h.form->runsStarted() == 1; }));
        EXPECT_EQ(h.files.names(), (Names{"A.txt", "B.txt", "C.txt", "D.txt"}));
        EXPECT_EQ(answers.unexpected(), 0);
    }
    PreviewFixture h;
    h.chooseScript(0);
    ASSERT_EQ(h.shown().size(), 3u);
    {
        std::ofstream grown(toUtf8Lossless(h.files.path()) + "b.txt", std::ios::app);
        grown << "more";
    }
    ModalAnswerer answers;
    answers.then(ModalAnswerer::press(QStringLiteral("No")));
    QTest::keyClick(h.widget("mask"), Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return !answers.seen().empty(); }));
    EXPECT_EQ(answers.seen()[0].text,
              toQString(U"После предпросмотра файлы изменились (" + h.files.path() +
                        U"b.txt).\nСписок показывает, что будет сделано теперь. Переименовать?"));
    EXPECT_EQ(h.form->runsStarted(), 0);
    EXPECT_EQ(h.files.names(), (Names{"a.txt", "b.txt", "c.txt"}));

    // The preview shown now is the folder as it is: GO goes ahead without asking.
    ASSERT_EQ(h.shown().size(), 3u);
    QTest::keyClick(h.widget("mask"), Qt::Key_F5);
    EXPECT_EQ(h.form->runsStarted(), 1);
    EXPECT_EQ(h.files.names(), (Names{"A.txt", "B.txt", "C.txt"}));
    EXPECT_EQ(h.files.read("B.txt"), "Bmore");
    EXPECT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.unexpected(), 0);
}

// A script that asks: the preview asks nothing, and GO runs the script anew, which asks.
TEST(WindowPreview, AScriptWithAnInputBoxIsPreviewedSilentlyAndAskedAtGo) {
    PreviewFixture h;
    ModalAnswerer answers;
    h.chooseScript(3);
    EXPECT_EQ(h.shown(),
              (Rows{{"a.txt", "A.txt", ""}, {"b.txt", "B.txt", ""}, {"c.txt", "C.txt", ""}}));
    EXPECT_TRUE(answers.seen().empty());
    answers.then(ModalAnswerer::enter());
    QTest::keyClick(h.widget("mask"), Qt::Key_F5);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].className.toStdString(), "QInputDialog");
    EXPECT_EQ(h.files.names(), (Names{"A.txt", "B.txt", "C.txt"}));
    EXPECT_EQ(answers.unexpected(), 0);
}

// A row double-clicked, or Enter on it: the debugger on that file.
TEST(WindowPreview, ARowOpensTheDebuggerOnItsFile) {
    PreviewFixture h;
    auto* debugger = new ScriptDebugger(
        h.form->session(), h.fs, h.data.path(), SortContext{h.fs, {}},
        [&h] { return h.form->runSettings(); }, *h.language, h.form.get());
    h.form->setDebugger(debugger);
    h.chooseScript(0);
    ASSERT_EQ(h.shown().size(), 3u);
    QTableView* table = h.panel()->table();
    table->setFocus();
    table->setCurrentIndex(table->model()->index(1, 0));
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_TRUE(debugger->isVisible());
    ASSERT_NE(debugger->sourceList()->currentItem(), nullptr);
    EXPECT_EQ(debugger->sourceList()->currentItem()->text().toStdString(), "b.txt");
    debugger->hide();
}

TEST(WindowPreview, SpeaksTheInterfaceLanguage) {
    PreviewFixture h(kSourceLang + U"English.lng");
    h.chooseScript(1);
    ASSERT_EQ(h.shown().size(), 3u);
    const QAbstractItemModel* model = h.panel()->table()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString().toStdString(), "Old name");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString().toStdString(), "Mark");
    EXPECT_EQ(h.shown()[1][2], "collision, kept");
    EXPECT_EQ(h.summary(), "Files: 3, to be renamed: 1, problems: 3");
    auto* filter = h.panel()->findChild<QComboBox*>(QStringLiteral("previewFilter"));
    EXPECT_EQ(filter->itemText(2).toStdString(), "Problems only");
}

} // namespace
} // namespace vantor
