#pragma once
// The script debugger: the names a run would process beside the names the script makes of them,
// stepped operator by operator without touching anything on disk.

#include "models/DebuggerSession.h"
#include "storage/LanguageFile.h"
#include "ui/QtPrompter.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vantor {

class ScriptDebugger : public QDialog {
    Q_OBJECT

public:
    // `settings` gives what the main window's controls hold now (folders, masks, folder-rename
    // mode); it is asked at every showing and at "Сброс". The script and the sort state are the
    // session's.
    ScriptDebugger(Session& session, Prompter& prompter, FileSystem& fs, Text dataFolder,
                   SortContext sort, std::function<RunSettings()> settings,
                   const LanguageFile& language, QWidget* parent = nullptr);
    // The same with the debugger's own prompter, whose boxes open over the debugger (which
    // stays on top of the other windows).
    ScriptDebugger(Session& session, FileSystem& fs, Text dataFolder, SortContext sort,
                   std::function<RunSettings()> settings, const LanguageFile& language,
                   QWidget* parent = nullptr);

    // Shows the window without blocking, after the opening effect from `from` (screen
    // coordinates; an empty rectangle plays none), and prepares the lists.
    void showFor(const QRect& from);

    // Prepares the lists again and resets variables and counters ("Сброс").
    void reset();

    DebuggerSession& debugger() { return m_debugger; }
    // The prompter of the second constructor (unused with the first).
    QtPrompter& ownPrompter() { return m_ownPrompter; }
    QListWidget* sourceList() const { return m_sources; }
    QListWidget* resultList() const { return m_results; }
    QLabel* commandLabel() const { return m_command; }
    QToolButton* stepButton(int number) const { return m_steps[number - 1]; } // sb1..sb5

signals:
    // Preparing normalised the main window's folder edits (file mode): show these texts.
    void foldersNormalised(const QString& dir1, const QString& dir2);
    // There was no mask: the mask text is to become "*.*".
    void masksReset();
    // Select this line of the main window's script list (the current command, or the line that
    // did not compile).
    void commandLineSelected(int line);

private:
    // `prompter` null: the debugger's own prompter (the object must exist before its member can
    // be named, so the public constructors pass a pointer here).
    ScriptDebugger(Session& session, Prompter* prompter, FileSystem& fs, Text dataFolder,
                   SortContext sort, std::function<RunSettings()> settings,
                   const LanguageFile& language, QWidget* parent);

    void step(void (DebuggerSession::*action)());
    void refresh();
    void rowSelected(int row);

    QtPrompter m_ownPrompter{this};
    DebuggerSession m_debugger;
    std::function<RunSettings()> m_settings;
    QListWidget* m_sources;
    QLabel* m_arrow;
    QListWidget* m_results;
    QLabel* m_command;
    QToolButton* m_steps[5];
    QPushButton* m_okButton;
    QPushButton* m_resetButton;
};

} // namespace vantor
