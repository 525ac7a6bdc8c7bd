#include "batch/RunRecorder.h"

#include "batch/RunPlan.h"
#include "platform/Paths.h"

#include <algorithm>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace vantor {

Text AbsolutePath(const Text& path) {
    if (path.empty() || path.front() == U'/') {
        return path;
    }
    std::string cwd(4096, '\0');
    if (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        return path;
    }
    Text base = withTrailingSlash(fromUtf8Lossless(cwd.c_str()));
    TextView rest(path);
    while (rest.starts_with(U"./")) {
        rest.remove_prefix(2);
    }
    if (rest == U".") {
        rest = {};
    }
    return base + Text(rest);
}

RunRecorder::RunRecorder(FileSystem& fs, const Text& logPath, HistoryHeader header)
    : m_fs(fs), m_logPath(logPath), m_header(std::move(header)) {
    for (Text& folder : m_header.folders) {
        folder = withTrailingSlash(AbsolutePath(folder));
    }
    if (!m_header.target.empty()) {
        m_header.target = withTrailingSlash(AbsolutePath(m_header.target));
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
    const Text full = AbsolutePath(path);
    if (!m_pendingTags->append(TagBeforeEntry(full, *regions)) || !m_pendingTags->sync()) {
        return false;
    }
    m_tagging = TagChange{full, 0, *regions, {}};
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
    auto byName = std::make_shared<std::unordered_map<TextView, std::uint32_t>>();
    byName->reserve(plan.files.size());
    for (std::uint32_t i = 0; i < plan.files.size(); ++i) {
        byName->emplace(plan.files[i].onDisk, i);
    }
    // Each copy as (its file's index, its place in plan.copies), in the order of the files, so a
    // file's copies are found without going through the copies of every other file.
    auto copiesByFile = std::make_shared<std::vector<std::pair<std::uint32_t, std::uint32_t>>>();
    copiesByFile->reserve(plan.copies.size());
    for (std::uint32_t k = 0; k < plan.copies.size(); ++k) {
        copiesByFile->emplace_back(plan.copies[k].file, k);
    }
    std::sort(copiesByFile->begin(), copiesByFile->end());
    return [this, &plan, crossDevice, next, byName, copiesByFile](const RunEvent& event) {
        if (next) {
            next(event);
        }
        if (!TextView(event.oldPath).starts_with(plan.folder) || event.newPath.empty() ||
            event.newPath == event.oldPath) {
            return;
        }
        const auto it = byName->find(TextView(event.oldPath).substr(plan.folder.size()));
        if (it == byName->end()) {
            return;
        }
        const PlannedFile& file = plan.files[it->second];
        switch (event.kind) {
        case RunEvent::Kind::Renamed: {
            if ((file.marks & kMarkOverwritten) != 0) {
                return; // a later file of the run took its place: it is gone
            }
            std::uint64_t inode = file.inode;
            if ((crossDevice && file.place == PlanPlace::Target) ||
                m_tagged.count(AbsolutePath(event.oldPath)) != 0) {
                const auto info = m_fs.stat(event.newPath);
                if (!info) {
                    return;
                }
                inode = info->inode;
            }
            m_items.push_back({HistoryItem::Kind::Rename, inode, AbsolutePath(event.oldPath),
                               AbsolutePath(event.newPath)});
            return;
        }
        case RunEvent::Kind::Copied:
            for (auto k = std::lower_bound(copiesByFile->begin(), copiesByFile->end(),
                                           std::pair<std::uint32_t, std::uint32_t>{it->second, 0});
                 k != copiesByFile->end() && k->first == it->second; ++k) {
                const PlannedCopy& copy = plan.copies[k->second];
                const Text path = plan.target + copy.name;
                if (const auto info = m_fs.stat(path); info && !info->isFolder) {
                    m_items.push_back({HistoryItem::Kind::Copy, info->inode,
                                       AbsolutePath(event.oldPath), AbsolutePath(path)});
                }
            }
            return;
        case RunEvent::Kind::Failed:
            // A file whose old name was taken while it was away keeps another name.
            if (const auto info = m_fs.stat(event.newPath); info && info->inode == file.inode) {
                m_items.push_back({HistoryItem::Kind::Rename, file.inode,
                                   AbsolutePath(event.oldPath), AbsolutePath(event.newPath)});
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
        m_items.push_back({HistoryItem::Kind::Folder, info->inode,
                           withoutFinalSlashes(AbsolutePath(from)),
                           withoutFinalSlashes(AbsolutePath(to))});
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

FsResult WriteHistoryRecord(FileSystem& fs, const Text& logPath, const HistoryHeader& header,
                            const std::vector<HistoryItem>& items,
                            const std::vector<TagChange>& tags, bool stopped, int keep) {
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
    for (const HistoryItem& item : items) {
        writer.add(item);
    }
    const FsResult written = writer.commit(stopped);
    if (written) {
        history.removePending();
        if (keep > 0) {
            history.prune(keep);
        }
    }
    return written;
}

} // namespace vantor
