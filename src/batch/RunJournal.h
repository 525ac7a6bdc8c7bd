#pragma once
// The journal of a run in progress, kept beside the undo log and removed when the run ends.
// Before the first rename of a folder it records, durably, every file's folder, name, temporary
// name and inode; as files get their final names it appends that, buffered (the inode tells
// where a file went if the last records are lost). A run killed at any moment can so be
// finished by RecoverInterruptedRun: files under temporary names get their old names back and
// the undo log is written for what was done.
//
// Format: one record a line, fields separated by tabs; in a field "\" is written "\\", tab
// "\t", line feed "\n" and carriage return "\r"; paths as their file-name bytes.
//   VANTOR-JOURNAL 1 <mode move|copy|folders|rollback> <undo log path>
//   FOLDER <folder> <target folder>
//   FILE <inode> <name on disk> <temporary name> <name handed to the script>   (durable)
//        the temporary name is left empty when it is the usual one, and the name handed to
//        the script when it is the name on disk
//   TEMP <inode> <temporary name>          another temporary name was taken   (durable)
//   MOVE <inode> <destination>             before a move to another file system (durable)
//   COPY <inode> <destination>             before a copy                       (durable)
//   DONE <inode> <new name> <logged new name>   the file has its new name in the target folder
//   BACK <inode> <name>                    the file has its old (or another) name in its folder
//   COPIED <inode> <destination>           the copy is complete
//   DIR <from> <to> <logged new path>      before a folder is renamed          (durable)
//   DIRECT                                 after FOLDER: its files move straight to their
//                                          new names, only a cycle through a temporary name
//   PLAN <inode> <new path> <logged new path>   where the file is to end   (durable, with FILE)
//   END                                    the run reached its normal end (written only when
//                                          its undo record could not be, for the next start)
//   ITEM <kind R|D|C|T> <inode> <from> <to>  an undo: every item it moves back, from where
//                                          it is to where it goes (a copy: from is removed; T:
//                                          the tag bytes of the file written as from put back
//                                          into to, after the moves)
//   UNDO <number>                          after the ITEMs: the run of the history the undo
//                                          undoes; the plan is whole (durable before any move)

#include "batch/PlanName.h"
#include "platform/FileSystem.h"
#include "storage/MessageTable.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantor {

struct JournalContents;

class RunJournal {
public:
    // A rollback is journalled too: its FILE records name the file in its folder as it is before
    // the rollback, and carry the path it goes back to in place of the name handed to the script.
    // An undo of a run of the history (Undo) names what it moves back before anything moves.
    enum class Mode { Move, Copy, Folders, Rollback, Undo };

    // The kinds of record, each written as its name in the first field of a line (the format
    // above), and told apart by it when the journal is read.
    enum class Record {
        Header,
        Folder,
        File,
        Temp,
        Move,
        Copy,
        Done,
        Back,
        Copied,
        Dir,
        Direct,
        Plan,
        End,
        Undo,
        Item
    };

    // The journal's file beside the undo log.
    static Text pathFor(const Text& logPath);

    RunJournal(FileSystem& fs, Text path);
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // Creates the journal (EEXIST when one is there: a run in progress or one to recover) and
    // writes its header durably.
    FsResult begin(Mode mode, const Text& logPath);

    struct FileRecord {
        std::uint64_t inode;
        Text onDisk;
        Text temp;
        Text listed;
    };
    // The files of a folder before any of them is renamed (durable).
    FsResult folder(const Text& folder, const Text& target, const std::vector<FileRecord>& files);
    // The same, a record at a time, for a folder whose files move straight to their new names:
    // FOLDER and DIRECT, then a FILE for each file and a PLAN for each that is to end elsewhere
    // or be logged, made durable together by endFolder() (written out in chunks meanwhile).
    void beginDirectFolder(const Text& folder, const Text& target);
    void file(const FileRecord& file);
    // The same for a file with the usual temporary name that was handed to the script as its
    // name on disk, with a final "." when `dotAdded`.
    void file(std::uint64_t inode, NameView onDisk, bool dotAdded);
    void planned(std::uint64_t inode, const Text& newPath, const Text& loggedPath);
    // The same with each path given as its pieces (a folder and a name).
    void planned(std::uint64_t inode, std::initializer_list<NameView> newPath,
                 std::initializer_list<NameView> loggedPath);
    // The same with each path as its folder, escaped as a field is already (appendEscaped of
    // RecordFields.h, once for all the files of the folder), and a name.
    void planned(std::uint64_t inode, std::string_view newFolder, NameView newName,
                 std::string_view loggedFolder, NameView loggedName);
    FsResult endFolder();
    FsResult tempName(std::uint64_t inode, const Text& temp);                    // durable
    FsResult moveIntent(std::uint64_t inode, const Text& destination);           // durable
    FsResult copyIntent(std::uint64_t inode, const Text& destination);           // durable
    FsResult folderIntent(const Text& from, const Text& to, const Text& logged); // durable
    // An undo: the run it undoes and every item it moves back (durable).
    struct UndoItem {
        char kind = 'R'; // R a file renamed, D a folder renamed, C a copy (removed), T tags
        std::uint64_t inode = 0;
        Text from;
        Text to;
    };
    FsResult undoPlan(int number, const std::vector<UndoItem>& items);
    // The run reached its normal end (buffered).
    void finished();
    void done(std::uint64_t inode, NameView newName, NameView loggedName);
    void back(std::uint64_t inode, NameView name);
    void copied(std::uint64_t inode, const Text& destination);

