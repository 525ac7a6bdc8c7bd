#include "platform/FileSystem.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace vantor {

namespace {

// Retries a call interrupted by a signal.
template <typename F> auto retryEintr(F&& f) {
    decltype(f()) r;
    do {
        r = f();
    } while (r == -1 && errno == EINTR);
    return r;
}

FileTime toFileTime(const struct statx_timestamp& t) {
    return FileTime{t.tv_sec, static_cast<std::int32_t>(t.tv_nsec)};
}

std::optional<FileInfo> statBytes(int dirFd, const char* path) {
    struct statx sx {};
    const unsigned mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_INO | STATX_MTIME |
                          STATX_ATIME | STATX_CTIME | STATX_BTIME;
    if (retryEintr([&] { return ::statx(dirFd, path, AT_SYMLINK_NOFOLLOW, mask, &sx); }) != 0) {
        return std::nullopt;
    }
    FileInfo info;
    info.isFolder = S_ISDIR(sx.stx_mode);
    info.isSymlink = S_ISLNK(sx.stx_mode);
    info.isSpecial = S_ISFIFO(sx.stx_mode) || S_ISCHR(sx.stx_mode) || S_ISBLK(sx.stx_mode) ||
                     S_ISSOCK(sx.stx_mode);
    info.size = sx.stx_size;
    info.inode = sx.stx_ino;
    info.device = (static_cast<std::uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    info.modified = toFileTime(sx.stx_mtime);
    info.accessed = toFileTime(sx.stx_atime);
    info.created =
        (sx.stx_mask & STATX_BTIME) ? toFileTime(sx.stx_btime) : toFileTime(sx.stx_ctime);
    return info;
}

// The entries of an open folder stream, which is closed after; `statFd` is the folder's
// descriptor that the entries are stat'ed relative to.
// Each entry of the open folder to `each`; the folder is closed.
void readEntriesEach(DIR* dir, int statFd, bool details,
                     const std::function<void(DirEntry& entry)>& each, FsResult* result) {
    int error = 0;
    DirEntry entry;
    while (true) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (e == nullptr) {
            error = errno;
            break;
        }
        const char* name = e->d_name;
        if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        entry.info = FileInfo{};
        // An ASCII name (nearly every one) is widened into the text the last entry left, so a
        // listing whose names are only looked at makes no text a name.
        const std::string_view bytes(name);
        if (std::all_of(bytes.begin(), bytes.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            entry.name.assign(bytes.begin(), bytes.end());
        } else {
            entry.name = fromUtf8Lossless(bytes);
        }
        if (details || e->d_type == DT_UNKNOWN) {
            auto info = statBytes(statFd, name);
            if (!info) {
                continue; // vanished between readdir and stat
            }
            entry.info = *info;
        } else {
            entry.info.isFolder = e->d_type == DT_DIR;
            entry.info.isSymlink = e->d_type == DT_LNK;
            entry.info.isSpecial = e->d_type == DT_FIFO || e->d_type == DT_CHR ||
                                   e->d_type == DT_BLK || e->d_type == DT_SOCK;
            entry.info.inode = e->d_ino;
        }
        each(entry);
    }
    ::closedir(dir);
    if (result != nullptr) {
        result->error = error;
    }
}

std::vector<DirEntry> readEntries(DIR* dir, int statFd, bool details, FsResult* result) {
    std::vector<DirEntry> entries;
    readEntriesEach(
        dir, statFd, details, [&entries](DirEntry& entry) { entries.push_back(std::move(entry)); },
        result);
    return entries;
}

bool pathExists(const std::string& bytes) {
    struct stat st {};
    return ::lstat(bytes.c_str(), &st) == 0;
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

std::string parentOf(const std::string& bytes) {
    const auto slash = bytes.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return bytes.substr(0, slash);
}

int fsyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    FdCloser closer{fd};
    return ::fsync(fd) == 0 ? 0 : errno;
}

int writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Opens for reading a regular file, or with `pipes` also a FIFO or pipe, and gives its status;
// -1 and errno when it cannot (EISDIR for a folder, EINVAL for anything else). The open never
// waits: a FIFO without a writer is open at once, and a device is refused by its status before
// it is read. A FIFO is then read as a pipe is, waiting for its data.
int openFileForReading(const std::string& bytes, struct stat& st, bool pipes = false) {
    const int fd =
        retryEintr([&] { return ::open(bytes.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) {
        return -1;
    }
    int error = ::fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0 && S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else if (error == 0 && !S_ISREG(st.st_mode) && !(pipes && S_ISFIFO(st.st_mode))) {
        error = EINVAL;
    } else if (error == 0 && S_ISFIFO(st.st_mode) &&
               ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Up to `length` bytes from `offset` of an open file of `size` bytes (fewer at its end); nullopt
// on an error.
std::optional<std::string> readAtOffset(int fd, std::uint64_t size, std::uint64_t offset,
                                        std::size_t length) {
    if (offset >= size) {
        return std::string();
    }
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, size - offset));
    std::string out(want, '\0');
    std::size_t done = 0;
    while (done < want) {
        const ssize_t n =
            ::pread(fd, out.data() + done, want - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return out;
}

// Appends to `out` the bytes of `in` from `offset` to its end; 0 or the error.
int copyFrom(int in, off_t offset, int out) {
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    while (true) {
        const ssize_t n = ::pread(in, buffer.get(), kChunk, offset);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return 0;
        }
        offset += n;
        if (const int error =
                writeAll(out, std::string_view(buffer.get(), static_cast<std::size_t>(n)));
            error != 0) {
            return error;
        }
    }
}

// Closes a file that was written; the error of the writing, else the one of the close.
int closeKeeping(int fd, int error) {
    if (::close(fd) != 0 && error == 0) {
        return errno;
    }
    return error;
}

// The last step of a write that must not be lost: unless the writing failed with `error`, the
// flushed temporary file replaces `target` by one rename and the folder is flushed; on any
// failure the temporary file goes (when it has a name yet) and the target stays as it was.
FsResult replaceByRename(int error, const std::string& temporary, const std::string& target,
                         const std::string& folder) {
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        if (!temporary.empty()) {
            ::unlink(temporary.c_str());
        }
        return FsResult{error};
    }
    fsyncFolder(folder);
    return FsResult::ok();
}

// Copies the contents of `from` to a new file `to` (created exclusively) and flushes it. On any
// failure the partial destination is removed and the source is untouched.
int copyContents(const std::string& from, const std::string& to) {
    struct stat st {};
    const int in = openFileForReading(from, st);
    if (in < 0) {
        return errno;
    }
    FdCloser inCloser{in};
    const int out = retryEintr([&] {
        return ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    });
    if (out < 0) {
        return errno;
    }
    int error = 0;
    {
        FdCloser outCloser{out};
        error = copyFrom(in, 0, out);
        if (error == 0) {
            struct timespec times[2] = {st.st_atim, st.st_mtim};
            ::futimens(out, times);
            if (::fsync(out) != 0) {
                error = errno;
            }
        }
        outCloser.fd = -1;
        error = closeKeeping(out, error);
    }
    if (error != 0) {
        ::unlink(to.c_str());
    }
    return error;
}

// A move that replaces a destination file in one rename (`renameOver` makes it and gives its
// error). Across file systems a complete copy beside the destination replaces it in one
// rename, and only then is the source removed.
template <typename Rename>
FsResult moveReplacing(const std::string& src, const std::string& dst, Rename&& renameOver) {
    struct stat target {};
    if (::lstat(dst.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        return FsResult{EISDIR};
    }
    if (const int error = renameOver(); error != EXDEV) {
        return FsResult{error};
    }
    std::string temporary = dst + ".vantor-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return FsResult{errno};
    }
    ::close(fd);
    ::unlink(temporary.c_str());
    if (const int copyError = copyContents(src, temporary); copyError != 0) {
        return FsResult{copyError};
    }
    if (::rename(temporary.c_str(), dst.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return FsResult{renameError};
    }
    fsyncFolder(parentOf(dst));
    return ::unlink(src.c_str()) == 0 ? FsResult::ok() : FsResult{errno};
}

// A move on a file system that does not know RENAME_NOREPLACE: a file by a hard link, which
// cannot replace anything either, and the source's unlink; where there are no links, a test
// for the destination and then a rename.
FsResult moveWithoutNoReplaceFlag(const std::string& src, const std::string& dst) {
    struct stat st {};
    if (::lstat(src.c_str(), &st) != 0) {
        return FsResult{errno};
    }
    if (!S_ISDIR(st.st_mode)) {
        if (::link(src.c_str(), dst.c_str()) == 0) {
            if (::unlink(src.c_str()) != 0) {
                const int unlinkError = errno;
                ::unlink(dst.c_str());
                return FsResult{unlinkError};
            }
            return FsResult::ok();
        }
        const int error = errno;
        if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP) {
            return FsResult{error};
        }
    }
    if (pathExists(dst)) {
        return FsResult{EEXIST};
    }
    if (::rename(src.c_str(), dst.c_str()) == 0) {
        return FsResult::ok();
    }
    return FsResult{errno};
}

// A file moved to another file system: copied to the destination (created exclusively), and
// the source removed only after the copy is complete. A folder is not moved (EXDEV).
FsResult moveAcrossFileSystems(const std::string& src, const std::string& dst) {
    struct stat st {};
    if (::lstat(src.c_str(), &st) != 0) {
        return FsResult{errno};
    }
    if (!S_ISREG(st.st_mode)) {
        return FsResult{EXDEV};
    }
    if (const int copyError = copyContents(src, dst); copyError != 0) {
        return FsResult{copyError};
    }
    fsyncFolder(parentOf(dst));
    if (::unlink(src.c_str()) != 0) {
        const int unlinkError = errno;
        ::unlink(dst.c_str());
        return FsResult{unlinkError};
    }
    return FsResult::ok();
}

// Links an unnamed (O_TMPFILE) file into `folder` under a unique name ".vantor-" + 16 hex
// digits; 0 and the name, or the error.
int nameUnnamedFile(int fd, const std::string& folder, std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) << 32;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    seed ^=
        static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 20);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(seed));
        name = folder + "/.vantor-" + suffix;
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        if (errno != EEXIST) {
            const int error = errno;
            name.clear();
            return error;
        }
    }
    name.clear();
    return EEXIST;
}

} // namespace

