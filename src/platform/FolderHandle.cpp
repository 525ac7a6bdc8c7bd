#include "platform/FileSystem.h"

#include <cerrno>

namespace vantor {

namespace {

// A folder named by its path: every call is the file system's own call on folder + name. For a
// file system without descriptors (a simulation, a wrapper); it follows the path, not the folder.
class PathFolderHandle final : public FolderHandle {
public:
    PathFolderHandle(FileSystem& fs, Text folder) : m_fs(fs), m_folder(std::move(folder)) {
        if (m_folder.empty() || m_folder.back() != U'/') {
            m_folder.push_back(U'/');
        }
    }

    std::optional<FileInfo> stat(const std::string& name) override {
        if (!isEntryName(name)) {
            return std::nullopt;
        }
        return m_fs.stat(pathOf(name));
    }

    std::vector<DirEntry> list(bool details, FsResult* result) override {
        return m_fs.list(m_folder, details, result);
    }

    FsResult move(const std::string& from, FolderHandle& to, const std::string& toName,
                  MoveOptions options) override {
        auto* target = dynamic_cast<PathFolderHandle*>(&to);
        if (target == nullptr || &target->m_fs != &m_fs || !isEntryName(from) ||
            !isEntryName(toName)) {
            return FsResult{EINVAL};
        }
        return m_fs.move(pathOf(from), target->pathOf(toName), options);
    }

private:
    Text pathOf(const std::string& name) const { return m_folder + fromUtf8Lossless(name); }

    FileSystem& m_fs;
    Text m_folder;
};

// A file read by its path: each read is the file system's readRange.
class PathReadableFile final : public ReadableFile {
public:
    PathReadableFile(FileSystem& fs, Text path, std::uint64_t size)
        : m_fs(fs), m_path(std::move(path)), m_size(size) {}
    std::uint64_t size() const override { return m_size; }
    std::optional<std::string> readAt(std::uint64_t offset, std::size_t length) override {
        return m_fs.readRange(m_path, offset, length);
    }

private:
    FileSystem& m_fs;
    Text m_path;
    std::uint64_t m_size;
};

} // namespace

bool isEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::unique_ptr<ReadableFile> FileSystem::openRead(const Text& path, FsResult* result) {
    const auto size = fileSize(path);
    if (result != nullptr) {
        result->error = size ? 0 : ENOENT;
    }
    if (!size) {
        return nullptr;
    }
    return std::make_unique<PathReadableFile>(*this, path, *size);
}

std::unique_ptr<FolderHandle> FileSystem::openFolder(const Text& path, FsResult* result) {
    const auto info = stat(path);
    const int error = !info ? ENOENT : !info->isFolder ? ENOTDIR : 0;
    if (result != nullptr) {
        result->error = error;
    }
    if (error != 0) {
        return nullptr;
    }
    return std::make_unique<PathFolderHandle>(*this, path);
}

} // namespace vantor
