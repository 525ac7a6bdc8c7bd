#include "batch/RunRecorder.h"

#include "batch/RecordFields.h"
#include "batch/RunPlan.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vantor {

void RecordedItems::add(HistoryItem::Kind kind, std::uint64_t inode, TextView oldPath,
                        TextView newPath) {
    m_oldBytes.clear();
    appendEscaped(m_oldBytes, oldPath);
    m_newBytes.clear();
    appendEscaped(m_newBytes, newPath);
    // (Each character is escaped on its own and "/" never is, so a path escaped whole and split
    // at its last "/" is its folder and its name, each escaped.)
    const auto [oldFolder, oldName] = split(m_oldBytes);
    const auto [newFolder, newName] = split(m_newBytes);
    append(kind, inode, oldFolder, oldName, newFolder, newName);
}

void RecordedItems::add(HistoryItem::Kind kind, std::uint64_t inode, TextView oldFolder,
                        NameView oldName, TextView newFolder, NameView newName) {
    m_oldBytes.clear();
    appendEscaped(m_oldBytes, oldName);
    m_newBytes.clear();
    appendEscaped(m_newBytes, newName);
    if (m_oldBytes.size() > kLongestName || m_newBytes.size() > kLongestName) {
        add(kind, inode, Text(oldFolder) + oldName, Text(newFolder) + newName);
        return;
    }
    const std::uint32_t from = folderNumber(oldFolder);
    const std::uint32_t to = folderNumber(newFolder);
    append(kind, inode, from, m_oldBytes, to, m_newBytes);
}

void RecordedItems::append(HistoryItem::Kind kind, std::uint64_t inode, std::uint32_t oldFolder,
                           std::string_view oldName, std::uint32_t newFolder,
                           std::string_view newName) {
    const Head head{inode,
                    oldFolder,
                    newFolder,
                    static_cast<std::uint16_t>(oldName.size()),
                    static_cast<std::uint16_t>(newName.size()),
                    kind};
    const std::size_t size = sizeof head + oldName.size() + newName.size();
    if (m_blocks.empty() || m_blocks.back().size() + size > m_blocks.back().capacity()) {
        m_blocks.emplace_back().reserve(kBlock);
    }
    std::string& block = m_blocks.back();
    block.append(reinterpret_cast<const char*>(&head), sizeof head);
    block.append(oldName);
    block.append(newName);
    ++m_count;
}

std::pair<std::uint32_t, std::string_view> RecordedItems::split(std::string_view path) {
    // A name longer than a head can say (no file system has one) leaves the rest of its bytes
    // with the folder.
    std::size_t cut = path.rfind('/') + 1; // 0 when there is no "/"
    cut = std::max(cut, path.size() - std::min(path.size(), kLongestName));
    return {folderNumber(path.substr(0, cut)), path.substr(cut)};
}

std::uint32_t RecordedItems::folderNumber(std::string_view escaped) {
    if (m_lastFolder < m_folders.size() && *m_folders[m_lastFolder] == escaped) {
        return m_lastFolder;
    }
    const auto [it, added] = m_folderNumbers.try_emplace(
        std::string(escaped), static_cast<std::uint32_t>(m_folders.size()));
    if (added) {
        m_folders.push_back(&it->first);
    }
    m_lastFolder = it->second;
    return m_lastFolder;
}

std::uint32_t RecordedItems::folderNumber(TextView folder) {
    for (std::size_t k = 0; k < m_knownCount; ++k) {
        if (m_known[k].text == folder) {
            return m_known[k].number;
        }
    }
    std::string escaped;
    appendEscaped(escaped, folder);
    const std::uint32_t number = folderNumber(std::string_view(escaped));
    m_known[1] = std::move(m_known[0]);
    m_known[0] = {Text(folder), number};
    m_knownCount = std::min<std::size_t>(m_knownCount + 1, std::size(m_known));
    return number;
}

