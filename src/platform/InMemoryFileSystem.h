#pragma once
// A file system held in memory: folders and files under one root "/", with inode numbers,
// sizes, the three times, the owner's read and write permission of every file, and the locks
// of files open for appending and of locked folders. It keeps the promises of the FileSystem
// interface the way the real one does (a move replaces nothing unless asked, a write that must not
// be lost gives the file a new inode, a failure is the errno value the kernel gives, as an ordinary
// user sees it), so tests and fuzz targets run the core's own code paths without touching the disk.
//
// A relative path counts from the root. There are no symbolic links, and one device. An open
// folder (openFolder) holds on to its folder as a descriptor does. Every
// change is stamped with the file system's clock, which then moves on by one second.

#include "platform/FileSystem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class InMemoryFileSystem : public FileSystem {
public:
    // The clock's first time: 2024-01-01 00:00:00 UTC.
    static constexpr FileTime kStartTime{1704067200, 0};
    static constexpr std::uint64_t kDevice = 1;
    // A write that would make a file larger than this fails with EFBIG.
    static constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 30;

    InMemoryFileSystem();
    ~InMemoryFileSystem() override;
    InMemoryFileSystem(const InMemoryFileSystem&) = delete;
    InMemoryFileSystem& operator=(const InMemoryFileSystem&) = delete;

    // Puts a file with these bytes at `path`, creating the folders on the way and replacing a
    // file that is there (keeping its inode, as writing into it would). ENOTDIR when a file
    // stands where a folder must be, EISDIR when the path names a folder.
    FsResult putFile(const Text& path, std::string_view bytes);

    // The permission bits of an entry: 0644 for a new file (0600 for one made by openAppend),
    // 0755 for a new folder; nullopt when there is none. Only the owner's read (0400) and write
    // (0200) bits of a file are enforced: without them reads and writes fail with EACCES.
    std::optional<unsigned> mode(const Text& path);
    FsResult setMode(const Text& path, unsigned mode);

    // Sets an entry's times, as a copy from another machine would bring them.
    FsResult setTimes(const Text& path, FileTime modified, FileTime created, FileTime accessed);

    // The time the next change is stamped with.
    FileTime now() const { return m_now; }
    void setClock(FileTime now) { m_now = now; }

    std::optional<FileInfo> stat(const Text& path) override;
    std::unique_ptr<FolderHandle> openFolder(const Text& path, FsResult* result = nullptr) override;
    std::vector<DirEntry> list(const Text& folder, bool details,
                               FsResult* result = nullptr) override;
    FsResult move(const Text& from, const Text& to, MoveOptions options = {}) override;
    FsResult copyFile(const Text& from, const Text& to) override;
    FsResult removeFile(const Text& path) override;
    FsResult createFolders(const Text& path) override;
    FsResult removeFolder(const Text& path) override;
    std::optional<std::string> readFile(const Text& path, FsResult* result = nullptr) override;
    std::optional<std::string> readRange(const Text& path, std::uint64_t offset,
                                         std::size_t length) override;
    std::unique_ptr<ReadableFile> openRead(const Text& path, FsResult* result = nullptr) override;
    FsResult writeFileAtomic(const Text& path, std::string_view bytes) override;
    FsResult makeOwnerWritable(const Text& path) override;
    std::optional<std::uint64_t> fileSize(const Text& path) override;
    std::unique_ptr<AppendFile> openAppend(const Text& path, FsResult* result) override;
    std::unique_ptr<FolderLock> lockFolder(const Text& path, FsResult* result = nullptr) override;
    FsResult writeRange(const Text& path, std::uint64_t offset, std::string_view bytes) override;
    FsResult truncate(const Text& path, std::uint64_t size) override;
    FsResult replaceHead(const Text& path, std::uint64_t oldHeadSize,
                         std::string_view newHead) override;

private:
    struct Node;
    struct Location;
    class Appender;
    class Locker;
    class Handle;
    class Reading;

    static FileInfo infoOf(const Node& node);
    // Whether `other` is `folder` or lies inside it.
    static bool holds(const Node& folder, const Node& other);

    Location locate(const Text& path) const;
    // The file a path names, or the error: ENOENT, ENOTDIR on the way, EISDIR for a folder,
    // EACCES without the owner's permission `needed` (0400 read, 0200 write, 0 none).
    std::shared_ptr<Node> fileAt(const Text& path, unsigned needed, int& error) const;
    std::shared_ptr<Node> newNode(bool isFolder, unsigned mode);
    static std::vector<DirEntry> entriesOf(const Node& folder, bool details);
    // The last steps of a move, once both ends are found: `node`, the entry `name` of `from`,
    // goes to `toName` in `to`, where `existing` is (or null).
    FsResult relink(Node& from, const std::string& name, const std::shared_ptr<Node>& node,
                    Node& to, const std::string& toName, const std::shared_ptr<Node>& existing,
                    MoveOptions options, bool trailingSlash);
    // Puts `node` under `name` in `folder`, replacing what was there.
    void attach(Node& folder, const std::string& name, std::shared_ptr<Node> node);
    void touch(Node& node);
    FileTime tick();

    std::shared_ptr<Node> m_root;
    std::uint64_t m_nextInode = 2;
    FileTime m_now = kStartTime;
};

} // namespace vantor
