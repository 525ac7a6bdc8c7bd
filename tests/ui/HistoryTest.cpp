#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"
#include "ui/FolderEdit.h"
#include "ui/HistoryDialog.h"
#include "ui/QtText.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace vantor {
namespace {

using test::ModalAnswerer;
using test::TempFolder;
using test::utf8;
using test::waitFor;
using test::WindowFixture;

using Names = std::vector<std::string>;

const Text kSourceLang = fromUtf8Lossless(VANTOR_SOURCE_DIR "/data/lang/");

void writeFiles(const TempFolder& folder) {
    folder.write("a.txt", "A");
    folder.write("b.txt", "B");
}

// A run of the first script ("Upper") over `folder`, from its preview.
void runOver(WindowFixture& h, const TempFolder& folder) {
    QLineEdit* edit = h.find<FolderEdit>("dir1")->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, toQString(folder.path()));
    ASSERT_TRUE(waitFor([&] { return h.form->previewCurrent(); }));
    const int before = h.form->runsStarted();
    QTest::keyClick(h.widget("mask"), Qt::Key_F5);
    ASSERT_EQ(h.form->runsStarted(), before + 1);
}

// The rows of the dialog: number, folder, files, state (the date aside).
std::vector<Names> rowsOf(const HistoryDialog* dialog) {
    std::vector<Names> rows;
    const QTreeWidget* list = dialog->runList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows.push_back({item->text(0).toStdString(), item->text(2).toStdString(),
                        item->text(3).toStdString(), item->text(4).toStdString()});
    }
    return rows;
}

TEST(WindowHistory, TheDialogUndoesTheSecondNewestRunAndTheRollbackStillUndoesTheNewest) {
    WindowFixture h;
    TempFolder first;
    TempFolder second;
    writeFiles(first);
    writeFiles(second);
    h.open();
    runOver(h, first);
    runOver(h, second);
    ASSERT_EQ(first.names(), (Names{"A.txt", "B.txt"}));
    ASSERT_EQ(second.names(), (Names{"A.txt", "B.txt"}));

    // After a restart the newest run can still be rolled back.
    h.close();
    h.open();
    EXPECT_TRUE(h.widget("Button3")->isEnabled());

    // Ctrl+H from any control opens the history.
    QTest::keyClick(h.widget("lb2"), Qt::Key_H, Qt::ControlModifier);
    HistoryDialog* dialog = h.form->historyDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(rowsOf(dialog), (std::vector<Names>{{"2", utf8(second.path()), "2", ""},
                                                  {"1", utf8(first.path()), "2", ""}}));
    EXPECT_EQ(dialog->runList()->headerItem()->text(4).toStdString(), "Состояние");

    // The second row from the keyboard, then "Отменить запуск": asked first, then told.
    dialog->runList()->setFocus();
    QTest::keyClick(dialog->runList(), Qt::Key_Down);
    ModalAnswerer answers;
    answers.then(ModalAnswerer::press(QStringLiteral("Yes")));
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    QTest::mouseClick(dialog->undoButton(), Qt::LeftButton);
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(answers.seen()[0].parent.data(), static_cast<QWidget*>(dialog));
    EXPECT_EQ(answers.seen()[0].text.toStdString().rfind("Отменить запуск 1 от ", 0), 0u);
    EXPECT_EQ(answers.seen()[1].text.toStdString(), "Запуск 1 отменён: прежние имена получили 2.");
    EXPECT_EQ(answers.seen()[1].icon, QMessageBox::Information);
    EXPECT_EQ(first.names(), (Names{"a.txt", "b.txt"}));
    EXPECT_EQ(second.names(), (Names{"A.txt", "B.txt"}));
    EXPECT_EQ(rowsOf(dialog)[1], (Names{"1", utf8(first.path()), "2", "отменён"}));
    // The run undone stays chosen; it cannot be undone again.
    EXPECT_FALSE(dialog->undoButton()->isEnabled());
    QTest::keyClick(dialog->runList(), Qt::Key_Up);
    EXPECT_TRUE(dialog->undoButton()->isEnabled());
    dialog->reject();
    ASSERT_TRUE(waitFor([&] { return h.form->historyDialog() == nullptr; }));

    // The rollback undoes the newest run, once.
    QTest::mouseClick(h.widget("Button3"), Qt::LeftButton);
    EXPECT_EQ(second.names(), (Names{"a.txt", "b.txt"}));
    EXPECT_FALSE(h.widget("Button3")->isEnabled());
    EXPECT_EQ(answers.unexpected(), 0);
}

TEST(WindowHistory, AnEmptyHistorySaysSoInTheInterfaceLanguage) {
    WindowFixture h;
    h.open({}, kSourceLang + U"English.lng");
    EXPECT_EQ(h.form->historyButton()->text().toStdString(), "History…");
    QTest::mouseClick(h.form->historyButton(), Qt::LeftButton);
    HistoryDialog* dialog = h.form->historyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Undo history");
    EXPECT_EQ(dialog->runList()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->undoButton()->isEnabled());
    EXPECT_EQ(dialog->undoButton()->text().toStdString(), "Undo the run");
    const auto labels = dialog->findChildren<QLabel*>();
    const bool said = std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
        return l->isVisible() && l->text() == QStringLiteral("The history holds no run.");
    });
    EXPECT_TRUE(said);
    dialog->reject();
}

} // namespace
} // namespace vantor
