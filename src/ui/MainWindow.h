#pragma once
// The main window: the folders, masks and sort order on the left, the script selector and the
// script's operator list on the right, the run controls at the bottom right. What it decides
// lives in its model; the window shows the model and the session and calls them, or the core,
// for every action.

#include "batch/BatchRun.h"
#include "batch/Session.h"
#include "models/MainWindowModel.h"
#include "platform/DataFolder.h"
#include "storage/LanguageFile.h"
#include "storage/ScriptStore.h"
#include "ui/ProgressBarSink.h"
#include "ui/QtPrompter.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class QCheckBox;
class QComboBox;
class QMimeData;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTimer;
class QToolButton;

namespace vantor {

class RunTally;
class ClickLabel;
class DragListBox;
class FolderEdit;
class OperatorEditor;
class SortOptionsDialog;
class ScriptDebugger;
class NameConflictDialog;
class HistoryDialog;
class PreviewMaker;
class PreviewPanel;
class RunPreview;
struct PreviewInputs;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // `arguments` are the command line's arguments ("/?" shows the usage; one other argument is
    // the folder to open). Creating the window starts the program up (the language, an
    // interrupted run finished, the script list); [Main] is read when it is first shown. Every
    // run, rollback, folder dialog and settings file goes through `fs`.
    MainWindow(FileSystem& fs, DataFolder folders, std::vector<Text> arguments,
               const LanguageFile& language, QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return m_session; }
    QtPrompter& prompter() { return m_prompter; }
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
    bool busy() const { return m_model.busy(); }
    // Runs started from the window so far.
    int runsStarted() const { return m_model.runsStarted(); }

    // The preview below the controls, and whether what it shows is the run the controls
    // describe now (made from their values, nothing newer being made).
    PreviewPanel* previewPanel() const { return m_previewPanel; }
    bool previewCurrent() const;
    // The history dialog while it is open.
    HistoryDialog* historyDialog() const;
    QPushButton* historyButton() const { return m_historyButton; }

public slots:
    // "GO !", F5, Ctrl+F9: one run. While the preview is current and stands for the run, the run
    // carries out its plan, after checking that the files are still as it found them; a preview
    // with problems not looked at yet refuses the run once and shows them. Otherwise (no preview
    // yet, an input box in the script, folder-rename mode) the run plans anew and asks.
    void startRun();
    void rollBack(); // "Откат"
    // The runs of the undo history in a dialog over the window, any of them undone from there.
    void openHistory();

    // Where the folders come from, into a target folder or not, and folder-rename mode.
    void chooseSingleFolder();
    void chooseFolderList();
    void switchTargetFolder();
    void switchFolderRenaming();
    void selectSortMode(int index);

    // The folder list.
    void addFolder(); // with its nested folders, when the user wants them
    void deleteSelectedFolder();
    void moveFolderUp();
    void moveFolderDown();
    void clearFolderList(); // asks first

    // The script library.
    void selectScript(int index);
    void newScript();  // imports with Shift
    void saveScript(); // exports with Shift
    void deleteScript();
    void renameScript();

    // The script's operator list.
    void deleteSelectedOperator();
    void moveOperatorUp();
    void moveOperatorDown();
    void clearOperatorList(); // asks first
    // The operator editor for a new line (without blocking), or modally for line `row`.
    void openOperatorEditor();
    void editOperatorAt(int row);

    void openSortOptions();
    void openDebugger();
    void showAbout();

    // Enables the controls as the model decides, after the model took the lists as their
    // controls show them.
    void refreshButtons();

    // Folders and files dropped on the window (see MainWindowModel::dropPaths).
    void dropFolders(const std::vector<Text>& paths);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The controls in the order of their creation, which is the tab order, and their layout.
    void buildControls();
    void createFolderControls();
    void createMaskAndSortControls();
    void layOutFolderPanel();
    void createScriptControls();
    void layOutScriptPanel();
    void createRunControls();
    void layOutRunPanel();
    QLayout* createCreditStrip();
    void arrangePanels(QLayout* creditStrip);
    void connectCaptionLabels();
    void connectControls();

    void startUp();
    void nameControls();
    void readSettings();
    void writeSettings();
    // The size of a first start: what the controls need, and wide enough for the operator list
    // to show a line of typical length whole, within the screen.
    QSize defaultSize();
    // The window where it was; centred when that is on no screen now.
    void placeWindow(const WindowGeometry& geometry);
    WindowGeometry windowGeometry() const;

    // A drag or a drop of local files or folders (on the window or any of its controls) is the
    // window's: true when it was taken.
    bool takeDrop(QEvent* event);
    static std::vector<Text> localPaths(const QMimeData* data);

    // The folder source, the target and folder-rename mode as the model has them.
    void showChoices();
    // The lists are also edited in their controls (a click selects, a drag reorders): the model
    // takes them as they are shown before it decides.
    void takeLists();
    // A change of one list by the model, then shown.
    void changeFolderList(const std::function<void()>& change);
    void changeOperatorList(const std::function<void()>& change);
    // A drag reordered the operator list.
    void operatorsReordered();

    // The selector and the operator list from the session.
    void showScripts();
    void showScriptLines();
    // A script store command; an error of the settings file is shown, and the window shows
    // the session as the command left it.
    void storeCommand(const std::function<void()>& command);

    void browseFolder(FolderEdit* edit);
    void cleanFolderEdit(FolderEdit* edit);
    void enterExportState();
    void leaveExportState();

    RunEnvironment runEnvironment();
    void showRunOutcome(const RunOutcome& outcome);
    // The status line after a run, and the messages the run gathered in one list.
    void reportRun(const RunOutcome& outcome, const QString& summary,
                   const std::vector<GatheredMessage>& gathered);
    void showError(const Text& text);