std::string pathBytes(const Text& path) {
    return toUtf8Lossless(path);
}

bool FileSystem::isFile(const Text& path) {
    const auto info = stat(path);
    return info && !info->isFolder;
}

bool FileSystem::isFolder(const Text& path) {
    const auto info = stat(path);
    return info && info->isFolder;
}

bool FileSystem::exists(const Text& path) {
    return stat(path).has_value();
}

std::optional<FileInfo> PosixFileSystem::stat(const Text& path) {
    return statBytes(AT_FDCWD, pathBytes(path).c_str());
}

std::vector<DirEntry> PosixFileSystem::list(const Text& folder, bool details, FsResult* result) {
    const std::string bytes = pathBytes(folder);
    DIR* dir = ::opendir(bytes.empty() ? "." : bytes.c_str());
    if (dir == nullptr) {
        if (result != nullptr) {
            result->error = errno;
        }
        return {};
    }
    return readEntries(dir, ::dirfd(dir), details, result);
}

void PosixFileSystem::listEach(const Text& folder, bool details,
                               const std::function<void(DirEntry& entry)>& each, FsResult* result) {
    const std::string bytes = pathBytes(folder);
    DIR* dir = ::opendir(bytes.empty() ? "." : bytes.c_str());
    if (dir == nullptr) {
        if (result != nullptr) {
            result->error = errno;
        }
        return;
    }
    readEntriesEach(dir, ::dirfd(dir), details, each, result);
}