void RecordedItems::writeTo(HistoryWriter& writer) const {
    for (const std::string& block : m_blocks) {
        for (std::size_t at = 0; at < block.size();) {
            Head head{};
            std::memcpy(&head, block.data() + at, sizeof head);
            at += sizeof head;
            const std::string_view oldName(block.data() + at, head.oldName);
            at += head.oldName;
            const std::string_view newName(block.data() + at, head.newName);
            at += head.newName;
            writer.addEscaped(head.kind, head.inode, {*m_folders[head.oldFolder], oldName},
                              {*m_folders[head.newFolder], newName});
        }
    }
}

RunRecorder::RunRecorder(FileSystem& fs, const Text& logPath, HistoryHeader header)
    : m_fs(fs), m_logPath(logPath), m_header(std::move(header)) {
    // The run's folders are full paths already (see RunFolders.h).
    for (Text& folder : m_header.folders) {
        folder = withTrailingSlash(folder);
    }
    if (!m_header.target.empty()) {
        m_header.target = withTrailingSlash(m_header.target);
    }
}

FsResult RunRecorder::begin() {
    if (m_begun) {
        return FsResult::ok();
    }
    const FsResult noted = UndoHistory(m_fs, m_logPath).writePending(m_header);
    m_begun = static_cast<bool>(noted);
    return noted;
}

bool RunRecorder::beforeTagWrite(const Text& path) {
    const auto regions = ReadTagRegions(m_fs, path);
    if (!regions || !begin()) {
        return false;
    }
    if (!m_pendingTags) {
        FsResult opened;
        m_pendingTags = m_fs.openAppend(UndoHistory(m_fs, m_logPath).pendingTagsPath(), &opened);
        if (!m_pendingTags) {
            return false;
        }
    }
    if (!m_pendingTags->append(TagBeforeEntry(path, *regions)) || !m_pendingTags->sync()) {
        return false;
    }
    m_tagging = TagChange{path, 0, *regions, {}};
    return true;
}

void RunRecorder::afterTagWrite(const Text& path) {
    if (!m_tagging) {
        return;
    }
    const auto regions = ReadTagRegions(m_fs, path);
    const auto info = m_fs.stat(path);
    if (regions && info) {
        m_tagging->inode = info->inode;
        m_tagging->after = *regions;
        m_pendingTags->append(TagAfterEntry(info->inode, *regions));
        m_pendingTags->sync();
        if (m_tagging->after != m_tagging->before) {
            m_tagged.insert(m_tagging->path);
            m_tags.push_back(std::move(*m_tagging));
        }
    }
    m_tagging.reset();
}

Text RunRecorder::recordPath() const {
    return UndoHistory(m_fs, m_logPath).recordPath(m_header.number);
}

std::function<void(const RunEvent&)>
RunRecorder::folderEvents(const FolderPlan& plan, bool crossDevice,
                          const std::function<void(const RunEvent&)>& next) {
    // Each copy as (its file's index, its place in plan.copies), in the order of the files, so a
    // file's copies are found without going through the copies of every other file.
    auto copiesByFile = std::make_shared<std::vector<std::pair<std::uint32_t, std::uint32_t>>>();
    copiesByFile->reserve(plan.copies.size());
    for (std::uint32_t k = 0; k < plan.copies.size(); ++k) {
        copiesByFile->emplace_back(plan.copies[k].file, k);
    }
    std::sort(copiesByFile->begin(), copiesByFile->end());
    return [this, &plan, crossDevice, next, copiesByFile](const RunEvent& event) {
        if (next) {
            next(event);
        }
        const std::uint32_t index = event.file;
        if (index >= plan.files.size() ||
            !IsPathOf(event.oldPath, plan.folder, plan.files[index].onDisk) ||
            event.newPath.empty() || event.newPath == event.oldPath) {
            return;
        }
        const PlannedFile& file = plan.files[index];
        switch (event.kind) {
        case RunEvent::Kind::Renamed: {
            if ((file.marks & kMarkOverwritten) != 0) {
                return; // a later file of the run took its place: it is gone
            }
            std::uint64_t inode = file.inode;
            if ((crossDevice && file.place == PlanPlace::Target) ||
                (!m_tagged.empty() && m_tagged.count(event.oldPath) != 0)) {
                const auto info = m_fs.stat(event.newPath);
                if (!info) {
                    return;
                }
                inode = info->inode;
            }
            // The new path is the file's folder and its new name: recorded from the plan's
            // names, without making the paths' bytes first.
            const Text& newFolder = file.place == PlanPlace::Target ? plan.target : plan.folder;
            if (IsPathOf(event.newPath, newFolder, file.newName())) {
                m_items.add(HistoryItem::Kind::Rename, inode, plan.folder, file.onDisk, newFolder,
                            file.newName());
            } else {
                m_items.add(HistoryItem::Kind::Rename, inode, event.oldPath, event.newPath);
            }
            return;
        }
        case RunEvent::Kind::Copied:
            for (auto k = std::lower_bound(copiesByFile->begin(), copiesByFile->end(),
                                           std::pair<std::uint32_t, std::uint32_t>{index, 0});
                 k != copiesByFile->end() && k->first == index; ++k) {
                const PlannedCopy& copy = plan.copies[k->second];
                const Text path = plan.target + copy.name;
                if (const auto info = m_fs.stat(path); info && !info->isFolder) {
                    m_items.add(HistoryItem::Kind::Copy, info->inode, event.oldPath, path);
                }
            }
            return;
        case RunEvent::Kind::Failed:
            // A file whose old name was taken while it was away keeps another name.
            if (const auto info = m_fs.stat(event.newPath); info && info->inode == file.inode) {
                m_items.add(HistoryItem::Kind::Rename, file.inode, event.oldPath, event.newPath);
            }
            return;
        case RunEvent::Kind::Unchanged:
        case RunEvent::Kind::Kept:
            return;
        }
    };
}

