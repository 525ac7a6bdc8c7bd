#include "platform/InMemoryFileSystem.h"

#include <cerrno>
#include <map>

namespace vantor {

namespace {

constexpr unsigned kOwnerRead = 0400;
constexpr unsigned kOwnerWrite = 0200;
constexpr unsigned kNewFileMode = 0644;
constexpr unsigned kNewAppendFileMode = 0600;
constexpr unsigned kNewFolderMode = 0755;

// The components of a path's bytes, without the empty ones that repeated or final slashes make.
std::vector<std::string> components(std::string_view bytes) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        const std::size_t slash = std::min(bytes.find('/', start), bytes.size());
        if (slash > start) {
            parts.emplace_back(bytes.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return parts;
}

} // namespace

struct InMemoryFileSystem::Node {
    bool isFolder = false;
    std::uint64_t inode = 0;
    unsigned mode = 0;
    std::string data;
    std::map<std::string, std::shared_ptr<Node>> entries;
    FileTime modified;
    FileTime created;
    FileTime accessed;
    bool locked = false;
    bool removed = false; // a folder taken out of the tree, still held by an open handle
};

// Where a path leads: the folder that holds its last component, that component, and the entry
// it names (null when there is none). The root, and a path ending in "." or "..", have no
// holding folder.
struct InMemoryFileSystem::Location {
    int error = 0; // ENOENT or ENOTDIR when the way there is broken
    std::shared_ptr<Node> folder;
    std::string name;
    std::shared_ptr<Node> node;
    bool trailingSlash = false;
};

// A file open for appending; it holds the file's lock while it lives.
class InMemoryFileSystem::Appender : public AppendFile {
public:
    Appender(InMemoryFileSystem& fs, std::shared_ptr<Node> node)
        : m_fs(fs), m_node(std::move(node)) {}
    ~Appender() override { m_node->locked = false; }
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    FsResult append(std::string_view bytes) override {
        if (m_node->data.size() + bytes.size() > kLargestFile) {
            return FsResult{EFBIG};
        }
        m_node->data.append(bytes);
        m_fs.touch(*m_node);
        return FsResult::ok();
    }
    FsResult sync() override { return FsResult::ok(); }

private:
    InMemoryFileSystem& m_fs;
    std::shared_ptr<Node> m_node;
};

// A folder's lock, held while it lives.
class InMemoryFileSystem::Locker : public FolderLock {
public:
    explicit Locker(std::shared_ptr<Node> node) : m_node(std::move(node)) { m_node->locked = true; }
    ~Locker() override { m_node->locked = false; }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

private:
    std::shared_ptr<Node> m_node;
};

InMemoryFileSystem::InMemoryFileSystem() : m_root(std::make_shared<Node>()) {
    m_root->isFolder = true;
    m_root->inode = 1;
    m_root->mode = kNewFolderMode;
    m_root->modified = m_root->created = m_root->accessed = m_now;
}

InMemoryFileSystem::~InMemoryFileSystem() = default;

FileInfo InMemoryFileSystem::infoOf(const Node& node) {
    FileInfo info;
    info.isFolder = node.isFolder;
    info.size = node.isFolder ? 0 : node.data.size();
    info.inode = node.inode;
    info.device = kDevice;
    info.modified = node.modified;
    info.created = node.created;
    info.accessed = node.accessed;
    return info;
}

bool InMemoryFileSystem::holds(const Node& folder, const Node& other) {
    if (&folder == &other) {
        return true;
    }
    for (const auto& entry : folder.entries) {
        if (entry.second->isFolder && holds(*entry.second, other)) {
            return true;
        }
    }
    return false;
}

FileTime InMemoryFileSystem::tick() {
    const FileTime stamp = m_now;
    m_now.seconds += 1;
    return stamp;
}

void InMemoryFileSystem::touch(Node& node) {
    node.modified = tick();
}

std::shared_ptr<InMemoryFileSystem::Node> InMemoryFileSystem::newNode(bool isFolder,
                                                                      unsigned mode) {
    auto node = std::make_shared<Node>();
    node->isFolder = isFolder;
    node->inode = m_nextInode++;
    node->mode = mode;
    node->modified = node->created = node->accessed = tick();
    return node;
}

void InMemoryFileSystem::attach(Node& folder, const std::string& name, std::shared_ptr<Node> node) {
    folder.entries[name] = std::move(node);
    touch(folder);
}

InMemoryFileSystem::Location InMemoryFileSystem::locate(const Text& path) const {
    const std::string bytes = pathBytes(path);
    Location at;
    if (bytes.empty()) {
        at.error = ENOENT;
        return at;
    }
    at.trailingSlash = bytes.back() == '/';
    at.node = m_root;
    std::vector<std::shared_ptr<Node>> way{m_root};
    const std::vector<std::string> parts = components(bytes);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const bool last = i + 1 == parts.size();
        if (part == "." || part == "..") {
            if (part == ".." && way.size() > 1) {
                way.pop_back();
            }
            if (last) {
                at.folder = nullptr;
                at.name.clear();
                at.node = way.back();
            }
            continue;
        }
        const auto found = way.back()->entries.find(part);
        std::shared_ptr<Node> entry = found == way.back()->entries.end() ? nullptr : found->second;
        if (last) {
            at.folder = way.back();
            at.name = part;
            at.node = std::move(entry);
            break;
        }
        if (!entry || !entry->isFolder) {
            at.error = entry ? ENOTDIR : ENOENT;
            at.node = nullptr;
            return at;
        }
        way.push_back(std::move(entry));
    }
    if (at.trailingSlash && at.node && !at.node->isFolder) {
        at.error = ENOTDIR;
        at.node = nullptr;
    }
    return at;
}

std::shared_ptr<InMemoryFileSystem::Node>
InMemoryFileSystem::fileAt(const Text& path, unsigned needed, int& error) const {
    Location at = locate(path);
    error = at.error != 0                        ? at.error
            : !at.node                           ? ENOENT
            : at.node->isFolder                  ? EISDIR
            : (at.node->mode & needed) != needed ? EACCES
                                                 : 0;
    return error == 0 ? at.node : nullptr;
}

FsResult InMemoryFileSystem::putFile(const Text& path, std::string_view bytes) {
    Location at = locate(path);
    if (at.error == ENOENT) {
        const std::string whole = pathBytes(path);
        const auto slash = whole.find_last_of('/');
        if (slash != std::string::npos && slash > 0) {
            if (const FsResult made = createFolders(fromUtf8Lossless(whole.substr(0, slash)));
                !made) {
                return made;
            }
        }
        at = locate(path);
    }
    if (at.error != 0) {
        return FsResult{at.error};
    }
    if (at.trailingSlash || !at.folder || (at.node && at.node->isFolder)) {
        return FsResult{EISDIR};
    }
    if (at.node) {
        at.node->data.assign(bytes);
        touch(*at.node);
        return FsResult::ok();
    }
    auto node = newNode(false, kNewFileMode);
    node->data.assign(bytes);
    attach(*at.folder, at.name, std::move(node));
    return FsResult::ok();
}

std::optional<unsigned> InMemoryFileSystem::mode(const Text& path) {
    const Location at = locate(path);
    if (at.error != 0 || !at.node) {
        return std::nullopt;
    }
    return at.node->mode;
}

FsResult InMemoryFileSystem::setMode(const Text& path, unsigned mode) {
    const Location at = locate(path);
    if (at.error != 0 || !at.node) {
        return FsResult{at.error != 0 ? at.error : ENOENT};
    }
    at.node->mode = mode & 07777;
    return FsResult::ok();
}

FsResult InMemoryFileSystem::setTimes(const Text& path, FileTime modified, FileTime created,
                                      FileTime accessed) {
    const Location at = locate(path);
    if (at.error != 0 || !at.node) {
        return FsResult{at.error != 0 ? at.error : ENOENT};
    }
    at.node->modified = modified;
    at.node->created = created;
    at.node->accessed = accessed;
    return FsResult::ok();
}

std::optional<FileInfo> InMemoryFileSystem::stat(const Text& path) {
    const Location at = locate(path);
    if (at.error != 0 || !at.node) {
        return std::nullopt;
    }
    return infoOf(*at.node);
}

std::vector<DirEntry> InMemoryFileSystem::entriesOf(const Node& folder, bool details) {
    std::vector<DirEntry> entries;
    entries.reserve(folder.entries.size());
    for (const auto& [name, node] : folder.entries) {
        DirEntry entry;
        entry.name = fromUtf8Lossless(name);
        if (details) {
            entry.info = infoOf(*node);
        } else {
            entry.info.isFolder = node->isFolder;
            entry.info.inode = node->inode;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<DirEntry> InMemoryFileSystem::list(const Text& folder, bool details, FsResult* result) {
    const Location at = locate(folder.empty() ? Text(U".") : folder);
    const int error = at.error != 0        ? at.error
                      : !at.node           ? ENOENT
                      : !at.node->isFolder ? ENOTDIR
                                           : 0;
    if (result != nullptr) {
        result->error = error;
    }
    if (error != 0) {
        return {};
    }
    return entriesOf(*at.node, details);
}

FsResult InMemoryFileSystem::move(const Text& from, const Text& to, MoveOptions options) {
    if (pathBytes(from) == pathBytes(to)) {
        return FsResult{exists(from) ? EEXIST : ENOENT};
    }
    const Location source = locate(from);
    if (source.error != 0 || !source.node) {
        return FsResult{source.error != 0 ? source.error : ENOENT};
    }
    if (!source.folder) {
        return FsResult{EBUSY};
    }
    const Location target = locate(to);
    if (target.error != 0) {
        return FsResult{target.error};
    }
    if (!target.folder) {
        return FsResult{options.replace ? EBUSY : EEXIST};
    }
    return relink(*source.folder, source.name, source.node, *target.folder, target.name,
                  target.node, options, target.trailingSlash);
}

FsResult InMemoryFileSystem::relink(Node& from, const std::string& name,
                                    const std::shared_ptr<Node>& node, Node& to,
                                    const std::string& toName,
                                    const std::shared_ptr<Node>& existing, MoveOptions options,
                                    bool trailingSlash) {
    if (existing) {
        if (!options.replace) {
            return FsResult{EEXIST};
        }
        if (existing->isFolder) {
            return FsResult{EISDIR};
        }
        if (node->isFolder) {
            return FsResult{ENOTDIR};
        }
        if (existing == node) {
            return FsResult::ok();
        }
    }
    if (trailingSlash && !node->isFolder) {
        return FsResult{ENOTDIR};
    }
    if (node->isFolder && holds(*node, to)) {
        return FsResult{EINVAL}; // a folder cannot go inside itself
    }
    from.entries.erase(name); // `node` is the caller's own pointer: it outlives the erase
    touch(from);
    attach(to, toName, node);
    return FsResult::ok();
}

// An open folder: it holds the folder's node, so it follows the folder wherever it is moved.
class InMemoryFileSystem::Handle final : public FolderHandle {
public:
    Handle(InMemoryFileSystem& fs, std::shared_ptr<Node> folder)
        : m_fs(fs), m_folder(std::move(folder)) {}

    std::optional<FileInfo> stat(const std::string& name) override {
        const auto node = find(name);
        return node ? std::optional<FileInfo>(infoOf(*node)) : std::nullopt;
    }

    std::vector<DirEntry> list(bool details, FsResult* result) override {
        if (result != nullptr) {
            result->error = 0;
        }
        return entriesOf(*m_folder, details); // a removed folder is empty
    }

    FsResult move(const std::string& from, FolderHandle& to, const std::string& toName,
                  MoveOptions options) override {
        auto* target = dynamic_cast<Handle*>(&to);
        if (target == nullptr || &target->m_fs != &m_fs || !isEntryName(from) ||
            !isEntryName(toName)) {
            return FsResult{EINVAL};
        }
        const auto node = find(from);
        if (!node || target->m_folder->removed) {
            return FsResult{ENOENT};
        }
        if (target->m_folder == m_folder && from == toName) {
            return FsResult{EEXIST};
        }
        return m_fs.relink(*m_folder, from, node, *target->m_folder, toName, target->find(toName),
                           options, false);
    }

private:
    std::shared_ptr<Node> find(const std::string& name) const {
        if (m_folder->removed || !isEntryName(name)) {
            return nullptr;
        }
        const auto found = m_folder->entries.find(name);
        return found == m_folder->entries.end() ? nullptr : found->second;
    }

    InMemoryFileSystem& m_fs;
    std::shared_ptr<Node> m_folder;
};

std::unique_ptr<FolderHandle> InMemoryFileSystem::openFolder(const Text& path, FsResult* result) {
    const Location at = locate(path.empty() ? Text(U".") : path);
    const int error = at.error != 0        ? at.error
                      : !at.node           ? ENOENT
                      : !at.node->isFolder ? ENOTDIR
                                           : 0;
    if (result != nullptr) {
        result->error = error;
    }
    if (error != 0) {
        return nullptr;
    }
    return std::make_unique<Handle>(*this, at.node);
}

std::unique_ptr<FolderLock> InMemoryFileSystem::lockFolder(const Text& path, FsResult* result) {
    const Location at = locate(path.empty() ? Text(U".") : path);
    const int error = at.error != 0        ? at.error
                      : !at.node           ? ENOENT
                      : !at.node->isFolder ? ENOTDIR
                      : at.node->locked    ? EWOULDBLOCK
                                           : 0;
    if (result != nullptr) {
        result->error = error;
    }
    if (error != 0) {
        return nullptr;
    }
    return std::make_unique<Locker>(at.node);
}

FsResult InMemoryFileSystem::copyFile(const Text& from, const Text& to) {
    int error = 0;
    const auto source = fileAt(from, kOwnerRead, error);
    if (!source) {
        return FsResult{error};
    }
    const Location target = locate(to);
    if (target.error != 0) {
        return FsResult{target.error};
    }
    if (target.node || !target.folder) {
        return FsResult{EEXIST};
    }
    if (target.trailingSlash) {
        return FsResult{EISDIR};
    }
    auto copy = newNode(false, source->mode);
    copy->data = source->data;
    copy->modified = source->modified;
    copy->accessed = source->accessed;
    attach(*target.folder, target.name, std::move(copy));
    return FsResult::ok();
}

FsResult InMemoryFileSystem::removeFile(const Text& path) {
    const Location at = locate(path);
    if (at.error != 0 || !at.node) {
        return FsResult{at.error != 0 ? at.error : ENOENT};
    }
    if (at.node->isFolder) {
        return FsResult{EISDIR};
    }
    at.folder->entries.erase(at.name);
    touch(*at.folder);
    return FsResult::ok();
}

FsResult InMemoryFileSystem::createFolders(const Text& path) {
    std::vector<std::shared_ptr<Node>> way{m_root};
    for (const std::string& part : components(pathBytes(path))) {
        if (part == "." || part == "..") {
            if (part == ".." && way.size() > 1) {
                way.pop_back();
            }
            continue;
        }
        Node& folder = *way.back();
        const auto found = folder.entries.find(part);
        if (found == folder.entries.end()) {
            auto made = newNode(true, kNewFolderMode);
            way.push_back(made);
            attach(folder, part, std::move(made));
            continue;
        }
        if (!found->second->isFolder) {
            return FsResult{ENOTDIR};
        }
        way.push_back(found->second);
    }
    return FsResult::ok();
}

FsResult InMemoryFileSystem::removeFolder(const Text& path) {
    const Location at = locate(path);
    if (at.error != 0 || !at.node) {
        return FsResult{at.error != 0 ? at.error : ENOENT};
    }
    if (!at.node->isFolder) {
        return FsResult{ENOTDIR};
    }
    if (!at.folder) {
        return FsResult{EBUSY};
    }
    if (!at.node->entries.empty()) {
        return FsResult{ENOTEMPTY};
    }
    at.node->removed = true;
    at.folder->entries.erase(at.name);
    touch(*at.folder);
    return FsResult::ok();
}

std::optional<std::string> InMemoryFileSystem::readFile(const Text& path, FsResult* result) {
    int error = 0;
    const auto node = fileAt(path, kOwnerRead, error);
    if (!node) {
        if (result != nullptr) {
            *result = FsResult{error};
        }
        return std::nullopt;
    }
    return node->data;
}

std::optional<std::string> InMemoryFileSystem::readRange(const Text& path, std::uint64_t offset,
                                                         std::size_t length) {
    int error = 0;
    const auto node = fileAt(path, kOwnerRead, error);
    if (!node) {
        return std::nullopt;
    }
    if (offset >= node->data.size()) {
        return std::string();
    }
    return node->data.substr(static_cast<std::size_t>(offset), length);
}

// A file open for reading: it holds the file's node, as an open descriptor holds the file.
class InMemoryFileSystem::Reading final : public ReadableFile {
public:
    explicit Reading(std::shared_ptr<Node> node)
        : m_node(std::move(node)), m_size(m_node->data.size()) {}
    std::uint64_t size() const override { return m_size; }
    std::optional<std::string> readAt(std::uint64_t offset, std::size_t length) override {
        if (offset >= m_node->data.size()) {
            return std::string();
        }
        return m_node->data.substr(static_cast<std::size_t>(offset), length);
    }

private:
    std::shared_ptr<Node> m_node;
    std::uint64_t m_size;
};

std::unique_ptr<ReadableFile> InMemoryFileSystem::openRead(const Text& path, FsResult* result) {
    int error = 0;
    auto node = fileAt(path, kOwnerRead, error);
    if (result != nullptr) {
        result->error = error;
    }
    if (!node) {
        return nullptr;
    }
    return std::make_unique<Reading>(std::move(node));
}

FsResult InMemoryFileSystem::writeFileAtomic(const Text& path, std::string_view bytes) {
    const Location at = locate(path);
    if (at.error != 0) {
        return FsResult{at.error};
    }
    if (!at.folder || at.trailingSlash || (at.node && at.node->isFolder)) {
        return FsResult{EISDIR};
    }
    if (bytes.size() > kLargestFile) {
        return FsResult{EFBIG};
    }
    // A new file replaces the old one by a rename: a new inode with the old one's mode.
    auto node = newNode(false, at.node ? at.node->mode : kNewFileMode);
    node->data.assign(bytes);
    attach(*at.folder, at.name, std::move(node));
    return FsResult::ok();
}

FsResult InMemoryFileSystem::makeOwnerWritable(const Text& path) {
    const Location at = locate(path);
    if (at.error != 0 || !at.node) {
        return FsResult{at.error != 0 ? at.error : ENOENT};
    }
    at.node->mode |= kOwnerWrite;
    return FsResult::ok();
}

std::optional<std::uint64_t> InMemoryFileSystem::fileSize(const Text& path) {
    const Location at = locate(path);
    if (at.error != 0 || !at.node || at.node->isFolder) {
        return std::nullopt;
    }
    return at.node->data.size();
}

std::unique_ptr<AppendFile> InMemoryFileSystem::openAppend(const Text& path, FsResult* result) {
    const auto answer = [result](int error) {
        if (result != nullptr) {
            result->error = error;
        }
    };
    const Location at = locate(path);
    int error = at.error;
    if (error == 0 &&
        (!at.folder || (at.node && at.node->isFolder) || (!at.node && at.trailingSlash))) {
        error = EISDIR;
    } else if (error == 0 && at.node && (at.node->mode & kOwnerWrite) == 0) {
        error = EACCES;
    } else if (error == 0 && at.node && at.node->locked) {
        error = EWOULDBLOCK;
    }
    answer(error);
    if (error != 0) {
        return nullptr;
    }
    std::shared_ptr<Node> node = at.node;
    if (!node) {
        node = newNode(false, kNewAppendFileMode);
        attach(*at.folder, at.name, node);
    }
    node->locked = true;
    return std::make_unique<Appender>(*this, std::move(node));
}

FsResult InMemoryFileSystem::writeRange(const Text& path, std::uint64_t offset,
                                        std::string_view bytes) {
    int error = 0;
    const auto node = fileAt(path, kOwnerWrite, error);
    if (!node) {
        return FsResult{error};
    }
    if (offset > kLargestFile || bytes.size() > kLargestFile - offset) {
        return FsResult{EFBIG};
    }
    const auto at = static_cast<std::size_t>(offset);
    if (node->data.size() < at + bytes.size()) {
        node->data.resize(at + bytes.size(), '\0'); // a write past the end leaves a hole of zeros
    }
    node->data.replace(at, bytes.size(), bytes);
    touch(*node);
    return FsResult::ok();
}

FsResult InMemoryFileSystem::truncate(const Text& path, std::uint64_t size) {
    int error = 0;
    const auto node = fileAt(path, kOwnerWrite, error);
    if (!node) {
        return FsResult{error};
    }
    if (size > kLargestFile) {
        return FsResult{EFBIG};
    }
    node->data.resize(static_cast<std::size_t>(size), '\0');
    touch(*node);
    return FsResult::ok();
}

FsResult InMemoryFileSystem::replaceHead(const Text& path, std::uint64_t oldHeadSize,
                                         std::string_view newHead) {
    const Location at = locate(path);
    if (at.error != 0 || !at.node) {
        return FsResult{at.error != 0 ? at.error : ENOENT};
    }
    if (at.node->isFolder || oldHeadSize > at.node->data.size()) {
        return FsResult{EINVAL};
    }
    if ((at.node->mode & kOwnerRead) == 0) {
        return FsResult{EACCES};
    }
    const std::size_t kept = at.node->data.size() - static_cast<std::size_t>(oldHeadSize);
    if (newHead.size() > kLargestFile - kept) {
        return FsResult{EFBIG};
    }
    // The rebuilt file replaces the old one by a rename: a new inode with the old one's mode.
    auto rebuilt = newNode(false, at.node->mode);
    rebuilt->data.reserve(newHead.size() + kept);
    rebuilt->data.assign(newHead);
    rebuilt->data.append(at.node->data, static_cast<std::size_t>(oldHeadSize));
    attach(*at.folder, at.name, std::move(rebuilt));
    return FsResult::ok();
}

} // namespace vantor