FsResult PosixFileSystem::move(const Text& from, const Text& to, MoveOptions options) {
    const std::string src = pathBytes(from);
    const std::string dst = pathBytes(to);
    if (src == dst) {
        return pathExists(src) ? FsResult{EEXIST} : FsResult{ENOENT};
    }
    if (options.replace) {
        return moveReplacing(src, dst, [&] { return renameEntry(src, dst, 0); });
    }
    const int error = m_noReplaceFlag ? renameEntry(src, dst, RENAME_NOREPLACE) : EINVAL;
    if (error == 0) {
        return FsResult::ok();
    }
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        return moveWithoutNoReplaceFlag(src, dst);
    }
    if (error == EXDEV) {
        return moveAcrossFileSystems(src, dst);
    }
    return FsResult{error};
}

int PosixFileSystem::renameEntry(const std::string& from, const std::string& to, unsigned flags) {
    return retryEintr([&] {
               return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
           }) == 0
               ? 0
               : errno;
}

FsResult PosixFileSystem::copyFile(const Text& from, const Text& to) {
    return FsResult{copyContents(pathBytes(from), pathBytes(to))};
}

FsResult PosixFileSystem::removeFile(const Text& path) {
    return ::unlink(pathBytes(path).c_str()) == 0 ? FsResult::ok() : FsResult{errno};
}

