#pragma once
// What the tests of the operator editor, the help window, the sort options dialog and the
// debugger share: the application object, the repository's data folder, a check that a window
// is tidy (no text cut off, no two controls over each other) and, when VANTOR_SCREENSHOTS names
// a folder, a picture of the window in it.

#include "storage/LanguageFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace vantor::test {

// The application the windows need; made on the offscreen platform unless the test's main made
// one already (or the screenshot script asked for a real screen).
inline void ensureApplication() {
    if (QApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's platform objects do not survive being torn down among the statics at
    // exit.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// Put first among a fixture's members, so the application exists before any window member.
struct ApplicationReady {
    ApplicationReady() { ensureApplication(); }
};

// The repository's data folder (with the shipped help file and language files).
inline std::filesystem::path repositoryData() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

// The shipped English language file, when the repository has one.
inline std::optional<std::filesystem::path> englishLanguageFile() {
    const auto path = repositoryData() / "lang" / "English.lng";
    if (std::filesystem::exists(path)) {
        return path;
    }
    return std::nullopt;
}

inline std::string describe(const QWidget* w) {
    return (w->metaObject()->className() + QStringLiteral(" ") + w->objectName() +
            QStringLiteral(" '") +
            (qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text()
             : qobject_cast<const QAbstractButton*>(w)
                 ? qobject_cast<const QAbstractButton*>(w)->text()
                 : QString()) +
            QStringLiteral("'"))
        .toStdString();
}

// A left click in the middle of a control, as the mouse makes it.
inline void click(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Keys typed into a control, one character at a time.
inline void type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

inline void pressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Every visible text control of the window is large enough for its text, and no two visible
// controls with the same parent overlap.
inline void expectTidy(QWidget* window) {
    window->ensurePolished();
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (!w->isVisibleTo(window) || w->objectName().isEmpty()) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << describe(w) << " is cut at the bottom";
            } else {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << describe(w) << " is cut at the right";
            }
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->sizeHint().width())
                << describe(w) << " is cut at the right";
        }
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->title()))
                << describe(w) << " has its title cut";
        }
    }
    for (QWidget* a : children) {
        if (!a->isVisibleTo(window) || a->objectName().isEmpty() || !a->geometry().isValid()) {
            continue;
        }
        for (QWidget* b : children) {
            if (a >= b || b->parentWidget() != a->parentWidget() || !b->isVisibleTo(window) ||
                b->objectName().isEmpty() || !b->geometry().isValid() ||
                b->geometry().bottom() < 0 || a->geometry().bottom() < 0) {
                continue;
            }
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << describe(a) << " overlaps " << describe(b);
        }
    }
}

// Saves a picture of the window as <VANTOR_SCREENSHOTS>/<name>.png when that variable is set.
inline void screenshot(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOTS");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace vantor::test
