#pragma once
// The numbered texts of every message box, input box and editor label: 55 texts built in with
// Russian wording, any of which the language file may replace. Entry 0 is empty and unused.

#include "platform/Format.h"
#include "platform/Text.h"

#include <array>

namespace vantor {

// The messages by name; the number is the one the language file's "LangNN" keys use.
enum class Message : int {
    None = 0, // no message: an editor field without a label
    ClearFolderList = 1,
    ClearMaskList = 2,
    AddNestedFolders = 3,
    NoMasks = 4,
    NewScriptCaption = 5,
    NewScriptPrompt = 6,
    Untitled = 7,
    ScriptModified = 8,
    ChooseOperator = 9,
    TemplateLabel = 10,
    FindLabel = 11,
    ReplaceByLabel = 12,
    PromptLabel = 13,
    VariableNameLabel = 14,
    OnceLabel = 15,
    StartLabel = 16,
    EndLabel = 17,
    CounterTemplateLabel = 18,
    RenameScriptCaption = 19,
    RenameScriptPrompt = 20,
    ConfirmDeleteScript = 21,
    NumberPosition = 22,
    DeleteFromLabel = 23,
    CountLabel = 24,
    InsertTextLabel = 25,
    InsertAtLabel = 26,
    ErrorInLine = 27,
    UnknownOperator = 28,
    InputCaption = 29,
    TooManyVariables = 30,
    AboutText = 31,
    InputDefaultLabel = 32,
    OnlyV2Label = 33,
    VariableLabel = 34,
    NameTaken = 35,
    ChooseFolder = 36,
    NoFilesToRename = 37,
    TranslitTableError = 38,
    EveryWordLabel = 39,
    AutomaticModeUsage = 40,
    WrongScriptNumber = 41,
    FolderNotFound = 42,
    LogNotFound = 43,
    LogLineError = 44,
    LogFileNotFound = 45,
    RenameDone = 46,
    RegExpLabel = 47,
    RegExpByLabel = 48,
    RegExpError = 49,
    ScriptsConverted = 50,
    ScriptFileFilter = 51,
    NotAScriptFile = 52,
    ScriptsImported = 53,
    ScriptExported = 54,
    OverwriteQuestion = 55,
    FailureList = 56,
    RecoveryDone = 57,
    OtherRunHoldsJournal = 58,
    RecoveryFailures = 59,
    RunRefusedJournal = 60,
    JournalWriteFailed = 61,
    CommandLineHelp = 62,
    SettingsUnreadable = 63,
    SettingsNotText = 64,
    SettingsWithoutSections = 65,
    RunSummary = 66,
    MediaDataMissing = 67,
    FolderBusy = 68,
    JournalKept = 69,
    PreviewColumns = 70,
    PreviewFilters = 71,
    PreviewMarks = 72,
    PreviewCounts = 73,
    PreviewComputing = 74,
    PreviewOutdated = 75,
    PreviewUnseenProblems = 76,
    PreviewCaption = 77,
    PreviewFilterCaption = 78,
    HistoryRecordTruncated = 79,
    HistoryRecordCorrupt = 80,
    HistoryRecordNewer = 81,
    HistoryNotARecord = 82,
    UndoRecordWriteFailed = 83,
    NothingToUndo = 84,
    NoSuchRun = 85,
    RunAlreadyUndone = 86,
    RunUndone = 87,
    UndoLeftList = 88,
    UndoItemGone = 89,
    UndoItemReplaced = 90,
    UndoOldNameTaken = 91,
    UndoTagsChanged = 92,
    HistoryCaption = 93,
    HistoryColumns = 94,
    HistoryStates = 95,
    HistoryUndoButton = 96,
    HistoryUndoQuestion = 97,
    HistoryEmpty = 98,
    HistoryButton = 99,
    NameTooLong = 100,
    FileUnreadable = 101,
    NotRegularFile = 102,
    LinkToNothing = 103,
    ReaderFailed = 104,
    SortExifUnreadable = 105,
};

class MessageTable {
public:
    static constexpr int kCount = 55;
    // Messages of this program beyond the 55 of the language file's tradition, replaceable the
    // same way ("Lang56"...): 56 lists the files a run could not rename; 57-59 report the
    // recovery of an interrupted run; 60 and 61 refuse a run that could not be recovered; 62 is
    // the help of the command line; 63-65 name a settings file that cannot be used and why; 66
    // sums up a run from the window (renamed, kept, failed); 67 names a file whose data a media
    // operator could not read; 68 refuses a run or a rollback in a folder another run works in; 69
    // says where the journal of a run that recovery could not finish was kept; 70-78 are the main
    // window's preview of a run (its columns, its filters, the marks of its rows separated by
    // "|", its counts, the note while it is made, the question when the files changed after it,
    // the refusal of a run whose problems were not looked at, the table's name and the filter's
    // caption); 79-82 name a record of the undo history that is skipped, 83 an undo
    // record that could not be written, 84-92 report an undo; 93-99 are the window's history
    // dialog (its caption, its columns, the states of a run separated by "|", its undo button
    // and question, an empty history, and the main window's button that opens it); 100-103 say why
    // a file of a run keeps its name (its script made a name too long, it cannot be read, it is no
    // regular file, it is a link to nothing); 104 and 105 warn about a file that is still named
    // although a reader could not read it (an operator's placeholders, the sort by Exif date).
    static constexpr int kLast = 105;

    // A table already filled with the built-in texts.
    MessageTable() { FillMessageTable(); }

    // Stores the 55 built-in texts (and empties entry 0).
    void FillMessageTable();

    const Text& text(Message message) const { return textAt(static_cast<int>(message)); }
    void set(Message message, Text text) { setAt(static_cast<int>(message), std::move(text)); }

    // The message formatted with the arguments (see formatMessage).
    Text format(Message message, std::initializer_list<FormatArg> args) const {
        return formatMessage(text(message), args);
    }

    // By number, for the language file's keys: an index outside 1..kLast gives an empty text
    // and is not stored.
    const Text& textAt(int index) const;
    void setAt(int index, Text text);

    // The built-in text of message `index`.
    static TextView builtIn(int index);
    static TextView builtIn(Message message) { return builtIn(static_cast<int>(message)); }

    // "Lang01" .. "Lang99", then "Lang100" ...
    static Text key(int index);

private:
    std::array<Text, kLast + 1> m_texts;
};

} // namespace vantor
