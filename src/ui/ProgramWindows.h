#pragma once
// The program's windows over one data folder, made as the program starts: the language chosen,
// Qt's own texts in it, and the windows in their order (the main window first; the operator
// editor with its help window, the sort options and the debugger after it; the name-conflict
// dialog last).

#include "platform/DataFolder.h"
#include "platform/FileSystem.h"
#include "storage/LanguageFile.h"

#include <QTranslator>

#include <memory>
#include <optional>
#include <vector>

namespace vantor {

class MainWindow;
class OperatorEditor;
class ScriptDebugger;

class ProgramWindows {
public:
    // Makes the data and state folders, puts the shipped sample scripts into a data folder that
    // has no Vantor.ini (so a first start opens with scripts to choose from), reads the language
    // file of the locale, loads Qt's translation for the Russian interface, and creates the
    // windows (the main window's creation starts the program up). Nothing is shown yet.
    ProgramWindows(FileSystem& fs, const DataFolder& folders, std::vector<Text> arguments);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    MainWindow& mainWindow() { return *m_main; }
    OperatorEditor& editor() { return *m_editor; }
    ScriptDebugger& debugger() { return *m_debugger; }
    // Qt's texts are translated (the Russian interface, with Qt's translation on the system).
    bool qtTranslated() const { return m_qtTranslation != nullptr; }

private:
    std::optional<Text> m_languagePath;
    std::unique_ptr<LanguageFile> m_language;
    std::unique_ptr<QTranslator> m_qtTranslation;
    std::unique_ptr<MainWindow> m_main;
    OperatorEditor* m_editor = nullptr;
    ScriptDebugger* m_debugger = nullptr;
};

} // namespace vantor
