// The sort options dialog: the number position, the date pattern and the Exif field.

#include "DialogTestSupport.h"

#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"
#include "models/SortOptions.h"
#include "ui/OpeningEffect.h"
#include "ui/QtText.h"
#include "ui/SortOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::utf8;

std::string part(TextView sample, const TextRange& range) {
    return utf8(Text(sample.substr(range.start, range.length)));
}

TEST(SortOptionsNumber, PositionAndSelectionFromTheSample) {
    const NumberTrack track = NumberTrackForSample(U"IMG_0042.JPG");
    EXPECT_EQ(track.maximum, 12);
    EXPECT_EQ(track.position, 4);
    EXPECT_EQ(part(U"IMG_0042.JPG", NumberSelection(U"IMG_0042.JPG", 4)), "0042");
    EXPECT_EQ(part(U"IMG_0042.JPG", NumberSelection(U"IMG_0042.JPG", 6)), "42");
    EXPECT_EQ(NumberSelection(U"IMG_0042.JPG", 9).length, 0u); // beyond the number

    // The last number before the extension; the extension's own digits do not count.
    EXPECT_EQ(NumberTrackForSample(U"a12b345.mp3").position, 4);
    EXPECT_EQ(NumberTrackForSample(U"cover.jpg").position, 0);
    EXPECT_FALSE(LastDigitRun(U"cover.mp3"));
    EXPECT_EQ(LastDigitRun(U"v2.0/readme")->start, 3u); // no extension after a "/"
}

TEST(SortOptionsDate, Patterns) {
    const DatePattern iso = ParseDatePattern(U"YYYY-MM-DD");
    EXPECT_EQ(iso.year, (PatternPart{1, 4}));
    EXPECT_EQ(iso.month, (PatternPart{6, 2}));
    EXPECT_EQ(iso.day, (PatternPart{9, 2}));
    const DatePattern single = ParseDatePattern(U"D.M.YY");
    EXPECT_EQ(single.day, (PatternPart{1, 1}));
    EXPECT_EQ(single.month, (PatternPart{3, 1}));
    EXPECT_EQ(single.year, (PatternPart{5, 2}));
    EXPECT_FALSE(ParseDatePattern(U"YYYY").day);
}

TEST(SortOptionsDate, HighlightWithAndWithoutAuto) {
    const DatePattern pattern = ParseDatePattern(U"DDMMMYYYY");
    const TextView sample = U"05march2004.jpg";
    const DateHighlight autoMonth = HighlightDate(sample, pattern, true);
    EXPECT_EQ(part(sample, autoMonth.day), "05");
    EXPECT_EQ(part(sample, autoMonth.month), "march");
    EXPECT_EQ(part(sample, autoMonth.year), "2004");
    const DateHighlight fixed = HighlightDate(sample, pattern, false);
    EXPECT_EQ(part(sample, fixed.month), "mar");
    EXPECT_EQ(part(sample, fixed.year), "ch20");
    // Digits: at most two.
    const DateHighlight digits =
        HighlightDate(U"25122004x.txt", ParseDatePattern(U"DDMMYYYY"), true);
    EXPECT_EQ(part(U"25122004x.txt", digits.month), "12");
    EXPECT_EQ(part(U"25122004x.txt", digits.year), "2004");
    // A part beyond a short sample selects nothing; a missing letter too.
    const DateHighlight shortName = HighlightDate(U"0102", ParseDatePattern(U"DDMMYYYY"), false);
    EXPECT_EQ(shortName.year.length, 0u);
    EXPECT_EQ(HighlightDate(U"20040101", ParseDatePattern(U"YYYY"), true).day.length, 0u);
}

TEST(SortOptionsStore, WhatOkStores) {
    SortState state;
    ApplyNumberOptions(state, false, 4);
    EXPECT_EQ(state.SortNumst, 4);
    ApplyNumberOptions(state, true, 4);
    EXPECT_EQ(state.SortNumst, -1);

    ApplyDateOptions(state, ParseDatePattern(U"YYYY-MM-DD"), false);
    EXPECT_FALSE(state.monthText);
    EXPECT_EQ(std::tie(state.yearPos, state.yearLen, state.monthPos, state.monthLen, state.dayPos,
                       state.dayLen),
              std::make_tuple(1, 4, 6, 2, 9, 2));
    // The year stays where the pattern puts it; the sort moves it behind each name's month.
    ApplyDateOptions(state, ParseDatePattern(U"DDMMMYYYY"), true);
    EXPECT_TRUE(state.monthText);
    EXPECT_EQ(state.yearPos, 6);
    EXPECT_EQ(state.monthLen, 3);
    // Missing letters: nothing to read there, and no month to measure.
    ApplyDateOptions(state, ParseDatePattern(U"YYYY"), true);
    EXPECT_EQ(std::tie(state.dayPos, state.dayLen, state.monthPos, state.monthLen),
              std::make_tuple(0, 0, 0, 0));
    EXPECT_FALSE(state.monthText);
    EXPECT_EQ(utf8(DateSortKey(U"2004 notes.txt", state, DefaultMonthNames())), "2004:zz:zz");

    EXPECT_EQ(ExifListIndex(12), 7);
    EXPECT_EQ(ExifListIndex(-1), 0);
    ApplyExifOptions(state, 5);
    EXPECT_EQ(state.SortNumst, 5);
}

