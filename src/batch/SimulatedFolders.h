#pragma once
// The folders of a run as the run will find them, while it is only being planned. Moves, copies
// and removals change the simulation alone, with the answers the real calls would give (a move
// never replaces unless asked, EEXIST, ENOENT, EISDIR, a name too long); questions about names
// are answered from it without touching the disk; reading or writing a file goes to where its
// bytes really are. Folders not simulated are the real file system's.

#include "batch/NameTable.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vantor {

class SimulatedFolders : public FileSystem {
public:
    static constexpr std::uint32_t kNoOrigin = ~std::uint32_t{0};
    static constexpr std::uint32_t kNoHandle = ~std::uint32_t{0};

    // What stands under a name.
    struct Entry {
        enum class Kind : std::uint8_t {
            Other,   // a file or folder that the folder being planned does not rename
            RunFile, // a file of the folder being planned
            Copy,    // a copy of one, made by the run
        };
        std::uint64_t inode = 0;
        std::uint32_t file = 0; // RunFile, Copy: the file's index in the folder being planned
        std::uint32_t copy = 0; // Copy: the number of the copy (0, 1, ... since copiesMade = 0)
        // Where an Other entry's bytes are, when not under its name here (an index of origins).
        std::uint32_t origin = kNoOrigin;
        Kind kind = Kind::Other;
        bool isFolder = false;

        static Entry other(bool isFolder, std::uint64_t inode) {
            Entry entry;
            entry.isFolder = isFolder;
            entry.inode = inode;
            return entry;
        }
    };

    using Entries = NameTable<Entry>;

    explicit SimulatedFolders(FileSystem& real) : m_real(real) {}

    // The folder (ending in "/") holds exactly these entries from now on.
    void setFolder(const Text& folder, Entries entries);
    // The folder is simulated from now on; its real listing is taken the first time it is used.
    void simulate(const Text& folder);
    bool simulated(const Text& folder) const { return m_folders.count(folder) != 0; }
    // Forgets every simulated folder, or one.
    void clear() {
        m_last = nullptr;
        m_folders.clear();
    }
    void forget(const Text& folder) {
        m_last = nullptr;
        m_folders.erase(folder);
    }

    // What stands at a path of a simulated folder; nullopt when nothing does (or the folder is
    // not simulated).
    std::optional<Entry> entryAt(const Text& path);
    // Where the bytes of what stands at `path` are: `path` itself outside the simulation and
    // for an entry under its own name; nullopt when nothing stands there.
    std::optional<Text> realPathAt(const Text& path) { return mapped(path); }
    // What stands at `path` is no longer there (a folder merged into another).
    void drop(const Text& path);
    // The entry at `path` becomes a file of the folder being planned.
    void makeRunFile(const Text& path, std::uint32_t file);
    // The same for the entry of `folder` whose handle in the entries given to setFolder is
    // `handle` (found without a lookup).
    void makeRunFile(const Text& folder, std::uint32_t handle, std::uint32_t file);
    // Makes the entry at `path` an Other one whose bytes are at `realPath` (empty: under its
    // name), once the file planned there no longer belongs to the folder being planned.
    void settle(const Text& path, const Text& realPath);

    // A count that grows whenever a name of the folder becomes free (temporary names of the run
    // aside), and starts anew, higher than ever before, when the folder is simulated anew.
    std::uint64_t freedCount(TextView folder) const;

    // Set by the planner: where the bytes of a file of the folder being planned are.
    std::function<Text(std::uint32_t file)> realPathOfFile;
    // Told when a move or a copy puts an entry under a name (`folder` ends in "/").
    std::function<void(const Entry& entry, TextView folder, TextView name)> relocated;
    // Told when a move that replaces or a removal destroys an entry.
    std::function<void(const Entry& entry, const Text& path)> destroyed;
    // Told when writing into a file of the run gave it a new inode (a tag rebuilt).
    std::function<void(std::uint32_t file, std::uint64_t inode)> inodeChanged;
    // Writing into files refused (EROFS), as nothing may change in a preview.
    bool readOnly = false;
    // The copies made so far (the next copy's number).
    std::uint32_t copiesMade = 0;

    // What stands at a path, found by one lookup: isFile(path) and exists(path) at once.
    enum class Presence : std::uint8_t { None, File, Other };
    Presence presence(const Text& path);

