#include "batch/FolderLocks.h"

#include "platform/Paths.h"

#include <cerrno>

namespace vantor {

bool FolderLocks::lock(const Text& folder) {
    // The folder itself, its links followed: its "." entry.
    const auto info = m_fs.stat(withTrailingSlash(folder) + U".");
    if (!info || !info->isFolder) {
        return true;
    }
    if (!m_held.emplace(info->device, info->inode).second) {
        return true;
    }
    FsResult locked;
    std::unique_ptr<FolderLock> held = m_fs.lockFolder(folder, &locked);
    if (!held) {
        if (locked.error == EWOULDBLOCK || locked.error == EAGAIN) {
            m_busy = folder;
            return false;
        }
        return true;
    }
    m_locks.push_back(std::move(held));
    return true;
}

Text FolderLocks::refusal(const MessageTable& messages) const {
    return messages.format(Message::FolderBusy, {m_busy});
}

} // namespace vantor