FsResult PosixFileSystem::createFolders(const Text& path) {
    std::string bytes = pathBytes(path);
    while (bytes.size() > 1 && bytes.back() == '/') {
        bytes.pop_back();
    }
    if (bytes.empty()) {
        return FsResult::ok();
    }
    for (std::size_t i = 1; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '/') {
            continue;
        }
        const std::string prefix = bytes.substr(0, i);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            return FsResult{errno};
        }
    }
    struct stat st {};
    if (::stat(bytes.c_str(), &st) != 0) {
        return FsResult{errno};
    }
    return S_ISDIR(st.st_mode) ? FsResult::ok() : FsResult{ENOTDIR};
}

FsResult PosixFileSystem::removeFolder(const Text& path) {
    return ::rmdir(pathBytes(path).c_str()) == 0 ? FsResult::ok() : FsResult{errno};
}

std::optional<std::string> PosixFileSystem::readFile(const Text& path, FsResult* result) {
    const auto failed = [result] {
        if (result != nullptr) {
            *result = FsResult{errno};
        }
        return std::nullopt;
    };
    struct stat st {};
    const int fd = openFileForReading(pathBytes(path), st, true);
    if (fd < 0) {
        return failed();
    }
    FdCloser closer{fd};
    std::string out;
    char buffer[1 << 14];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failed();
        }
        if (n == 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

std::optional<std::string> PosixFileSystem::readRange(const Text& path, std::uint64_t offset,
                                                      std::size_t length) {
    struct stat st {};
    const int fd = openFileForReading(pathBytes(path), st);
    if (fd < 0) {
        return std::nullopt;
    }
    FdCloser closer{fd};
    return readAtOffset(fd, static_cast<std::uint64_t>(st.st_size), offset, length);
}

namespace {

// A regular file open for reading.
class PosixReadableFile final : public ReadableFile {
public:
    PosixReadableFile(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    ~PosixReadableFile() override { ::close(m_fd); }
    PosixReadableFile(const PosixReadableFile&) = delete;
    PosixReadableFile& operator=(const PosixReadableFile&) = delete;

    std::uint64_t size() const override { return m_size; }
    std::optional<std::string> readAt(std::uint64_t offset, std::size_t length) override {
        return readAtOffset(m_fd, m_size, offset, length);
    }

private:
    int m_fd;
    std::uint64_t m_size;
};

} // namespace

std::unique_ptr<ReadableFile> PosixFileSystem::openRead(const Text& path, FsResult* result) {
    const std::string bytes = pathBytes(path);
    // Not blocking: a FIFO or a device is refused after the open, never waited for.
    const int fd =
        retryEintr([&] { return ::open(bytes.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
    int error = fd < 0 ? errno : 0;
    struct stat st {};
    if (error == 0 && ::fstat(fd, &st) != 0) {
        error = errno;
    } else if (error == 0 && !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    if (result != nullptr) {
        result->error = error;
    }
    if (error != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return nullptr;
    }
    return std::make_unique<PosixReadableFile>(fd, static_cast<std::uint64_t>(st.st_size));
}

namespace {

// The file that will replace `target` gets its mode and, where the writer may give it, its
// owner; a new file the mode any new file gets.
void takeModeAndOwner(int fd, const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not the owner: the new file belongs to whoever writes it, as any new file.
        }
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
}

// A file written in pieces: unnamed until its commit where the kernel can (so a crash leaves
// nothing behind), else under a unique name beside its path.
class PosixAtomicFile final : public AtomicFile {
public:
    explicit PosixAtomicFile(std::string target) : m_target(std::move(target)) {
        if (::access("/proc/self/fd", X_OK) == 0) {
            m_fd = ::open(parentOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        }
        if (m_fd < 0) {
            m_temporary = m_target + ".XXXXXX";
            m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
            if (m_fd < 0) {
                m_error = errno;
                m_temporary.clear();
                return;
            }
        }
        takeModeAndOwner(m_fd, m_target);
    }
    ~PosixAtomicFile() override {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_committed && !m_temporary.empty()) {
            ::unlink(m_temporary.c_str());
        }
    }
    PosixAtomicFile(const PosixAtomicFile&) = delete;
    PosixAtomicFile& operator=(const PosixAtomicFile&) = delete;

    FsResult append(std::string_view bytes) override {
        if (m_error == 0) {
            m_error = writeAll(m_fd, bytes);
        }
        return FsResult{m_error};
    }

    FsResult commit() override {
        int error = m_error;
        if (error == 0 && ::fsync(m_fd) != 0) {
            error = errno;
        }
        if (error == 0 && m_temporary.empty()) {
            error = giveName();
        }
        if (m_fd >= 0) {
            error = closeKeeping(m_fd, error);
            m_fd = -1;
        }
        m_committed = true;
        return replaceByRename(error, m_temporary, m_target, parentOf(m_target));
    }

private:
    // The unnamed file gets a unique name beside its path.
    int giveName() {
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = m_target + "." + std::to_string(::getpid()) + "." +
                               std::to_string(attempt) + ".tmp";
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_temporary = std::move(name);
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
        }
        return EEXIST;
    }

    std::string m_target;
    std::string m_temporary; // its name, once it has one
    int m_fd = -1;
    int m_error = 0;
    bool m_committed = false;
};

// Pieces kept in memory, written with writeFileAtomic at the commit.
class BufferedAtomicFile final : public AtomicFile {
public:
    BufferedAtomicFile(FileSystem& fs, Text path) : m_fs(fs), m_path(std::move(path)) {}
    FsResult append(std::string_view bytes) override {
        m_bytes += bytes;
        return FsResult::ok();
    }
    FsResult commit() override { return m_fs.writeFileAtomic(m_path, m_bytes); }

private:
    FileSystem& m_fs;
    Text m_path;
    std::string m_bytes;
};

} // namespace

std::unique_ptr<AtomicFile> FileSystem::writeAtomically(const Text& path) {
    return std::make_unique<BufferedAtomicFile>(*this, path);
}

std::unique_ptr<AtomicFile> PosixFileSystem::writeAtomically(const Text& path) {
    return std::make_unique<PosixAtomicFile>(pathBytes(path));
}

FsResult PosixFileSystem::writeFileAtomic(const Text& path, std::string_view content) {
    const std::string target = pathBytes(path);
    std::string pattern = target + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return FsResult{errno};
    }
    int error = 0;
    {
        FdCloser closer{fd};
        takeModeAndOwner(fd, target);
        error = writeAll(fd, content);
        if (error == 0 && ::fsync(fd) != 0) {
            error = errno;
        }
        closer.fd = -1;
        error = closeKeeping(fd, error);
    }
    return replaceByRename(error, pattern, target, parentOf(target));
}

namespace {

class PosixAppendFile : public AppendFile {
public:
    PosixAppendFile(int fd, std::string folder) : m_fd(fd), m_folder(std::move(folder)) {}
    ~PosixAppendFile() override { ::close(m_fd); }
    PosixAppendFile(const PosixAppendFile&) = delete;
    PosixAppendFile& operator=(const PosixAppendFile&) = delete;

    FsResult append(std::string_view bytes) override { return FsResult{writeAll(m_fd, bytes)}; }

    FsResult sync() override {
        if (::fsync(m_fd) != 0) {
            return FsResult{errno};
        }
        if (!m_folderSynced) {
            if (const int error = fsyncFolder(m_folder); error != 0) {
                return FsResult{error};
            }
            m_folderSynced = true;
        }
        return FsResult::ok();
    }

private:
    int m_fd;
    std::string m_folder;
    bool m_folderSynced = false;
};

} // namespace

std::unique_ptr<AppendFile> FileSystem::openAppend(const Text& /*path*/, FsResult* result) {
    if (result != nullptr) {
        result->error = ENOSYS;
    }
    return nullptr;
}

std::unique_ptr<AppendFile> PosixFileSystem::openAppend(const Text& path, FsResult* result) {
    const std::string bytes = pathBytes(path);
    const int fd = retryEintr(
        [&] { return ::open(bytes.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600); });
    if (fd < 0) {
        if (result != nullptr) {
            result->error = errno;
        }
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (result != nullptr) {
            result->error = error;
        }
        return nullptr;
    }
    if (result != nullptr) {
        result->error = 0;
    }
    return std::make_unique<PosixAppendFile>(fd, parentOf(bytes));
}

namespace {

// A lock held by an open descriptor of the folder (flock), released when it is closed.
class PosixFolderLock final : public FolderLock {
public:
    explicit PosixFolderLock(int fd) : m_fd(fd) {}
    ~PosixFolderLock() override { ::close(m_fd); }
    PosixFolderLock(const PosixFolderLock&) = delete;
    PosixFolderLock& operator=(const PosixFolderLock&) = delete;

private:
    int m_fd;
};

// A lock that holds nothing, for a file system that has no locks.
class NoFolderLock final : public FolderLock {};

} // namespace

std::unique_ptr<FolderLock> FileSystem::lockFolder(const Text& /*path*/, FsResult* result) {
    if (result != nullptr) {
        result->error = 0;
    }
    return std::make_unique<NoFolderLock>();
}

std::unique_ptr<FolderLock> PosixFileSystem::lockFolder(const Text& path, FsResult* result) {
    const std::string bytes = pathBytes(path);
    const int fd = retryEintr([&] {
        return ::open(bytes.empty() ? "." : bytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    int error = fd < 0 ? errno : 0;
    if (error == 0 && retryEintr([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
        error = errno;
        ::close(fd);
    }
    if (result != nullptr) {
        result->error = error;
    }
    if (error != 0) {
        return nullptr;
    }
    return std::make_unique<PosixFolderLock>(fd);
}

void FileSystem::listEach(const Text& folder, bool details,
                          const std::function<void(DirEntry& entry)>& each, FsResult* result) {
    for (DirEntry& entry : list(folder, details, result)) {
        each(entry);
    }
}

Text FileSystem::fullPath(const Text& path) {
    return lexicallyNormal(path);
}

Text PosixFileSystem::fullPath(const Text& path) {
    Text absolute = path;
    if (absolute.empty() || absolute.front() != U'/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr) {
            return lexicallyNormal(path);
        }
        absolute = withTrailingSlash(fromUtf8Lossless(cwd)) + path;
    }
    // The longest part that exists is resolved by the system (so ".." after a link goes where
    // the link leads); the names after it are added.
    Text head = withoutFinalSlashes(absolute);
    std::vector<Text> missing;
    while (true) {
        if (char* real = ::realpath(pathBytes(head).c_str(), nullptr)) {
            Text out = fromUtf8Lossless(real);
            std::free(real);
            for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
                out = withTrailingSlash(out) + *name;
            }
            return lexicallyNormal(out);
        }
        if (head == U"/" || head.find(U'/') == Text::npos) {
            return lexicallyNormal(absolute);
        }
        missing.push_back(lastComponent(head));
        head = withoutFinalSlashes(parentPath(head));
    }
}

FsResult PosixFileSystem::makeOwnerWritable(const Text& path) {
    const std::string bytes = pathBytes(path);
    struct stat st {};
    if (::stat(bytes.c_str(), &st) != 0) {
        return FsResult{errno};
    }
    if ((st.st_mode & S_IWUSR) != 0) {
        return FsResult::ok();
    }
    return ::chmod(bytes.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0 ? FsResult::ok()
                                                                       : FsResult{errno};
}

std::optional<std::uint64_t> FileSystem::fileSize(const Text& path) {
    const auto info = stat(path);
    if (!info || info->isFolder || info->isSymlink || info->isSpecial) {
        return std::nullopt;
    }
    return info->size;
}

std::optional<std::uint64_t> PosixFileSystem::fileSize(const Text& path) {
    struct stat st {};
    if (::stat(pathBytes(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

FsResult FileSystem::writeRange(const Text&, std::uint64_t, std::string_view) {
    return FsResult{ENOSYS};
}

FsResult FileSystem::truncate(const Text&, std::uint64_t) {
    return FsResult{ENOSYS};
}

FsResult FileSystem::replaceHead(const Text&, std::uint64_t, std::string_view) {
    return FsResult{ENOSYS};
}

FsResult PosixFileSystem::writeRange(const Text& path, std::uint64_t offset,
                                     std::string_view bytes) {
    const std::string target = pathBytes(path);
    // Not blocking: a FIFO without a reader is refused at once (ENXIO), with one by its status.
    const int fd =
        retryEintr([&] { return ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) {
        return FsResult{errno};
    }
    FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return FsResult{errno};
    }
    if (!S_ISREG(st.st_mode)) {
        return FsResult{EINVAL};
    }
    const auto oldSize = static_cast<std::uint64_t>(st.st_size);
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error != 0 && offset + bytes.size() > oldSize) {
        // Leave no partial block behind the old end of the file.
        while (::ftruncate(fd, static_cast<off_t>(oldSize)) != 0 && errno == EINTR) {
        }
    }
    return FsResult{error};
}

FsResult PosixFileSystem::truncate(const Text& path, std::uint64_t size) {
    const std::string target = pathBytes(path);
    return retryEintr([&] { return ::truncate(target.c_str(), static_cast<off_t>(size)); }) == 0
               ? FsResult::ok()
               : FsResult{errno};
}

FsResult PosixFileSystem::replaceHead(const Text& path, std::uint64_t oldHeadSize,
                                      std::string_view newHead) {
    std::string target = pathBytes(path);
    // Rebuild the file a link names; renaming over the link would leave the file as it was.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    const int in =
        retryEintr([&] { return ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
    if (in < 0) {
        return FsResult{errno};
    }
    FdCloser inCloser{in};
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        return FsResult{errno};
    }
    if (!S_ISREG(st.st_mode) || oldHeadSize > static_cast<std::uint64_t>(st.st_size)) {
        return FsResult{EINVAL};
    }
    // The new file is written unnamed where the file system allows it, so a process killed
    // during the copy leaves nothing behind; it gets its (short, unique) name just before the
    // rename. Elsewhere it is written under that name from the start.
    const std::string folder = parentOf(target);
    std::string temp;
    int out = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, st.st_mode & 07777);
    const bool unnamed = out >= 0;
    if (!unnamed) {
        temp = folder + "/.vantor-XXXXXX";
        out = ::mkostemp(temp.data(), O_CLOEXEC);
        if (out < 0) {
            return FsResult{errno};
        }
    }
    int error = 0;
    {
        FdCloser outCloser{out};
        ::fchmod(out, st.st_mode & 07777);
        if (::fchown(out, st.st_uid, st.st_gid) != 0) {
            // Not the owner: the rebuilt file belongs to whoever rebuilds it, as any new file.
        }
        error = writeAll(out, newHead);
        if (error == 0) {
            error = copyFrom(in, static_cast<off_t>(oldHeadSize), out);
        }
        if (error == 0 && ::fsync(out) != 0) {
            error = errno;
        }
        if (error == 0 && unnamed) {
            error = nameUnnamedFile(out, folder, temp);
        }
        outCloser.fd = -1;
        error = closeKeeping(out, error);
    }
    return replaceByRename(error, temp, target, folder);
}

namespace {

// An open folder of the real file system. The moves that succeed at once or find the name taken
// (nearly all) are one renameat2 on the two descriptors; the rare ones that need more (a
// replacing move, a file system without RENAME_NOREPLACE, another file system) go through the
// path-based move, on paths that lead through the descriptors themselves.
class PosixFolderHandle final : public FolderHandle {
public:
    PosixFolderHandle(PosixFileSystem& fs, int fd, bool noReplaceFlag, const std::string& opened)
        : m_fs(fs), m_fd(fd), m_noReplaceFlag(noReplaceFlag), m_prefix(prefixFor(fd, opened)) {}
    ~PosixFolderHandle() override { ::close(m_fd); }
    PosixFolderHandle(const PosixFolderHandle&) = delete;
    PosixFolderHandle& operator=(const PosixFolderHandle&) = delete;

    std::optional<FileInfo> stat(const std::string& name) override {
        if (!isEntryName(name)) {
            return std::nullopt;
        }
        return statBytes(m_fd, name.c_str());
    }

    std::vector<DirEntry> list(bool details, FsResult* result) override {
        const int copy = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (dir == nullptr) {
            const int error = errno;
            if (copy >= 0) {
                ::close(copy);
            }
            if (result != nullptr) {
                result->error = error;
            }
            return {};
        }
        ::rewinddir(dir); // the copy shares the position of earlier listings
        return readEntries(dir, m_fd, details, result);
    }

    FsResult move(const std::string& from, FolderHandle& to, const std::string& toName,
                  MoveOptions options) override {
        auto* target = dynamic_cast<PosixFolderHandle*>(&to);
        if (target == nullptr || !isEntryName(from) || !isEntryName(toName)) {
            return FsResult{EINVAL};
        }
        if (target == this && from == toName) {
            return stat(from) ? FsResult{EEXIST} : FsResult{ENOENT};
        }
        if (!options.replace && m_noReplaceFlag) {
            if (retryEintr([&] {
                    return ::renameat2(m_fd, from.c_str(), target->m_fd, toName.c_str(),
                                       RENAME_NOREPLACE);
                }) == 0) {
                return FsResult::ok();
            }
            const int error = errno;
            if (error != EINVAL && error != ENOSYS && error != ENOTSUP && error != EXDEV) {
                return FsResult{error};
            }
        }
        return m_fs.move(fromUtf8Lossless(m_prefix + from),
                         fromUtf8Lossless(target->m_prefix + toName), options);
    }

private:
    // A path that leads to the folder through its descriptor, so it still does once the folder
    // is renamed; the path it was opened by where /proc is not to be had.
    static std::string prefixFor(int fd, const std::string& opened) {
        std::string prefix = "/proc/self/fd/" + std::to_string(fd);
        struct stat byDescriptor {};
        struct stat byPath {};
        if (::fstat(fd, &byDescriptor) == 0 && ::stat(prefix.c_str(), &byPath) == 0 &&
            byPath.st_ino == byDescriptor.st_ino && byPath.st_dev == byDescriptor.st_dev) {
            return prefix + "/";
        }
        prefix = opened.empty() ? std::string(".") : opened;
        if (prefix.back() != '/') {
            prefix.push_back('/');
        }
        return prefix;
    }

    PosixFileSystem& m_fs;
    int m_fd;
    bool m_noReplaceFlag;
    std::string m_prefix;
};

} // namespace

std::unique_ptr<FolderHandle> PosixFileSystem::openFolder(const Text& path, FsResult* result) {
    const std::string bytes = pathBytes(path);
    const int fd = retryEintr([&] {
        return ::open(bytes.empty() ? "." : bytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (result != nullptr) {
        result->error = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<PosixFolderHandle>(*this, fd, m_noReplaceFlag, bytes);
}

PosixFileSystem& PosixFileSystem::instance() {
    static PosixFileSystem fs;
    return fs;
}

} // namespace vantor