    std::optional<FileInfo> stat(const Text& path) override;
    bool isFile(const Text& path) override;
    bool isFolder(const Text& path) override;
    bool exists(const Text& path) override;
    std::vector<DirEntry> list(const Text& folder, bool details,
                               FsResult* result = nullptr) override;
    FsResult move(const Text& from, const Text& to, MoveOptions options = {}) override;
    // Every file of the folder being planned that stands in `folder` (ending in "/") moves to
    // its temporary name (the temporary prefix and its name) at once, with what moving them one
    // after another would tell and leave, when none of those moves could fail or find its name
    // taken: the folder holds `count` such files and no name with the prefix, and every name
    // made fits. False, and nothing moves, otherwise.
    bool moveRunFilesToTemporaryNames(const Text& folder, std::size_t count);
    // move(from, to, options) where `from` is the temporary name that
    // moveRunFilesToTemporaryNames gave the file `file` of the folder being planned, whose
    // entry in `folder` has the handle `handle`: the same answers and changes, without looking
    // the temporary name up. nullopt, and nothing moves, when that entry is not (or no longer)
    // under that name, or `to` has the temporary prefix: the caller moves by name.
    std::optional<FsResult> moveFromTemporaryName(const Text& folder, std::uint32_t handle,
                                                  std::uint32_t file, const Text& to,
                                                  MoveOptions options);
    FsResult copyFile(const Text& from, const Text& to) override;
    FsResult removeFile(const Text& path) override;
    FsResult createFolders(const Text& path) override;
    FsResult removeFolder(const Text& path) override;
    std::optional<std::string> readFile(const Text& path, FsResult* result = nullptr) override;
    std::optional<std::string> readRange(const Text& path, std::uint64_t offset,
                                         std::size_t length) override;
    FsResult writeFileAtomic(const Text& path, std::string_view bytes) override;
    FsResult makeOwnerWritable(const Text& path) override;
    std::optional<std::uint64_t> fileSize(const Text& path) override;
    // The real file the path stands for, opened once for all the reads of a reader.
    std::unique_ptr<ReadableFile> openRead(const Text& path, FsResult* result = nullptr) override;
    std::unique_ptr<AppendFile> openAppend(const Text& path, FsResult* result) override;
    FsResult writeRange(const Text& path, std::uint64_t offset, std::string_view bytes) override;
    FsResult truncate(const Text& path, std::uint64_t size) override;
    FsResult replaceHead(const Text& path, std::uint64_t oldHeadSize,
                         std::string_view newHead) override;

private:
    struct Folder {
        Entries entries;
        std::uint64_t freed = 0;
        bool listed = false;
    };
    struct Where {
        Folder* folder = nullptr; // nullptr: not simulated
        TextView name;            // in the path given to locate
    };

    // Where a path is: its folder and, within the path, its name. No text is made: a run asks
    // this many times a file.
    Where locate(const Text& path);
    // locate, once the folder that holds `path` is simulated (listed when first used).
    Where locateSimulating(const Text& path);
    // Moves what stands at a's name to b's (`to` is b's path, `toFolder` its folder); the
    // entry is the one of `handle` in a's folder when one is given (a's name is then a
    // temporary name of the run).
    FsResult moveEntry(const Where& a, const Where& b, TextView toFolder, const Text& to,
                       MoveOptions options, std::uint32_t handle = kNoHandle);
    Folder* folderOf(TextView folder);
    // The simulated folder, listed or not; nullptr when it is not simulated.
    Folder* findFolder(TextView folder);
    void listReal(const Text& folder, Folder& into);
    // Where the bytes of the entry at `path` are.
    Text realPath(const Text& path, const Entry& entry) const;
    // The real path of what stands at `path`: the path itself outside the simulation; nullopt
    // when nothing stands there.
    std::optional<Text> mapped(const Text& path);
    void take(Folder& folder, TextView name);
    // One name of the folder more has become free, unless it is a temporary name of the run.
    static void countFreed(Folder& folder, TextView name);
    std::uint64_t nextEpoch();
    void afterWrite(const Text& path);

    FileSystem& m_real;
    std::unordered_map<Text, Folder> m_folders;
    std::vector<Text> m_origins;
    std::uint64_t m_epochs = 0;
    mutable std::uint64_t m_unsimulated = 0;
    Text m_folderKey;
    // The names of the move being made (what a move tells `destroyed` and `relocated` must not
    // move anything in turn).
    Entries::Key m_fromKey;
    Entries::Key m_toKey;
    Entries::Key m_prefixKey; // the temporary prefix's, made when first needed
    Text m_name;
    // The folder found last, and its key: the calls of a run ask for one or two folders.
    Folder* m_last = nullptr;
    const Text* m_lastKey = nullptr;
};

} // namespace vantor
