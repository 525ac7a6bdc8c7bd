#pragma once
// Every file-system call of the core goes through this seam, so that tests can make any call
// fail. Paths are Text, encoded as file-name bytes losslessly, and name exactly what they say:
// the final "." that a run gives a name without extension is the run's business (it knows
// each file's name on disk), not the file system's.

#include "platform/Text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// A point in time as the file system records it: seconds and nanoseconds since 1970, UTC.
struct FileTime {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
};

struct FileInfo {
    bool isFolder = false;
    bool isSymlink = false;
    bool isSpecial = false; // a FIFO, a socket or a device: renamed like a file, never opened
    std::uint64_t size = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    FileTime modified;
    FileTime created; // birth time where the file system records it, else status change
    FileTime accessed;
};

struct DirEntry {
    Text name;
    FileInfo info;
};

// How a move treats its destination.
struct MoveOptions {
    // Replace an existing destination file (atomically, by one rename). Only for an explicit
    // "overwrite" answer; a folder is never replaced.
    bool replace = false;
};

// The result of a call: 0 on success, else the errno value.
struct FsResult {
    int error = 0;
    explicit operator bool() const { return error == 0; }
    static FsResult ok() { return {}; }
};

// A file that is written by appending, kept open, and locked for as long as it is open (the
// run journal). Closing it (destroying the object) releases the lock.
class AppendFile {
public:
    virtual ~AppendFile() = default;
    // Appends bytes at the end (not flushed to the disk).
    virtual FsResult append(std::string_view bytes) = 0;
    // Flushes the file's contents to the disk (fsync); the first call also flushes the folder,
    // so the file's name is durable too.
    virtual FsResult sync() = 0;
};

// An advisory lock on a folder, held while the object lives (and released when the process
// ends, however it ends).
class FolderLock {
public:
    virtual ~FolderLock() = default;
};

// A file open for reading, for a reader that reads several parts of one file: one open for
// all of them.
class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    // The file's size when it was opened.
    virtual std::uint64_t size() const = 0;
    // Up to `length` bytes from `offset` (fewer at the end, none past it); nullopt when the
    // reading fails.
    virtual std::optional<std::string> readAt(std::uint64_t offset, std::size_t length) = 0;
};

// A file written piece by piece that takes the place of its path only when it is complete (the
// undo log of a long run): until commit() nothing of it shows under the path, and one given up
// (destroyed without a commit) leaves the path as it was and nothing beside it.
class AtomicFile {
public:
    virtual ~AtomicFile() = default;
    // Appends bytes (not flushed). After a failure every later call fails with the same error.
    virtual FsResult append(std::string_view bytes) = 0;
    // Flushes the file and puts it in the place of its path by one rename, as writeFileAtomic
    // does (the mode and owner of the file it replaces kept). Call it once.
    virtual FsResult commit() = 0;
};

// An open folder, for the many calls a run makes on the names of one folder: each goes to the
// kernel relative to the folder's descriptor, so no path is walked again and no folder + name
// string is built per file. A name is the bytes of one entry of the folder (pathBytes of the
// name, made once); a name that is not one entry ("", ".", "..", or one holding a "/") is
// refused with EINVAL (stat: nullopt). The handle keeps to the folder it was opened on when that
// folder is renamed; once the folder is removed it is empty, and a move into it fails (ENOENT).
class FolderHandle {
public:
    virtual ~FolderHandle() = default;

    // The entry `name` (links not followed); nullopt when there is none.
    virtual std::optional<FileInfo> stat(const std::string& name) = 0;

    // The entries of the folder, as FileSystem::list gives them.
    virtual std::vector<DirEntry> list(bool details, FsResult* result = nullptr) = 0;

    // Moves the entry `from` of this folder to `toName` in the folder `to` (this one or another
    // handle of the same file system; EINVAL for a handle of another one), with the rules of
    // FileSystem::move: nothing is replaced unless asked (EEXIST), a folder never is, and across
    // file systems a file is copied and its source removed after the copy is complete.
    virtual FsResult move(const std::string& from, FolderHandle& to, const std::string& toName,
                          MoveOptions options = {}) = 0;
};