struct SortDialog : ::testing::Test {
    SortDialog() {
        folder.write("IMG_0042.JPG");
        folder.write("05march2004.jpg");
        settings.dir1 = folder.path();
    }
    template <class T> T* child(const char* name) {
        T* w = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    int row(QListWidget* list, const char* text) {
        const auto items = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        return items.isEmpty() ? -1 : list->row(items.front());
    }

    test::ApplicationReady app;
    test::TempFolder folder;
    RunSettings settings;
    MessageTable messages;
    LanguageFile language{folder.path() + U"Vantor.lng", PosixFileSystem::instance()};
    SortOptionsDialog dialog{language, messages, PosixFileSystem::instance()};
};

TEST_F(SortDialog, NumberModeOnASample) {
    SortState state;
    state.mode = 6;
    state.SortNumst = 2;
    dialog.prepare(state, settings);
    EXPECT_TRUE(dialog.panel(6)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.panel(7)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.dynamicBox()->isChecked());
    dialog.numberSamples()->setCurrentRow(row(dialog.numberSamples(), "IMG_0042.JPG"));
    EXPECT_EQ(dialog.numberSample()->text().toStdString(), "IMG_0042.JPG");
    EXPECT_EQ(dialog.positionTrack()->maximum(), 12);
    EXPECT_EQ(dialog.positionTrack()->value(), 4);
    EXPECT_EQ(dialog.numberSample()->selectedText().toStdString(), "0042");
    EXPECT_EQ(dialog.positionLabel()->text().toStdString(), "Начало цифры 4 позиция");
    dialog.store(state);
    EXPECT_EQ(state.SortNumst, 4);

    dialog.positionTrack()->setValue(6);
    EXPECT_EQ(dialog.numberSample()->selectedText().toStdString(), "42");
    EXPECT_EQ(dialog.positionLabel()->text().toStdString(), "Начало цифры 6 позиция");

    dialog.dynamicBox()->click();
    EXPECT_FALSE(dialog.positionTrack()->isEnabled());
    EXPECT_FALSE(dialog.positionLabel()->isEnabled());
    dialog.store(state);
    EXPECT_EQ(state.SortNumst, -1);

    // Dynamic already stored: the box is ticked at the next showing.
    dialog.prepare(state, settings);
    EXPECT_TRUE(dialog.dynamicBox()->isChecked());
    test::expectTidy(&dialog);
}

TEST_F(SortDialog, DateModeHighlightsThePattern) {
    SortState state;
    state.mode = 7;
    dialog.prepare(state, settings);
    dialog.dateSamples()->setCurrentRow(row(dialog.dateSamples(), "05march2004.jpg"));
    dialog.pattern()->clear();
    test::type(dialog.pattern(), QStringLiteral("ddmmmyyyy"));
    EXPECT_EQ(dialog.pattern()->text().toStdString(), "DDMMMYYYY"); // upper case only
    ASSERT_TRUE(dialog.autoBox()->isChecked());
    EXPECT_EQ(dialog.dateEdit(0)->selectedText().toStdString(), "05");
    EXPECT_EQ(dialog.dateEdit(1)->selectedText().toStdString(), "march");
    EXPECT_EQ(dialog.dateEdit(2)->selectedText().toStdString(), "2004");
    dialog.autoBox()->click();
    EXPECT_EQ(dialog.dateEdit(1)->selectedText().toStdString(), "mar");
    dialog.store(state);
    EXPECT_FALSE(state.monthText);
    EXPECT_EQ(std::tie(state.dayPos, state.monthPos, state.monthLen, state.yearPos),
              std::make_tuple(1, 3, 3, 6));
    test::expectTidy(&dialog);
}

TEST_F(SortDialog, ExifFieldAndModesWithoutOptions) {
    SortState state;
    state.mode = 8;
    state.SortNumst = 12;
    dialog.prepare(state, settings);
    EXPECT_EQ(dialog.exifList()->currentText().toStdString(), "Комментарий");
    dialog.exifList()->setCurrentIndex(4);
    dialog.store(state);
    EXPECT_EQ(state.SortNumst, 4);

    for (const std::uint8_t mode : {std::uint8_t{4}, std::uint8_t{5}}) {
        SortState plain;
        plain.mode = mode;
        plain.SortNumst = 3;
        dialog.prepare(plain, settings);
        for (int m = 6; m <= 8; ++m) {
            EXPECT_FALSE(dialog.panel(m)->isVisibleTo(&dialog));
        }
        dialog.store(plain);
        EXPECT_EQ(plain.SortNumst, 3);
    }
}

TEST_F(SortDialog, OkStoresAndClosingDoesNot) {
    SortState state;
    state.mode = 6;
    state.SortNumst = 2;
    QTimer::singleShot(0, &dialog, [&] { test::click(dialog.okButton()); });
    EXPECT_TRUE(dialog.execFor(state, settings, QRect()));
    EXPECT_EQ(state.SortNumst, 7); // the first sample, 05march2004.jpg: its last number

    state.SortNumst = 3;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.dynamicBox()->click();
        dialog.reject();
    });
    EXPECT_FALSE(dialog.execFor(state, settings, QRect()));
    EXPECT_EQ(state.SortNumst, 3);
}

