#pragma once
// The folders a run or a rollback works in, each locked (FileSystem::lockFolder) from before its
// first file is planned until its last file has moved, so that a second run in one of them, from
// whatever data folder it is started, refuses before it touches anything. Runs sharing a data
// folder are kept apart by the journal's lock as well.

#include "platform/FileSystem.h"
#include "storage/MessageTable.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace vantor {

class FolderLocks {
public:
    explicit FolderLocks(FileSystem& fs) : m_fs(fs) {}

    // Locks the folder unless it is locked here already (a folder reached by two paths, through
    // a link or with "." and "..", counts once). False when another holder has its lock: busy()
    // names it. A folder that cannot be opened (missing, not readable) is passed over, as the
    // run can list and change nothing in it either.
    bool lock(const Text& folder);

    // The folder whose lock another holder has (empty when none).
    const Text& busy() const { return m_busy; }

    // The message that refuses the run (Message::FolderBusy with the folder).
    Text refusal(const MessageTable& messages) const;

private:
    FileSystem& m_fs;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_held; // device and inode
    std::vector<std::unique_ptr<FolderLock>> m_locks;
    Text m_busy;
};

} // namespace vantor