// Whether `name` is the name of one entry of a folder: not empty, ".", ".." and without "/".
bool isEntryName(std::string_view name);

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The entry a path names (links not followed); nullopt when there is none.
    virtual std::optional<FileInfo> stat(const Text& path) = 0;
    // From stat() unless a file system knows better (a simulated folder knows its names).
    virtual bool isFile(const Text& path);
    virtual bool isFolder(const Text& path);
    virtual bool exists(const Text& path);

    // The entries of a folder, without "." and "..". With `details` every entry is stat'ed (sizes,
    // times, inodes); without, only isFolder and isSymlink are filled. A folder that cannot be
    // read gives an empty list and the error. Symbolic links are entries of their own (never
    // followed).
    virtual std::vector<DirEntry> list(const Text& folder, bool details,
                                       FsResult* result = nullptr) = 0;
    // The same entries handed to `each` one by one as they are read (each may be moved from), so
    // a folder of many entries is never held whole. By default from list(); a file system that
    // changes what list() gives changes this the same way.
    virtual void listEach(const Text& folder, bool details,
                          const std::function<void(DirEntry& entry)>& each,
                          FsResult* result = nullptr);

    // Opens a folder (links followed) for calls relative to it; nullptr and the error (ENOENT,
    // ENOTDIR, EACCES) when it cannot. The default goes by the folder's path through the calls
    // above, for a file system that has no descriptors of its own.
    virtual std::unique_ptr<FolderHandle> openFolder(const Text& path, FsResult* result = nullptr);

    // Moves a file or folder. Never replaces an existing destination (EEXIST) unless
    // `options.replace` asks for it. Across file systems a file is copied (the destination
    // created exclusively) and the source removed only after the copy is complete; a folder is
    // not moved across file systems (EXDEV).
    virtual FsResult move(const Text& from, const Text& to, MoveOptions options = {}) = 0;

    // Copies a file's contents to a destination that must not exist yet. A source that is not a
    // regular file (a FIFO, a device, a socket, also behind a link) is never opened for its
    // contents: EINVAL.
    virtual FsResult copyFile(const Text& from, const Text& to) = 0;

    virtual FsResult removeFile(const Text& path) = 0;
    virtual FsResult createFolders(const Text& path) = 0;
    virtual FsResult removeFolder(const Text& path) = 0;

    // The whole file, or up to `length` bytes from `offset`; nullopt when it cannot be read (and
    // then the error in `result`, when given: EISDIR for a folder). Neither waits for a FIFO or
    // reads a device or a socket (EINVAL); only the whole-file read takes a FIFO or a pipe that
    // is open at its other end (a list the user hands over as `<(command)`).
    virtual std::optional<std::string> readFile(const Text& path, FsResult* result = nullptr) = 0;
    virtual std::optional<std::string> readRange(const Text& path, std::uint64_t offset,
                                                 std::size_t length) = 0;

    // Opens a regular file for reading (links followed); nullptr and the error (ENOENT, EISDIR,
    // EACCES; EINVAL for anything that is not a regular file, which is never opened) when it
    // cannot. The default reads through fileSize() and readRange(), so a file system that has
    // no open files of its own (a wrapper, a simulation) is read by its own calls.
    virtual std::unique_ptr<ReadableFile> openRead(const Text& path, FsResult* result = nullptr);

    // Writes a whole file so that a crash at any moment leaves the old or the new version: a
    // uniquely named temporary file in the same folder, flushed, then one rename over the path.
    // The new file keeps the old one's mode (and owner, where the writer may give it).
    virtual FsResult writeFileAtomic(const Text& path, std::string_view bytes) = 0;

    // Makes a file writable for its owner when it is not.
    virtual FsResult makeOwnerWritable(const Text& path) = 0;

    // Writes a whole file piece by piece with the promise of writeFileAtomic. The default keeps
    // the pieces in memory and hands them to writeFileAtomic at the commit.
    virtual std::unique_ptr<AtomicFile> writeAtomically(const Text& path);

    // The size of the file a path names, symbolic links followed; nullopt for a folder, for
    // what is no regular file (a FIFO, a device, a socket: nothing there is read) or when there
    // is none. The default takes stat(), so it sees no file behind a link.
    virtual std::optional<std::uint64_t> fileSize(const Text& path);

    // Opens a file for appending, creating it when missing, and takes an exclusive lock on it
    // that lasts while the object lives (released also when the process dies). EWOULDBLOCK when
    // another process holds the lock. A file system without it answers ENOSYS.
    virtual std::unique_ptr<AppendFile> openAppend(const Text& path, FsResult* result);

    // Takes an exclusive advisory lock on a folder itself (links followed), which no other
    // holder, in this process or another, can take while it is held: EWOULDBLOCK then. ENOENT,
    // ENOTDIR or EACCES when the folder cannot be opened. The default, for a file system without
    // locks of its own, gives a lock that holds nothing.
    virtual std::unique_ptr<FolderLock> lockFolder(const Text& path, FsResult* result = nullptr);

    // The path from the root that `path` names: relative to the working folder, with symbolic
    // links resolved, "." and ".." gone, and no final "/" (the root is "/"). The part of the path
    // that does not exist (yet) is taken by its names. The default, for a file system without
    // links or a working folder, only tidies the names (lexicallyNormal).
    virtual Text fullPath(const Text& path);

    // The calls of the tag writers. A file system that does not offer them answers ENOSYS.
    //
    // Writes bytes into an existing file at `offset` (never creates it; an offset at the end
    // appends). Not flushed. When the write fails, a file it made longer is cut back to its old
    // size, so a failed append leaves no partial block behind.
    virtual FsResult writeRange(const Text& path, std::uint64_t offset, std::string_view bytes);
    // Cuts an existing file to `size` bytes.
    virtual FsResult truncate(const Text& path, std::uint64_t size);
    // Rebuilds a file as `newHead` followed by its bytes from `oldHeadSize` on: the new file is
    // written under a unique temporary name in the same folder (keeping the file's mode),
    // flushed, and replaces the file by one rename, so a crash leaves the old or the new file.
    // A symbolic link is followed: the file it names is rebuilt. EINVAL when `oldHeadSize` is
    // beyond the end of the file; on any failure the file is unchanged and no temporary is left.
    virtual FsResult replaceHead(const Text& path, std::uint64_t oldHeadSize,
                                 std::string_view newHead);
};

