#include "batch/SimulatedFolders.h"

#include "batch/TemporaryName.h"
#include "engine/OperatorRun.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>

namespace vantor {

namespace {

constexpr TextView kTemporaryPrefix = kTempPrefix;

std::size_t lastSlash(TextView path) {
    for (std::size_t i = path.size(); i-- > 0;) {
        if (path[i] == U'/') {
            return i;
        }
    }
    return TextView::npos;
}

// No character takes more than four bytes: a short name is never too long, counted or not.
bool tooLong(TextView name) {
    return name.size() > kMaxNameBytes / 4 && ByteLength(name) > kMaxNameBytes;
}

} // namespace

void SimulatedFolders::setFolder(const Text& folder, Entries entries) {
    Folder& f = m_folders[folder];
    f.entries = std::move(entries);
    f.listed = true;
    f.freed = nextEpoch();
}

void SimulatedFolders::simulate(const Text& folder) {
    if (const auto [it, added] = m_folders.try_emplace(folder); added) {
        it->second.freed = nextEpoch();
    }
}

// A folder simulated anew counts its freed names from a number no earlier simulation of it
// reached, so nothing remembered about the earlier one holds for it.
std::uint64_t SimulatedFolders::nextEpoch() {
    return ++m_epochs << 32;
}

SimulatedFolders::Folder* SimulatedFolders::findFolder(TextView folder) {
    if (m_last != nullptr && folder.size() == m_lastKey->size() &&
        std::memcmp(folder.data(), m_lastKey->data(), folder.size() * sizeof(char32_t)) == 0) {
        return m_last;
    }
    m_folderKey.assign(folder);
    const auto it = m_folders.find(m_folderKey);
    if (it == m_folders.end()) {
        return nullptr;
    }
    m_last = &it->second;
    m_lastKey = &it->first;
    return m_last;
}

SimulatedFolders::Folder* SimulatedFolders::folderOf(TextView folder) {
    Folder* found = findFolder(folder);
    if (found != nullptr && !found->listed) {
        listReal(*m_lastKey, *found);
    }
    return found;
}

void SimulatedFolders::listReal(const Text& folder, Folder& into) {
    into.listed = true;
    std::vector<DirEntry> listing = m_real.list(folder, false);
    into.entries.reserve(listing.size());
    for (const DirEntry& e : listing) {
        into.entries.set(e.name, Entry::other(e.info.isFolder, e.info.inode));
    }
}

SimulatedFolders::Where SimulatedFolders::locateSimulating(const Text& path) {
    const std::size_t slash = lastSlash(path);
    if (slash == Text::npos) {
        return {};
    }
    const TextView view(path);
    const TextView folder = view.substr(0, slash + 1);
    Folder* found = findFolder(folder);
    if (found == nullptr) {
        simulate(Text(folder));
        found = findFolder(folder);
    }
    if (slash + 1 == path.size()) {
        return {};
    }
    if (!found->listed) {
        listReal(*m_lastKey, *found);
    }
    return {found, view.substr(slash + 1)};
}

SimulatedFolders::Where SimulatedFolders::locate(const Text& path) {
    const std::size_t slash = lastSlash(path);
    if (slash == Text::npos || slash + 1 == path.size()) {
        return {};
    }
    const TextView view(path);
    return {folderOf(view.substr(0, slash + 1)), view.substr(slash + 1)};
}

SimulatedFolders::Presence SimulatedFolders::presence(const Text& path) {
    const Where w = locate(path);
    if (w.folder == nullptr) {
        if (m_real.isFile(path)) {
            return Presence::File;
        }
        return m_real.exists(path) ? Presence::Other : Presence::None;
    }
    const Entry* entry = w.folder->entries.find(w.name);
    if (entry == nullptr) {
        return Presence::None;
    }
    return entry->isFolder ? Presence::Other : Presence::File;
}

std::optional<SimulatedFolders::Entry> SimulatedFolders::entryAt(const Text& path) {
    const Where w = locate(path);
    if (w.folder == nullptr) {
        return std::nullopt;
    }
    const Entry* entry = w.folder->entries.find(w.name);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return *entry;
}

void SimulatedFolders::drop(const Text& path) {
    const Where w = locate(path);
    if (w.folder != nullptr && w.folder->entries.contains(w.name)) {
        take(*w.folder, w.name);
    }
}

void SimulatedFolders::makeRunFile(const Text& path, std::uint32_t file) {
    const Where w = locate(path);
    if (w.folder == nullptr) {
        return;
    }
    if (Entry* entry = w.folder->entries.find(w.name); entry != nullptr) {
        entry->kind = Entry::Kind::RunFile;
        entry->file = file;
    }
}

void SimulatedFolders::makeRunFile(const Text& folder, std::uint32_t handle, std::uint32_t file) {
    Folder* f = findFolder(folder);
    if (f == nullptr || !f->listed) {
        return;
    }
    if (Entry* entry = f->entries.valueOf(handle); entry != nullptr) {
        entry->kind = Entry::Kind::RunFile;
        entry->file = file;
    }
}

void SimulatedFolders::settle(const Text& path, const Text& realPath) {
    const Where w = locate(path);
    if (w.folder == nullptr) {
        return;
    }
    Entry* entry = w.folder->entries.find(w.name);
    if (entry == nullptr || entry->kind == Entry::Kind::Other) {
        return;
    }
    entry->kind = Entry::Kind::Other;
    entry->origin = kNoOrigin;
    if (!realPath.empty() && realPath != path) {
        entry->origin = static_cast<std::uint32_t>(m_origins.size());
        m_origins.push_back(realPath);
    }
}

std::uint64_t SimulatedFolders::freedCount(TextView folder) const {
    const auto it = m_folders.find(Text(folder));
    // A folder that is not simulated is the disk's: nothing about it is to be remembered.
    return it == m_folders.end() ? ++m_unsimulated : it->second.freed;
}

Text SimulatedFolders::realPath(const Text& path, const Entry& entry) const {
    switch (entry.kind) {
    case Entry::Kind::RunFile:
    case Entry::Kind::Copy:
        if (Text real = realPathOfFile ? realPathOfFile(entry.file) : Text(); !real.empty()) {
            return real;
        }
        return path;
    case Entry::Kind::Other:
        break;
    }
    return entry.origin == kNoOrigin ? path : m_origins[entry.origin];
}

std::optional<Text> SimulatedFolders::mapped(const Text& path) {
    const Where w = locate(path);
    if (w.folder == nullptr) {
        return path;
    }
    const Entry* entry = w.folder->entries.find(w.name);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return realPath(path, *entry);
}

void SimulatedFolders::take(Folder& folder, TextView name) {
    folder.entries.erase(name);
    countFreed(folder, name);
}

void SimulatedFolders::countFreed(Folder& folder, TextView name) {
    if (!name.starts_with(kTemporaryPrefix)) {
        ++folder.freed;
    }
}

// Questions about names

std::optional<FileInfo> SimulatedFolders::stat(const Text& path) {
    const Where w = locate(path);
    if (w.folder == nullptr) {
        return m_real.stat(path);
    }
    const Entry* entry = w.folder->entries.find(w.name);
    if (entry == nullptr) {
        return std::nullopt;
    }
    const Entry found = *entry;
    if (auto info = m_real.stat(realPath(path, found))) {
        return info;
    }
    FileInfo info;
    info.isFolder = found.isFolder;
    info.inode = found.inode;
    return info;
}

bool SimulatedFolders::isFile(const Text& path) {
    const Where w = locate(path);
    if (w.folder == nullptr) {
        return m_real.isFile(path);
    }
    const Entry* entry = w.folder->entries.find(w.name);
    return entry != nullptr && !entry->isFolder;
}

bool SimulatedFolders::isFolder(const Text& path) {
    const Where w = locate(path);
    if (w.folder == nullptr) {
        return m_real.isFolder(path);
    }
    const Entry* entry = w.folder->entries.find(w.name);
    return entry != nullptr && entry->isFolder;
}

bool SimulatedFolders::exists(const Text& path) {
    const Where w = locate(path);
    if (w.folder == nullptr) {
        return m_real.exists(path);
    }
    return w.folder->entries.contains(w.name);
}

std::vector<DirEntry> SimulatedFolders::list(const Text& folder, bool details, FsResult* result) {
    Folder* f = folderOf(withTrailingSlash(folder));
    if (f == nullptr) {
        return m_real.list(folder, details, result);
    }
    if (result != nullptr) {
        *result = FsResult::ok();
    }
    const Text base = withTrailingSlash(folder);
    std::vector<DirEntry> entries;
    entries.reserve(f->entries.size());
    f->entries.forEach([&](Text name, const Entry& entry) {
        DirEntry e;
        e.info.isFolder = entry.isFolder;
        e.info.inode = entry.inode;
        if (details) {
            if (const auto info = m_real.stat(realPath(base + name, entry))) {
                e.info = *info;
            }
        }
        e.name = std::move(name);
        entries.push_back(std::move(e));
    });
    return entries;
}

// Changes of the simulation

FsResult SimulatedFolders::move(const Text& from, const Text& to, MoveOptions options) {
    if (from == to) {
        return FsResult{exists(from) ? EEXIST : ENOENT};
    }
    const Where a = locateSimulating(from);
    const Where b = locateSimulating(to);
    if (a.folder == nullptr || b.folder == nullptr) {
        return FsResult{ENOENT};
    }
    return moveEntry(a, b, TextView(to).substr(0, to.size() - b.name.size()), to, options);
}

std::optional<FsResult> SimulatedFolders::moveFromTemporaryName(const Text& folder,
                                                                std::uint32_t handle,
                                                                std::uint32_t file, const Text& to,
                                                                MoveOptions options) {
    Folder* f = findFolder(folder);
    if (f == nullptr || !f->listed) {
        return std::nullopt;
    }
    if (m_prefixKey.bytes().empty()) {
        m_prefixKey.assign(kTemporaryPrefix);
    }
    if (!f->entries.prefixedBy(handle, m_prefixKey.bytes())) {
        return std::nullopt;
    }
    const Entry* entry = f->entries.valueOf(handle);
    if (entry->kind != Entry::Kind::RunFile || entry->file != file) {
        return std::nullopt;
    }
    const Where b = locateSimulating(to);
    if (b.folder != nullptr && b.name.starts_with(kTemporaryPrefix)) {
        return std::nullopt; // (it could be the temporary name itself)
    }
    if (b.folder == nullptr) {
        return FsResult{ENOENT};
    }
    // (The temporary name is never counted as freed: only its folder matters here.)
    const Where a{f, kTemporaryPrefix};
    return moveEntry(a, b, TextView(to).substr(0, to.size() - b.name.size()), to, options, handle);
}

FsResult SimulatedFolders::moveEntry(const Where& a, const Where& b, TextView toFolder,
                                     const Text& to, MoveOptions options, std::uint32_t handle) {
    const Entry* source = nullptr;
    if (handle == kNoHandle) {
        m_fromKey.assign(a.name);
        source = a.folder->entries.find(m_fromKey);
    } else {
        source = a.folder->entries.valueOf(handle);
    }
    if (source == nullptr) {
        return FsResult{ENOENT};
    }
    if (tooLong(b.name)) {
        return FsResult{ENAMETOOLONG};
    }
    const Entry moving = *source;
    m_toKey.assign(b.name);
    if (const Entry* there = b.folder->entries.find(m_toKey); there != nullptr) {
        if (!options.replace) {
            return FsResult{EEXIST};
        }
        if (there->isFolder) {
            return FsResult{EISDIR};
        }
        if (moving.isFolder) {
            return FsResult{ENOTDIR};
        }
        if (destroyed) {
            destroyed(Entry(*there), to);
        }
        b.folder->entries.erase(m_toKey);
    }
    if (a.folder == b.folder) {
        if (handle == kNoHandle) {
            a.folder->entries.rename(m_fromKey, m_toKey);
        } else {
            a.folder->entries.rename(handle, m_toKey);
        }
    } else {
        if (handle == kNoHandle) {
            a.folder->entries.erase(m_fromKey);
        } else {
            a.folder->entries.erase(handle);
        }
        b.folder->entries.set(m_toKey, moving);
    }
    countFreed(*a.folder, a.name);
    if (relocated) {
        relocated(moving, toFolder, b.name);
    }
    return FsResult::ok();
}

bool SimulatedFolders::moveRunFilesToTemporaryNames(const Text& folder, std::size_t count) {
    // (A folder not listed yet holds no file of the run; it is not listed here.)
    Folder* f = folder.ends_with(U'/') ? findFolder(folder) : nullptr;
    if (f == nullptr || !f->listed) {
        return false;
    }
    const auto isRunFile = [](const Entry& entry) { return entry.kind == Entry::Kind::RunFile; };
    std::size_t runFiles = 0;
    f->entries.forEachValue([&](const Entry& entry) { runFiles += isRunFile(entry) ? 1 : 0; });
    if (runFiles != count) {
        return false;
    }
    // Each old name, which had not the prefix, is a name set free.
    const auto told = [&](const Entry& entry, std::string_view key) {
        ++f->freed;
        if (relocated) {
            m_name.clear();
            name_table::appendTextOfKey(m_name, key);
            relocated(entry, folder, m_name);
        }
    };
    // A name's UTF-8 form is never longer than its key, so a key that fits is a name that fits.
    if (m_prefixKey.bytes().empty()) {
        m_prefixKey.assign(kTemporaryPrefix);
    }
    return f->entries.prefixNames(m_prefixKey, kMaxNameBytes, isRunFile, told);
}

FsResult SimulatedFolders::copyFile(const Text& from, const Text& to) {
    simulate(parentFolder(from));
    simulate(parentFolder(to));
    const auto source = entryAt(from);
    if (!source) {
        return FsResult{ENOENT};
    }
    if (source->isFolder) {
        return FsResult{EISDIR};
    }
    const Where b = locate(to);
    if (b.folder == nullptr) {
        return FsResult{ENOENT};
    }
    if (b.folder->entries.contains(b.name)) {
        return FsResult{EEXIST};
    }
    if (tooLong(b.name)) {
        return FsResult{ENAMETOOLONG};
    }
    Entry copy = *source;
    if (copy.kind == Entry::Kind::Other) {
        copy.origin = static_cast<std::uint32_t>(m_origins.size());
        m_origins.push_back(realPath(from, *source));
    } else {
        copy.kind = Entry::Kind::Copy;
        copy.copy = copiesMade++;
    }
    copy.inode = 0;
    b.folder->entries.set(b.name, copy);
    if (relocated) {
        relocated(copy, TextView(to).substr(0, to.size() - b.name.size()), b.name);
    }
    return FsResult::ok();
}

FsResult SimulatedFolders::removeFile(const Text& path) {
    const Where w = locate(path);
    if (w.folder == nullptr) {
        return FsResult{EROFS};
    }
    const Entry* entry = w.folder->entries.find(w.name);
    if (entry == nullptr) {
        return FsResult{ENOENT};
    }
    if (entry->isFolder) {
        return FsResult{EISDIR};
    }
    const Entry removed = *entry;
    if (destroyed) {
        destroyed(removed, path);
    }
    take(*w.folder, w.name);
    return FsResult::ok();
}

FsResult SimulatedFolders::createFolders(const Text& path) {
    const Text folder = withTrailingSlash(path);
    if (!simulated(folder) && !m_real.isFolder(path)) {
        setFolder(folder, {});
    }
    return FsResult::ok();
}

FsResult SimulatedFolders::removeFolder(const Text&) {
    return FsResult{EROFS};
}

// The bytes of files

std::optional<std::string> SimulatedFolders::readFile(const Text& path, FsResult* result) {
    const auto real = mapped(path);
    if (!real && result != nullptr) {
        *result = FsResult{ENOENT};
    }
    return real ? m_real.readFile(*real, result) : std::nullopt;
}

std::optional<std::string> SimulatedFolders::readRange(const Text& path, std::uint64_t offset,
                                                       std::size_t length) {
    const auto real = mapped(path);
    return real ? m_real.readRange(*real, offset, length) : std::nullopt;
}

std::unique_ptr<ReadableFile> SimulatedFolders::openRead(const Text& path, FsResult* result) {
    const auto real = mapped(path);
    if (!real) {
        if (result != nullptr) {
            *result = FsResult{ENOENT};
        }
        return nullptr;
    }
    return m_real.openRead(*real, result);
}

std::optional<std::uint64_t> SimulatedFolders::fileSize(const Text& path) {
    const auto real = mapped(path);
    return real ? m_real.fileSize(*real) : std::nullopt;
}

FsResult SimulatedFolders::writeFileAtomic(const Text&, std::string_view) {
    return FsResult{EROFS};
}

std::unique_ptr<AppendFile> SimulatedFolders::openAppend(const Text&, FsResult* result) {
    if (result != nullptr) {
        result->error = EROFS;
    }
    return nullptr;
}

void SimulatedFolders::afterWrite(const Text& path) {
    const auto entry = entryAt(path);
    if (!entry || entry->kind != Entry::Kind::RunFile || !inodeChanged) {
        return;
    }
    if (const auto info = m_real.stat(realPath(path, *entry));
        info && info->inode != entry->inode) {
        const Where w = locate(path);
        if (Entry* changed = w.folder->entries.find(w.name); changed != nullptr) {
            changed->inode = info->inode;
        }
        inodeChanged(entry->file, info->inode);
    }
}

FsResult SimulatedFolders::makeOwnerWritable(const Text& path) {
    const auto real = mapped(path);
    if (readOnly || !real) {
        return FsResult{readOnly ? EROFS : ENOENT};
    }
    return m_real.makeOwnerWritable(*real);
}

FsResult SimulatedFolders::writeRange(const Text& path, std::uint64_t offset,
                                      std::string_view bytes) {
    const auto real = mapped(path);
    if (readOnly || !real) {
        return FsResult{readOnly ? EROFS : ENOENT};
    }
    const FsResult written = m_real.writeRange(*real, offset, bytes);
    afterWrite(path);
    return written;
}

FsResult SimulatedFolders::truncate(const Text& path, std::uint64_t size) {
    const auto real = mapped(path);
    if (readOnly || !real) {
        return FsResult{readOnly ? EROFS : ENOENT};
    }
    const FsResult cut = m_real.truncate(*real, size);
    afterWrite(path);
    return cut;
}

FsResult SimulatedFolders::replaceHead(const Text& path, std::uint64_t oldHeadSize,
                                       std::string_view newHead) {
    const auto real = mapped(path);
    if (readOnly || !real) {
        return FsResult{readOnly ? EROFS : ENOENT};
    }
    const FsResult rebuilt = m_real.replaceHead(*real, oldHeadSize, newHead);
    afterWrite(path);
    return rebuilt;
}

} // namespace vantor