    // Flushes what is buffered (durable).
    FsResult flush();
    // Writes out what is buffered, durable only when it holds a record the recovery cannot do
    // without: a copy's COPIED (a copy without one is taken for unfinished). The DONE and BACK
    // records of moves need not be: the plan and the inodes tell where every file went.
    FsResult settle();
    // Removes the journal (after the undo log is on disk).
    void remove();

    // The records of a journal's bytes, file by file. Only complete lines count (a crash may cut
    // off the last one); records of an unknown kind, too short, or about a file the journal
    // has not listed are passed over. nullopt when the first line is not a journal header.
    static std::optional<JournalContents> read(std::string_view bytes);

private:
    void field(std::uint64_t number);
    void field(std::string_view ascii);
    void field(NameView text);
    void field(char kind) { field(std::string_view(&kind, 1)); }
    void field(std::initializer_list<NameView> pieces);
    template <typename... Fields> void add(Record kind, const Fields&... fields) {
        startRecord(kind);
        (field(fields), ...);
        endRecord();
    }
    void startRecord(Record kind);
    void endRecord();
    FsResult syncNow();
    // The buffered records appended to the file (not synced); the buffer is empty after.
    FsResult writeBuffer();

    FileSystem& m_fs;
    Text m_path;
    std::unique_ptr<AppendFile> m_file;
    std::string m_buffer;
    int m_error = 0;             // the first failed write
    bool m_copiedToSync = false; // a COPIED record is not durable yet
};

// Why a run or a rollback does not begin: another journal is there or held
// (Message::RunRefusedJournal), or the journal could not be written.
Text JournalRefusedMessage(const MessageTable& messages, const Text& journalPath, int error);
// A record that could not be made durable (Message::JournalWriteFailed with the error's text).
Text JournalWriteFailedMessage(const MessageTable& messages, const Text& journalPath, int error);

// What a journal says about one file of a folder.
struct JournalFile {
    std::uint64_t inode = 0;
    // PLAN: where it is to end, and its logged new path.
    std::optional<std::pair<Text, Text>> planned;
    Text onDisk; // its name before the run
    Text temp;   // its temporary name (the last one taken)
    Text listed; // the name handed to the script; in a rollback, the path it goes back to
    std::optional<std::pair<Text, Text>> done; // DONE: the path it got, its logged new path
    std::optional<Text> back;                  // BACK: the name it has again in its folder
    std::optional<Text> moveIntent;            // MOVE: the destination on another file system
    std::optional<Text> copyIntent;            // COPY: the destination of a copy
    bool copied = false;                       // COPIED: the copy is complete
};

struct JournalFolder {
    Text folder;
    Text target;
    bool direct = false;            // DIRECT: files move straight to their new names
    std::vector<JournalFile> files; // in the order of the FILE records
};

struct JournalFolderRename {
    Text from;
    Text to;
    Text logged;
};

struct JournalContents {
    RunJournal::Mode mode = RunJournal::Mode::Move; // an unknown mode reads as a move
    // The undo log named by the header; nullopt when the journal holds no complete line. (The
    // recovery writes the undo log where it belongs, never where a journal says.)
    std::optional<Text> logPath;
    std::vector<JournalFolder> folders;
    std::vector<JournalFolderRename> folderRenames;
    bool finished = false;     // END
    std::optional<int> undoes; // UNDO
    std::vector<RunJournal::UndoItem> undoItems;
    // Every MOVE record, whatever folder it follows: (inode, destination).
    std::vector<std::pair<std::uint64_t, Text>> moveIntents;
};

} // namespace vantor