TEST_F(SortDialog, NoSamplesWithoutAFolder) {
    SortState state;
    state.mode = 6;
    settings.singleFolder = false; // an empty folder list
    dialog.prepare(state, settings);
    EXPECT_EQ(dialog.numberSamples()->count(), 0);
    EXPECT_TRUE(dialog.numberSample()->text().isEmpty());
}

TEST(OpeningEffect, TwentyStepsFromTheButtonToTheWindow) {
    const QRect button(10, 20, 60, 20);     // left 10, top 20, right 69, bottom 39
    const QRect window(210, 120, 401, 301); // right 610, bottom 420
    const std::vector<QRect> frames = OpeningEffectFrames(button, window, 0, 20);
    ASSERT_EQ(frames.size(), 21u);
    EXPECT_EQ(frames.front(), button);
    // Each edge moves by a twentieth of its way, cut to whole pixels: left 200/20 = 10, top
    // 100/20 = 5, right 541/20 = 27, bottom 381/20 = 19 per step.
    EXPECT_EQ(frames[1], QRect(QPoint(20, 25), QPoint(96, 58)));
    EXPECT_EQ(frames.back(), QRect(QPoint(210, 120), QPoint(609, 419)));
    EXPECT_EQ(OpeningEffectFrames(button, window, 1, 20).size(), 20u);

    test::ensureApplication();
    // Without a real screen there is nothing to draw on: it is skipped without an error.
    EXPECT_EQ(PlayOpeningEffect(button, window, 0, 20),
              QGuiApplication::platformName() == QLatin1String("xcb"));
}

TEST(SortDialogLook, TidyInEveryLanguage) {
    test::ensureApplication();
    test::TempFolder folder;
    folder.write("IMG_0042.JPG");
    folder.write("05march2004.jpg");
    folder.write("holiday 2004-07-15.jpg");
    RunSettings settings;
    settings.dir1 = folder.path();
    std::vector<std::pair<QString, Text>> languages = {{QStringLiteral("ru"), U"/none/Vantor.lng"}};
    if (const auto english = test::englishLanguageFile()) {
        languages.emplace_back(QStringLiteral("en"), fromUtf8Lossless(english->string()));
    }
    for (const auto& [suffix, path] : languages) {
        MessageTable messages;
        const LanguageFile language(path, PosixFileSystem::instance());
        SortOptionsDialog dialog(language, messages, PosixFileSystem::instance());
        for (const std::uint8_t mode : {std::uint8_t{6}, std::uint8_t{7}, std::uint8_t{8}}) {
            SortState state;
            state.mode = mode;
            state.SortNumst = mode == 8 ? 0 : 2;
            dialog.prepare(state, settings);
            dialog.show();
            QApplication::processEvents();
            SCOPED_TRACE(suffix.toStdString() + " mode " + std::to_string(mode));
            test::expectTidy(&dialog);
            test::screenshot(&dialog, QStringLiteral("Form4-mode%1-").arg(mode) + suffix);
            dialog.hide();
        }
    }
}

} // namespace
} // namespace vantor