// The real file system, through POSIX calls.
class PosixFileSystem : public FileSystem {
public:
    // `noReplaceFlag` false makes moves behave as on a file system that does not know
    // RENAME_NOREPLACE (NFS answers EINVAL): the link-and-unlink way is taken. For tests.
    explicit PosixFileSystem(bool noReplaceFlag = true) : m_noReplaceFlag(noReplaceFlag) {}

    std::optional<FileInfo> stat(const Text& path) override;
    std::vector<DirEntry> list(const Text& folder, bool details,
                               FsResult* result = nullptr) override;
    void listEach(const Text& folder, bool details,
                  const std::function<void(DirEntry& entry)>& each,
                  FsResult* result = nullptr) override;
    std::unique_ptr<FolderHandle> openFolder(const Text& path, FsResult* result = nullptr) override;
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
    std::unique_ptr<AtomicFile> writeAtomically(const Text& path) override;
    std::optional<std::uint64_t> fileSize(const Text& path) override;
    std::unique_ptr<AppendFile> openAppend(const Text& path, FsResult* result) override;
    std::unique_ptr<FolderLock> lockFolder(const Text& path, FsResult* result = nullptr) override;
    Text fullPath(const Text& path) override;
    FsResult writeRange(const Text& path, std::uint64_t offset, std::string_view bytes) override;
    FsResult truncate(const Text& path, std::uint64_t size) override;
    FsResult replaceHead(const Text& path, std::uint64_t oldHeadSize,
                         std::string_view newHead) override;

    // The process-wide instance.
    static PosixFileSystem& instance();

protected:
    // The rename system call of a move (renameat2 with `flags`): 0, or the errno. A test puts
    // the boundary of another file system in its way (EXDEV), so the copy across runs.
    virtual int renameEntry(const std::string& from, const std::string& to, unsigned flags);

private:
    bool m_noReplaceFlag;
};

// The bytes of a path.
std::string pathBytes(const Text& path);

} // namespace vantor
