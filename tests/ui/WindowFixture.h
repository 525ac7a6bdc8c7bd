#pragma once
// The main window over a data folder of its own, with the conflict dialog, as the program
// creates them.

#include "fixtures/TempFolder.h"
#include "storage/LanguageFile.h"
#include "ui/MainWindow.h"
#include "ui/NameConflictDialog.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantor::test {

// A settings file with the current script format, so that no conversion message appears, and
// the given script sections after it.
std::string settingsWith(const std::string& scripts, const std::string& main = {});

// Two scripts: "Upper" (upper-cases the name) and "Same" (names every file "x").
extern const char* const kTwoScripts;

struct WindowFixture {
    TempFolder data;
    PosixFileSystem fs;
    std::unique_ptr<LanguageFile> language;
    std::unique_ptr<MainWindow> form;
    NameConflictDialog* conflict = nullptr;

    // Writes Vantor.ini (unless empty) into the data folder.
    explicit WindowFixture(const std::string& settings = settingsWith(kTwoScripts));
    ~WindowFixture();

    // Creates the windows (the main window's creation reads the language file at `languagePath`
    // when given) and shows the main window.
    void open(std::vector<Text> arguments = {}, const std::optional<Text>& languagePath = {});
    // Closes the main window (settings written) and destroys the windows.
    void close();

    template <typename T> T* find(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QWidget* widget(const char* name) const { return find<QWidget>(name); }

    std::string settingsFile() const { return data.read("Vantor.ini"); }
};

// Waits (processing events) until `done` holds or `ms` have passed.
bool waitFor(const std::function<bool()>& done, int ms = 5000);

} // namespace vantor::test
