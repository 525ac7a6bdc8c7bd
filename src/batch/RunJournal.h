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

#include "platform/FileSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace vantor {

class RunJournal {
public:
    // A rollback is journalled too: its FILE records name the file in its folder as it is before
    // the rollback, and carry the path it goes back to in place of the name handed to the script.
    enum class Mode { Move, Copy, Folders, Rollback };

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
    FsResult tempName(std::uint64_t inode, const Text& temp);                    // durable
    FsResult moveIntent(std::uint64_t inode, const Text& destination);           // durable
    FsResult copyIntent(std::uint64_t inode, const Text& destination);           // durable
    FsResult folderIntent(const Text& from, const Text& to, const Text& logged); // durable
    void done(std::uint64_t inode, const Text& newName, const Text& loggedName);
    void back(std::uint64_t inode, const Text& name);
    void copied(std::uint64_t inode, const Text& destination);

    // Whether every write so far succeeded.
    bool healthy() const { return m_error == 0; }
    int error() const { return m_error; }

    // Flushes what is buffered (durable).
    FsResult flush();
    // Removes the journal (after the undo log is on disk).
    void remove();

    static std::string field(TextView text);
    static void appendField(std::string& out, TextView text);
    static Text unfield(std::string_view field);
    static std::vector<std::string> splitFields(std::string_view line);

private:
    void add(const std::vector<std::string>& fields);
    FsResult syncNow();

    FileSystem& m_fs;
    Text m_path;
    std::unique_ptr<AppendFile> m_file;
    std::string m_buffer;
    int m_error = 0;
};

} // namespace vantor
