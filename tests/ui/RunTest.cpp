#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"
#include "ui/FolderEdit.h"
#include "ui/QtText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace vantor {
namespace {

using test::ModalAnswerer;
using test::TempFolder;
using test::WindowFixture;

using Names = std::vector<std::string>;

std::string s(const QString& text) {
    return text.toStdString();
}

// The window over a folder of files, with script `script` (0 "Upper", 1 "Same") selected.
struct RunFixture : WindowFixture {
    TempFolder files;

    explicit RunFixture(int script) {
        files.write("a.txt", "A");
        files.write("b.txt", "B");
        files.write("c.txt", "C");
        open();
        find<FolderEdit>("dir1")->setText(toQString(files.path()));
        auto* cbox1 = find<QComboBox>("cbox1");
        cbox1->setCurrentIndex(script);
        emit cbox1->activated(script);
    }
};

TEST(WindowRun, F5AndCtrlF9StartARunFromAnyControlAndTheRollbackUndoesIt) {
    RunFixture h(0);
    EXPECT_FALSE(h.widget("Button3")->isEnabled());

    QTest::keyClick(h.widget("mask"), Qt::Key_F5);
    EXPECT_EQ(h.form->runsStarted(), 1);
    EXPECT_EQ(h.files.names(), (Names{"A.txt", "B.txt", "C.txt"}));
    EXPECT_TRUE(h.widget("Button3")->isEnabled());
    EXPECT_FALSE(h.widget("pb1")->isVisible());
    EXPECT_NE(h.data.read("vantor.log").find(" -> "), std::string::npos);
    // The run leaves the folder as it used it, with its final "/".
    EXPECT_EQ(h.find<FolderEdit>("dir1")->text(), toQString(h.files.path()));

    QTest::mouseClick(h.widget("Button3"), Qt::LeftButton);
    EXPECT_EQ(h.files.names(), (Names{"a.txt", "b.txt", "c.txt"}));
    EXPECT_FALSE(h.widget("Button3")->isEnabled());

    // Shift+F5 is not a run; Ctrl+F9 is, also from the operator list.
    QTest::keyClick(h.widget("lb2"), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(h.form->runsStarted(), 1);
    QTest::keyClick(h.widget("lb2"), Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(h.form->runsStarted(), 2);
    EXPECT_EQ(h.files.names(), (Names{"A.txt", "B.txt", "C.txt"}));
}

TEST(WindowRun, TheRunsOutcomeReachesTheControls) {
    RunFixture h(0);
    ModalAnswerer answers;
    answers.then(ModalAnswerer::press(QStringLiteral("OK"))); // message 4
    answers.then(ModalAnswerer::press(QStringLiteral("OK"))); // message 37
    h.find<QLineEdit>("mask")->setText(QStringLiteral(" , "));
    QTest::mouseClick(h.widget("Button2"), Qt::LeftButton);
    EXPECT_EQ(s(h.find<QLineEdit>("mask")->text()), "*.*");
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(s(answers.seen()[0].text),
              "Нет ни одной маски файлов. Установлена '*.*'\nОперация прервана");
    EXPECT_EQ(s(answers.seen()[1].text), "Нет ни одного файла для переименовывания!");
    EXPECT_EQ(h.files.names(), (Names{"a.txt", "b.txt", "c.txt"}));

    // "Сказать "Done"": message 46 after a run that renamed something.
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    QTest::mouseClick(h.widget("Label13"), Qt::LeftButton);
    QTest::mouseClick(h.widget("Button2"), Qt::LeftButton);
    ASSERT_EQ(answers.seen().size(), 3u);
    EXPECT_EQ(s(answers.seen()[2].text), "Переименовывание успешно завершено");
    EXPECT_EQ(answers.seen()[2].icon, QMessageBox::Information);
    EXPECT_EQ(answers.unexpected(), 0);
}

TEST(WindowRun, ConflictDialogAnswersDecideEachTakenName) {
    struct Case {
        const char* answer;
        std::vector<ModalAnswerer::Action> actions;
        int questions; // conflict dialogs shown
        int kept;      // message 35 boxes
        Names names;
        std::string x;  // content of x.txt
        int listed;     // message 35 rows of the one list at the end
        int failed = 0; // lists of the files not renamed (a box, or a row of the list)
    };
    const auto yes = ModalAnswerer::pressNamed(QStringLiteral("Button1"));
    const auto no = ModalAnswerer::pressNamed(QStringLiteral("Button2"));
    const auto yesAll = ModalAnswerer::pressNamed(QStringLiteral("Button3"));
    const auto noAll = ModalAnswerer::pressNamed(QStringLiteral("Button4"));
    const auto ok = ModalAnswerer::press(QStringLiteral("OK"));
    const auto enter = ModalAnswerer::enter();
    const auto close = ModalAnswerer::close();
    // After an answer for all, the run's messages come in one list at its end. "Да" does not
    // replace x.txt, which a.txt has just taken in this run: b.txt and c.txt keep their names
    // with message 35 and are listed as not renamed at the end.
    const Case cases[] = {
        {"Да", {yes, ok, yes, ok, ok}, 2, 2, {"b.txt", "c.txt", "x.txt"}, "A", 0, 1},
        {"Нет", {no, ok, no, ok}, 2, 2, {"b.txt", "c.txt", "x.txt"}, "A", 0},
        {"Да для всех", {yesAll, ok}, 1, 0, {"b.txt", "c.txt", "x.txt"}, "A", 2, 1},
        {"Нет для всех", {noAll, ok}, 1, 0, {"b.txt", "c.txt", "x.txt"}, "A", 2},
        {"Enter", {enter, ok, enter, ok}, 2, 2, {"b.txt", "c.txt", "x.txt"}, "A", 0},
        {"closed", {close, ok, close, ok}, 2, 2, {"b.txt", "c.txt", "x.txt"}, "A", 0},
    };
    for (const Case& c : cases) {
        RunFixture h(1);
        ModalAnswerer answers;
        for (const auto& action : c.actions) {
            answers.then(action);
        }
        QTest::mouseClick(h.widget("Button2"), Qt::LeftButton);

        EXPECT_EQ(h.files.names(), c.names) << c.answer;
        EXPECT_EQ(h.files.read("x.txt"), c.x) << c.answer;
        int questions = 0;
        int kept = 0;
        int listed = 0;
        int failed = 0;
        const auto failureList = [](const QString& text) {
            return s(text).rfind("Файлы, которые не удалось переименовать", 0) == 0;
        };
        for (const auto& seen : answers.seen()) {
            if (seen.className == QLatin1String("vantor::NameConflictDialog")) {
                ++questions;
                EXPECT_EQ(seen.text, toQString(U"Файл \"" + h.files.path() +
                                               U"x.txt\" уже существует. Перезаписать?"))
                    << c.answer;
            } else if (seen.className == QLatin1String("vantor::RunReportDialog")) {
                for (const QString& row : seen.items) {
                    if (failureList(row)) {
                        ++failed;
                        continue;
                    }
                    ++listed;
                    EXPECT_EQ(s(row).rfind("Не могу переименовать файл \"", 0), 0u) << c.answer;
                }
            } else if (failureList(seen.text)) {
                ++failed;
            } else {
                ++kept;
                EXPECT_EQ(s(seen.text).rfind("Не могу переименовать файл \"", 0), 0u) << c.answer;
            }
        }
        EXPECT_EQ(failed, c.failed) << c.answer;
        EXPECT_EQ(questions, c.questions) << c.answer;
        EXPECT_EQ(kept, c.kept) << c.answer;
        EXPECT_EQ(listed, c.listed) << c.answer;
        EXPECT_EQ(answers.unexpected(), 0) << c.answer;
        EXPECT_TRUE(answers.done()) << c.answer;
    }
}

// "Нет для всех" at the first conflict: the kept files, and then "done", are one list at the end
// of the run, over the main window, under the summary the status line shows too. The next run
// shows its boxes one by one again until it, too, is answered for all.
TEST(WindowRun, AfterNoToAllTheRestOfTheRunIsOneListAtItsEnd) {
    RunFixture h(1);
    h.files.write("d.txt", "D");
    h.files.write("e.txt", "E");
    QTest::mouseClick(h.widget("Label13"), Qt::LeftButton); // say "Done"
    ModalAnswerer answers;
    answers.then(ModalAnswerer::pressNamed(QStringLiteral("Button4")));
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    QTest::mouseClick(h.widget("Button2"), Qt::LeftButton);

    EXPECT_EQ(h.files.names(), (Names{"b.txt", "c.txt", "d.txt", "e.txt", "x.txt"}));
    ASSERT_EQ(answers.seen().size(), 2u);
    const test::SeenDialog& list = answers.seen()[1];
    EXPECT_EQ(list.className, QLatin1String("vantor::RunReportDialog"));
    EXPECT_EQ(list.parent, h.form.get());
    const std::string summary = "Переименовано файлов: 1, оставлено: 4, не удалось: 0";
    EXPECT_EQ(s(list.text), summary);
    ASSERT_EQ(list.items.size(), 5);
    const Text folder = h.files.path();
    int row = 0;
    for (const char* name : {"b.txt", "c.txt", "d.txt", "e.txt"}) {
        EXPECT_EQ(list.items[row++],
                  toQString(U"Не могу переименовать файл \"" + fromUtf8Lossless(name) +
                            U"\" в файл \"x.txt\".\nВ папке \"" + folder +
                            U"\" файл \"x.txt\" уже существует!"));
    }
    EXPECT_EQ(s(list.items[4]), "Переименовывание успешно завершено");
    EXPECT_EQ(s(h.find<QLabel>("lblStatus")->text()), summary);
    EXPECT_EQ(answers.unexpected(), 0);

    // A rollback leaves the status line empty.
    QTest::mouseClick(h.widget("Button3"), Qt::LeftButton);
    EXPECT_EQ(h.files.names(), (Names{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
    EXPECT_TRUE(h.find<QLabel>("lblStatus")->text().isEmpty());

    // The next run: "Нет" gives its box at once, "Нет для всех" then gathers the rest.
    h.find<QLineEdit>("mask")->setText(QStringLiteral("a*, b*, c*"));
    answers.then(ModalAnswerer::pressNamed(QStringLiteral("Button2")));
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    answers.then(ModalAnswerer::pressNamed(QStringLiteral("Button4")));
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    QTest::mouseClick(h.widget("Button2"), Qt::LeftButton);
    ASSERT_EQ(answers.seen().size(), 6u);
    EXPECT_EQ(answers.seen()[3].className, QLatin1String("QMessageBox"));
    EXPECT_EQ(answers.seen()[3].parent, h.form.get());
    EXPECT_EQ(answers.seen()[4].className, QLatin1String("vantor::NameConflictDialog"));
    EXPECT_EQ(answers.seen()[5].className, QLatin1String("vantor::RunReportDialog"));
    EXPECT_EQ(answers.seen()[5].items.size(), 2); // c.txt kept, and "done"
    EXPECT_EQ(s(h.find<QLabel>("lblStatus")->text()),
              "Переименовано файлов: 1, оставлено: 2, не удалось: 0");
    EXPECT_EQ(answers.unexpected(), 0);
}

TEST(WindowRun, AnAnswerForAllHoldsForOneRunOnly) {
    RunFixture h(1);
    ModalAnswerer answers;
    answers.then(ModalAnswerer::pressNamed(QStringLiteral("Button3")));
    answers.then(ModalAnswerer::press(QStringLiteral("OK"))); // b.txt and c.txt collide
    QTest::mouseClick(h.widget("Button2"), Qt::LeftButton);
    ASSERT_EQ(h.files.names(), (Names{"b.txt", "c.txt", "x.txt"}));

    // The next run asks again: a.txt is to become x.txt, which is there (outside the masks).
    h.files.write("a.txt", "new A");
    h.find<QLineEdit>("mask")->setText(QStringLiteral("a*"));
    answers.then(ModalAnswerer::pressNamed(QStringLiteral("Button2")));
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    QTest::mouseClick(h.widget("Button2"), Qt::LeftButton);
    ASSERT_EQ(answers.seen().size(), 4u);
    EXPECT_EQ(answers.seen()[2].className, QLatin1String("vantor::NameConflictDialog"));
    EXPECT_EQ(h.files.names(), (Names{"a.txt", "b.txt", "c.txt", "x.txt"}));
    EXPECT_EQ(h.files.read("x.txt"), "A");
    EXPECT_EQ(answers.unexpected(), 0);
}

TEST(WindowRun, ASecondRunIsRefusedWhileOneIsInProgress) {
    RunFixture h(1);
    ModalAnswerer answers;
    bool barShown = false;
    bool barOverCredits = false;
    answers.then([&](QWidget* dialog) {
        // The first run waits for this answer; the window is live meanwhile.
        EXPECT_TRUE(h.form->busy());
        auto* bar = h.find<QProgressBar>("pb1");
        barShown = bar->isVisible();
        barOverCredits = bar->geometry() == h.find<QLabel>("Label15")->parentWidget()->geometry();
        QTest::keyClick(h.widget("mask"), Qt::Key_F5);
        h.form->startRun();
        h.form->rollBack();
        h.form->close(); // not while the run goes on
        dialog->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    });
    answers.then(ModalAnswerer::press(QStringLiteral("OK"))); // b.txt and c.txt collide
    QTest::mouseClick(h.widget("Button2"), Qt::LeftButton);

    EXPECT_EQ(h.form->runsStarted(), 1);
    EXPECT_FALSE(h.form->busy());
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(barOverCredits);
    EXPECT_TRUE(h.form->isVisible());
    EXPECT_EQ(h.files.names(), (Names{"b.txt", "c.txt", "x.txt"}));
    EXPECT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(answers.unexpected(), 0);
    EXPECT_FALSE(h.widget("pb1")->isVisible());
}

TEST(WindowRun, RollbackWithoutALogSaysSo) {
    WindowFixture h;
    h.open();
    ModalAnswerer answers;
    answers.then(ModalAnswerer::press(QStringLiteral("OK")));
    h.form->rollBack();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(answers.seen()[0].text, toQString(U"Файл \"" + h.data.path() +
                                                U"vantor.log\" не найден. Откат не возможен."));
    EXPECT_FALSE(h.widget("Button3")->isEnabled());
}

} // namespace
} // namespace vantor
