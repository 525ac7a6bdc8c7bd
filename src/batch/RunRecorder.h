#pragma once
// The undo history's record of one run, gathered as the run goes: every file that got a new
// name (with its inode after the run), every copy made, every folder renamed. The run writes it
// at its end, and so does the recovery of a run cut short, from the run's journal.

#include "batch/BatchRun.h"
#include "batch/RunJournal.h"
#include "batch/TagUndo.h"
#include "batch/UndoHistory.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantor {

struct FolderPlan;

// The items of a record as the run makes them, held as the bytes the record has of their paths,
// escaped as its fields are: each path as its folder, kept once for all the items in it, and its
// name. A run of many files holds a few dozen bytes a file until the record is written, and
// writing it copies those bytes.
class RecordedItems {
public:
    // Full paths, exactly as on disk.
    void add(HistoryItem::Kind kind, std::uint64_t inode, TextView oldPath, TextView newPath);
    // The same with each path as a folder and a name in it.
    void add(HistoryItem::Kind kind, std::uint64_t inode, TextView oldFolder, NameView oldName,
             TextView newFolder, NameView newName);
    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    // Every item to `writer`, in the order they were added.
    void writeTo(HistoryWriter& writer) const;

private:
    // Each item in a block: this head, then the bytes of the two names.
    struct Head {
        std::uint64_t inode;
        std::uint32_t oldFolder;
        std::uint32_t newFolder;
        std::uint16_t oldName;
        std::uint16_t newName;
        HistoryItem::Kind kind;
    };
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    static constexpr std::size_t kLongestName = 0xFFFF; // what a head can say

    // `path`'s escaped bytes split into its folder's number and the bytes of its name.
    std::pair<std::uint32_t, std::string_view> split(std::string_view path);
    // The number of the folder whose escaped bytes these are.
    std::uint32_t folderNumber(std::string_view escaped);
    // The number of a folder given as its text (the last two asked for are remembered).
    std::uint32_t folderNumber(TextView folder);
    void append(HistoryItem::Kind kind, std::uint64_t inode, std::uint32_t oldFolder,
                std::string_view oldName, std::uint32_t newFolder, std::string_view newName);

    std::vector<std::string> m_blocks;
    std::unordered_map<std::string, std::uint32_t> m_folderNumbers;
    std::vector<const std::string*> m_folders; // by number: the keys of m_folderNumbers
    std::uint32_t m_lastFolder = 0;
    struct KnownFolder {
        Text text;
        std::uint32_t number = 0;
    };
    KnownFolder m_known[2]; // the last folders asked for by their texts, the latest first
    std::size_t m_knownCount = 0;
    std::string m_oldBytes;
    std::string m_newBytes;
    std::size_t m_count = 0;
};

class RunRecorder {
public:
    // The record of a new run of the history beside the undo log.
    RunRecorder(FileSystem& fs, const Text& logPath, HistoryHeader header);

    const HistoryHeader& header() const { return m_header; }
    // The header noted in the history for the recovery of a run cut short (once); a run that
    // cannot note it moves nothing.
    FsResult begin();
    Text pendingPath() const { return UndoHistory(m_fs, m_logPath).pendingPath(); }

    // The events of a folder's execution, told on to `next`: what changed is recorded.
    // `crossDevice`: files moved into the target changed their inodes.
    std::function<void(const RunEvent&)>
    folderEvents(const FolderPlan& plan, bool crossDevice,
                 const std::function<void(const RunEvent&)>& next);
    // A folder the run renamed (full paths, without final "/").
    void folderRenamed(const Text& from, const Text& to);
    void add(const HistoryItem& item) {
        m_items.add(item.kind, item.inode, item.oldPath, item.newPath);
    }

    // Before a tag writer writes into the file at `path` (a full path): its tag regions are
    // kept durably; false when they cannot be (the file is then not written).
    bool beforeTagWrite(const Text& path);
    // After it wrote: what the write left.
    void afterTagWrite(const Text& path);

    bool changed() const { return !m_items.empty() || !m_tags.empty(); }

    // Writes the record durably under the next free number and prunes the history to `keep`
    // runs; nothing when nothing changed. The error of the write, if any.
    FsResult commit(bool stopped, int keep);
    // The path the record was written to or would have been.
    Text recordPath() const;

private:
    FileSystem& m_fs;
    Text m_logPath;
    HistoryHeader m_header;
    RecordedItems m_items;
    std::vector<TagChange> m_tags;
    std::optional<TagChange> m_tagging; // the write under way
    std::unordered_set<Text> m_tagged;  // the paths whose tags were written
    std::unique_ptr<AppendFile> m_pendingTags;
    bool m_begun = false;
};

// Writes a whole record of `header` with `items` (and the tag bytes of `tags` beside it) into
// the history beside the undo log (under the header's number), prunes the history to `keep`
// runs (0: not at all), and removes what was noted of the run in progress.
FsResult WriteHistoryRecord(FileSystem& fs, const Text& logPath, const HistoryHeader& header,
                            const std::vector<HistoryItem>& items,
                            const std::vector<TagChange>& tags, bool stopped, int keep);
// The same with the items the run recorded.
FsResult WriteHistoryRecord(FileSystem& fs, const Text& logPath, const HistoryHeader& header,
                            const RecordedItems& items, const std::vector<TagChange>& tags,
                            bool stopped, int keep);

} // namespace vantor