void RunRecorder::folderRenamed(const Text& from, const Text& to) {
    if (const auto info = m_fs.stat(to)) {
        m_items.add(HistoryItem::Kind::Folder, info->inode, withoutFinalSlashes(from),
                    withoutFinalSlashes(to));
    }
}

FsResult RunRecorder::commit(bool stopped, int keep) {
    if (!changed()) {
        m_pendingTags.reset();
        UndoHistory(m_fs, m_logPath).removePending();
        return FsResult::ok();
    }
    m_header.number = UndoHistory(m_fs, m_logPath).nextNumber();
    m_pendingTags.reset();
    return WriteHistoryRecord(m_fs, m_logPath, m_header, m_items, m_tags, stopped, keep);
}

namespace {

// The record of `header` with the items `writeItems` gives the writer, as WriteHistoryRecord
// describes it.
template <class Items>
FsResult writeRecord(FileSystem& fs, const Text& logPath, const HistoryHeader& header,
                     const Items& writeItems, const std::vector<TagChange>& tags, bool stopped,
                     int keep) {
    UndoHistory history(fs, logPath);
    if (!tags.empty()) {
        // Beside the record before it: a record that wrote tags always finds their bytes.
        fs.createFolders(history.folder());
        if (const FsResult kept =
                fs.writeFileAtomic(history.tagsPath(header.number), FormatTagFile(tags));
            !kept) {
            return kept;
        }
    }
    HistoryWriter writer(fs, history.recordPath(header.number), header);
    writeItems(writer);
    const FsResult written = writer.commit(stopped);
    if (written) {
        history.removePending();
        if (keep > 0) {
            history.prune(keep);
        }
    }
    return written;
}

} // namespace

FsResult WriteHistoryRecord(FileSystem& fs, const Text& logPath, const HistoryHeader& header,
                            const std::vector<HistoryItem>& items,
                            const std::vector<TagChange>& tags, bool stopped, int keep) {
    return writeRecord(
        fs, logPath, header,
        [&items](HistoryWriter& writer) {
            for (const HistoryItem& item : items) {
                writer.add(item);
            }
        },
        tags, stopped, keep);
}

FsResult WriteHistoryRecord(FileSystem& fs, const Text& logPath, const HistoryHeader& header,
                            const RecordedItems& items, const std::vector<TagChange>& tags,
                            bool stopped, int keep) {
    return writeRecord(
        fs, logPath, header, [&items](HistoryWriter& writer) { items.writeTo(writer); }, tags,
        stopped, keep);
}

} // namespace vantor