    // The preview: made a moment after the last change, on its own thread.
    void createPreview();
    void schedulePreview();
    void makePreview();
    void previewMade(const std::shared_ptr<const RunPreview>& preview);
    PreviewInputs previewInputs() const;
    // The shown preview, when the run may carry out its plan.
    std::shared_ptr<const RunPreview> previewToCarryOut() const;
    void carryOutPreview(const std::shared_ptr<const RunPreview>& preview);
    // Refuses the run when the preview has problems not looked at: they are shown, with why.
    bool refuseUnseenProblems(const RunPreview& preview);
    void markProblemsSeen(const RunPreview& preview);
    std::size_t unseenProblems(const RunPreview& preview) const;
    void runAnew();
    void afterRun(const std::optional<RunOutcome>& outcome, const RunTally& tally);

    FileSystem& m_fs;
    DataFolder m_folders;
    std::vector<Text> m_arguments;
    const LanguageFile& m_language;
    Session m_session;
    QtPrompter m_prompter;
    MainWindowModel m_model;
    std::unique_ptr<ScriptStore> m_store;
    std::unique_ptr<ProgressBarSink> m_progress;
    OperatorEditor* m_editor = nullptr;
    SortOptionsDialog* m_sortOptions = nullptr;
    ScriptDebugger* m_debugger = nullptr;
    bool m_shown = false;
    // A settings file that cannot be used is named once at start-up and then left as it is:
    // the window neither reads, converts nor writes its settings of its own accord.
    bool m_settingsUsable = true;

    // Left: where and what to rename.
    QGroupBox* m_mainSettingsPanel = nullptr;
    ClickLabel* m_whereLabel = nullptr; // "Где переименовываем:"
    QRadioButton* m_singleFolderChoice = nullptr;
    ClickLabel* m_singleFolderLabel = nullptr;
    FolderEdit* m_singleFolderEdit = nullptr;
    QRadioButton* m_folderListChoice = nullptr;
    ClickLabel* m_folderListLabel = nullptr;
    DragListBox* m_folderList = nullptr;
    QToolButton* m_addFolderButton = nullptr;
    QToolButton* m_deleteFolderButton = nullptr;
    QToolButton* m_folderUpButton = nullptr;
    QToolButton* m_folderDownButton = nullptr;
    QToolButton* m_clearFoldersButton = nullptr;
    QCheckBox* m_intoTargetBox = nullptr;
    ClickLabel* m_intoTargetLabel = nullptr;
    FolderEdit* m_targetFolderEdit = nullptr;
    QCheckBox* m_renameFoldersBox = nullptr;
    ClickLabel* m_renameFoldersLabel = nullptr;
    ClickLabel* m_masksLabel = nullptr;
    QLineEdit* m_masksEdit = nullptr;
    ClickLabel* m_sortLabel = nullptr;
    QComboBox* m_sortSelector = nullptr;
    QPushButton* m_sortOptionsButton = nullptr;

    // Right: the script.
    QGroupBox* m_scriptPanel = nullptr;
    ClickLabel* m_scriptLabel = nullptr;
    QComboBox* m_scriptSelector = nullptr;
    QToolButton* m_newScriptButton = nullptr;
    QToolButton* m_deleteScriptButton = nullptr;
    QToolButton* m_renameScriptButton = nullptr;
    QToolButton* m_saveScriptButton = nullptr;
    ClickLabel* m_operatorListLabel = nullptr;
    DragListBox* m_operatorList = nullptr;
    QToolButton* m_addOperatorButton = nullptr;
    QToolButton* m_deleteOperatorButton = nullptr;
    QToolButton* m_operatorUpButton = nullptr;
    QToolButton* m_operatorDownButton = nullptr;
    QToolButton* m_clearOperatorsButton = nullptr;
    QToolButton* m_debugScriptButton = nullptr;

    // Bottom right: how to treat the files, and the run.
    QWidget* m_runPanel = nullptr;
    ClickLabel* m_filesLabel = nullptr; // "Файлы:"
    QRadioButton* m_moveFilesChoice = nullptr;
    ClickLabel* m_moveFilesLabel = nullptr;
    QRadioButton* m_copyFilesChoice = nullptr;
    ClickLabel* m_copyFilesLabel = nullptr;
    QCheckBox* m_reportDoneBox = nullptr;
    ClickLabel* m_reportDoneLabel = nullptr;
    ClickLabel* m_aboutLink = nullptr; // "О программе"
    QPushButton* m_runButton = nullptr;
    QPushButton* m_rollBackButton = nullptr;
    QPushButton* m_historyButton = nullptr; // its caption is a message
    QPointer<QWidget> m_historyDialog;      // a HistoryDialog
    // What the last run did, in the credits strip.
    QLabel* m_statusLine = nullptr;
    // Over the credits strip while a run or a rollback goes on.
    QProgressBar* m_progressBar = nullptr;

    // Below the controls: the preview.
    QSplitter* m_splitter = nullptr;
    PreviewPanel* m_previewPanel = nullptr;
    PreviewMaker* m_previewMaker = nullptr;
    QTimer* m_previewTimer = nullptr;
    // The folders changed (a run, a rollback): the preview is made again even for the same
    // controls.
    bool m_previewOutdated = true;
    // GO found the files changed since the preview: the new one is shown, then asked about.
    bool m_askWhenPreviewed = false;
    Text m_changedSincePreview;
    // The problem rows the user was shown (the hashes of RunPreview::problemKey).
    std::unordered_set<std::size_t> m_seenProblems;
};

} // namespace vantor
