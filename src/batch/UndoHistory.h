#pragma once
// The undo history: a record of every run that changed anything, so that any of the last runs
// can be undone, not only the last one. It lives in the folder "history" beside the undo log
// (which keeps its own format and meaning), one file per run, each written whole under a
// temporary name and put in place by one rename:
//   history/000042.run     the record of run 42
//   history/000042.tags    the tag bytes run 42 replaced (see TagUndo.h), when it wrote tags
//   history/000042.undone  written when run 42 has been undone
//   history/pending        the header of the run in progress (its number 1, its item count 0),
//                          so that the recovery of a run cut short can write its record
//   history/pending.tags   the tag bytes the run in progress replaced so far
//
// A record is text in the line format of RecordFields.h:
//   VANTOR-HISTORY 1
//   RUN <number> <started> <mode move|copy|folders>   started: seconds since 1970, UTC
//   SCRIPT <name>
//   LINE <script line>                   one a line of the script
//   FOLDER <folder>                      one a folder of the run, ending in "/"
//   TARGET <folder>                      where the files went, when not renamed in place
//   ITEM <kind R|D|C> <inode> <old path> <new path>
//        R a file renamed or moved, D a folder renamed, C a copy made (old path: the file
//        copied, new path: the copy); the inode is the one the new path has after the run
//   END <completed|stopped> <items> <hash>
// The hash is the FNV-1a hash (16 hexadecimal digits) of every byte before the END line, so a
// record cut short or changed is told from a whole one. Records of an unknown kind before END
// are passed over.

#include "platform/FileSystem.h"
#include "storage/MessageTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct HistoryItem {
    enum class Kind : std::uint8_t { Rename, Folder, Copy };
    Kind kind = Kind::Rename;
    std::uint64_t inode = 0; // of the entry at newPath after the run
    Text oldPath;            // full paths, exactly as on disk (a folder without a final "/")
    Text newPath;
};

enum class HistoryMode : std::uint8_t { Move, Copy, Folders };

// What a record says about its run besides its items.
struct HistoryHeader {
    int number = 0;
    std::int64_t started = 0; // seconds since 1970, UTC
    HistoryMode mode = HistoryMode::Move;
    Text scriptName;
    std::vector<Text> scriptLines;
    std::vector<Text> folders; // ending in "/"
    Text target;               // empty when the files were renamed in place
};

struct HistoryRecord {
    HistoryHeader header;
    bool stopped = false; // the run was stopped, failed or cut short after some folders
    std::vector<HistoryItem> items;
};

// Why a file of the history folder is not read as a record.
enum class HistoryDefect : std::uint8_t {
    NotARecord, // it does not begin as a record does
    Truncated,  // it ends before its END line
    Corrupt,    // its END line, its hash or a record line is not what was written
    Newer,      // a later version of the format
};

// A line of the listing: a record without its items.
struct HistoryEntry {
    HistoryHeader header;
    std::size_t items = 0;
    bool stopped = false;
    bool undone = false;
    bool tags = false; // it rewrote tags, whose old bytes are kept beside it
};

// The record's bytes read: the record, or why not. Also for the fuzz target.
struct ParsedHistory {
    std::optional<HistoryRecord> record;
    HistoryDefect defect = HistoryDefect::NotARecord;
};
ParsedHistory ParseHistoryRecord(std::string_view bytes);

// The message for a file that is skipped, with its path.
Text HistoryDefectMessage(const MessageTable& messages, const Text& path, HistoryDefect defect);

// Writes one record, piece by piece as the run goes: nothing is under the record's name until
// commit() puts the whole record there.
class HistoryWriter {
public:
    HistoryWriter(FileSystem& fs, Text path, const HistoryHeader& header);
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    void add(const HistoryItem& item);
    // The same with each path as two pieces of its bytes escaped as a field's are (a folder and
    // a name), written as they are.
    struct EscapedPath {
        std::string_view folder;
        std::string_view name;
    };
    void addEscaped(HistoryItem::Kind kind, std::uint64_t inode, EscapedPath oldPath,
                    EscapedPath newPath);
    std::size_t items() const { return m_items; }
    // The END line and the rename into place (the history folder is created when missing).
    // After a failure the record is given up: nothing of it stays.
    FsResult commit(bool stopped);

private:
    void startItem(HistoryItem::Kind kind, std::uint64_t inode);
    void endItem();
    void flushPiece();

    FileSystem& m_fs;
    Text m_path;
    std::unique_ptr<AtomicFile> m_file;
    std::string m_buffer;
    std::uint64_t m_hash;
    std::size_t m_items = 0;
    FsResult m_error;
};

class UndoHistory {
public:
    static constexpr int kDefaultKeep = 100;

    // The history beside the undo log at `logPath` (its folder's "history/").
    UndoHistory(FileSystem& fs, const Text& logPath);

    const Text& folder() const { return m_folder; }
    Text recordPath(int number) const;
    Text tagsPath(int number) const;
    Text undonePath(int number) const;

    // The number the next run takes: one above every number a file of the folder has.
    int nextNumber();

    struct Listing {
        std::vector<HistoryEntry> runs; // newest first
        // The files skipped, each with why (HistoryDefectMessage).
        std::vector<std::pair<Text, HistoryDefect>> skipped;
    };
    // Reads the beginning and the END line of every record (the hash is checked by read()).
    Listing list();

    // The whole record of run `number`, checked; nullopt with the defect (NotARecord when there
    // is no such file).
    std::optional<HistoryRecord> read(int number, HistoryDefect& defect, bool& missing);
    bool isUndone(int number);
    // Whether run `number` has a whole record already (a recovery does not write it again).
    bool hasRecord(int number);

    // The header of the run in progress, written when it begins and removed once its record is
    // on disk (or it changed nothing).
    Text pendingPath() const { return m_folder + U"pending"; }
    // The tag bytes the run in progress replaced, as they are replaced (see TagUndo.h).
    Text pendingTagsPath() const { return m_folder + U"pending.tags"; }
    FsResult writePending(const HistoryHeader& header);
    std::optional<HistoryHeader> readPending();
    void removePending();

    // Marks the run undone (written atomically).
    FsResult markUndone(int number, std::int64_t when);

    // Removes the records (with their side files) of every run but the newest `keep` ones.
    void prune(int keep);

private:
    std::vector<int> numbers(std::vector<Text>* names = nullptr);
    std::optional<HistoryEntry> summary(int number, HistoryDefect& defect);

    FileSystem& m_fs;
    Text m_folder;
};

// How many runs the history keeps: "Keep" in section [History] of the settings file, when it is
// a number from 1 on; otherwise 100.
int HistoryKeepCount(FileSystem& fs, const Text& settingsPath);

// The current time as the history records it.
std::int64_t HistoryNow();

} // namespace vantor
