#pragma once
// The main window: the folders, masks and sort order on the left, the script selector and the
// script's operator list on the right, the run controls at the bottom right. It shows and edits
// the session and calls the core for every action.

#include "batch/BatchRun.h"
#include "batch/Session.h"
#include "platform/DataFolder.h"
#include "storage/LanguageFile.h"
#include "storage/ScriptStore.h"
#include "ui/ProgressBarSink.h"
#include "ui/QtPrompter.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace vantor {

class ClickLabel;
class DragListBox;
class FolderEdit;
class OperatorEditor;
class SortOptionsDialog;
class ScriptDebugger;
class NameConflictDialog;

// An operator line cut into the parts the operator editor is opened with.
struct OperatorLineParts {
    Text keyword; // columns 1-11, trimmed, lower case
    Text target;  // columns 13-16, trimmed, lower case
    Text params;  // column 20 to the end
};
OperatorLineParts splitOperatorLine(TextView line);

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // `arguments` are the command line's arguments ("/?" shows the usage; one other argument is
    // the folder to open). The window is created (FormCreate) at once and reads [Main] when it
    // is first shown.
    MainWindow(DataFolder folders, std::vector<Text> arguments, const LanguageFile& language,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return m_session; }
    QtPrompter& prompter() { return m_prompter; }
    ScriptStore& store() { return *m_store; }
    const DataFolder& folders() const { return m_folders; }
    void setConflictDialog(NameConflictDialog* dialog) { m_prompter.setConflictDialog(dialog); }
    // The other windows, created after this one.
    void setEditor(OperatorEditor* editor);
    void setSortOptions(SortOptionsDialog* sortOptions) { m_sortOptions = sortOptions; }
    void setDebugger(ScriptDebugger* debugger);

    // What a run would read from the controls now.
    RunSettings runSettings() const;

    // The credit labels, which the language file leaves alone.
    static QSet<QString> creditLabels();

    // A run or a rollback is in progress (a second one is refused meanwhile).
    bool busy() const { return m_busy; }
    // Runs started from the window so far.
    int runsStarted() const { return m_runsStarted; }

public slots:
    void RunBatch();    // "GO !", F5, Ctrl+F9: one run
    void RollBackRun(); // "Откат": the rollback

    void rb1Click();
    void rb2Click();
    void cb1Click();
    void cb2Click();
    void SelectSortMode(int index);
    void cbox1Change(int index);

    void SpeedButton7Click();  // add folder
    void SpeedButton8Click();  // delete folder
    void SpeedButton9Click();  // folder up
    void SpeedButton10Click(); // folder down
    void SpeedButton11Click(); // clear folders
    void SpeedButton5Click();  // new script (import with Shift)
    void SpeedButton6Click();  // save script (export with Shift)
    void SpeedButton13Click(); // delete script
    void SpeedButton14Click(); // rename script
    void SpeedButton2Click();  // delete operator
    void SpeedButton3Click();  // operator up
    void SpeedButton4Click();  // operator down
    void SpeedButton12Click(); // clear operators
    void lb2DblClick(int row);
    void aboutClick();

    // The operator editor (a new line, or line `index` edited modally), the sort options
    // dialog and the debugger.
    void showOperatorEditor();
    void editOperatorLine(const vantor::OperatorLineParts& parts, int index);
    void showSortOptions();
    void showDebugger();

    // The enabling rule of the list buttons.
    void refreshButtons();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void FormCreate();
    void FormShow();
    void FormClose();

    // The folder source and the folder-rename mode as the controls say.
    void applySourceEnabling();
    void applyFolderMode();
    void applyTargetEnabling();

    // The selector and the operator list from the session.
    void showScripts();
    void showScriptLines();
    void showModified();
    // The operator list was changed here: the session follows and the script is modified.
    void operatorLinesChanged();
    // A script store command; an error of the settings file is shown, and the window shows
    // the session as the command left it.
    void storeCommand(const std::function<void()>& command);

    void browseFolder(FolderEdit* edit);
    void cleanFolderEdit(FolderEdit* edit);
    void enterExportState();
    void leaveExportState();

    void moveItem(DragListBox* list, int delta);
    void deleteSelected(DragListBox* list);

    void showError(const Text& text);
    void showFailures(const std::vector<RunFailure>& failures);

    DataFolder m_folders;
    std::vector<Text> m_arguments;
    const LanguageFile& m_language;
    Session m_session;
    QtPrompter m_prompter;
    std::unique_ptr<ScriptStore> m_store;
    std::unique_ptr<ProgressBarSink> m_progress;
    OperatorEditor* m_editor = nullptr;
    SortOptionsDialog* m_sortOptions = nullptr;
    ScriptDebugger* m_debugger = nullptr;
    Text m_lastChosenFolder;
    bool m_shown = false;
    bool m_busy = false;
    int m_runsStarted = 0;
    bool m_exportState = false;
    bool m_saveBeforeExportState = false;

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* rb1 = nullptr;
    QRadioButton* rb2 = nullptr;
    FolderEdit* dir1 = nullptr;
    DragListBox* lb1 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QToolButton* SpeedButton11 = nullptr;
    QCheckBox* cb1 = nullptr;
    FolderEdit* dir2 = nullptr;
    QCheckBox* cb2 = nullptr;
    QLineEdit* mask = nullptr;
    QComboBox* sortb = nullptr;
    QPushButton* Button1 = nullptr;

    QGroupBox* GroupBox2 = nullptr;
    QComboBox* cbox1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton13 = nullptr;
    QToolButton* SpeedButton14 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    DragListBox* lb2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton12 = nullptr;
    QToolButton* SpeedButton15 = nullptr;

    QRadioButton* frb1 = nullptr;
    QRadioButton* frb2 = nullptr;
    QCheckBox* cb3 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QProgressBar* pb1 = nullptr;

    ClickLabel* labelSingle = nullptr; // "Одна папка:"
    ClickLabel* labelTarget = nullptr; // "Куда переименовываем"
    ClickLabel* labelMasks = nullptr;  // "Маски:"
    ClickLabel* labelSort = nullptr;   // "Сортировка:"
};

} // namespace vantor
