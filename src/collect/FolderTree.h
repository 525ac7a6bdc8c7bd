#pragma once
// Moving a folder with everything in it.

#include "platform/FileSystem.h"

namespace vantor {

// Moves the folder `from` to `to`. Where `to` does not exist yet this is one rename (atomic);
// into an existing folder, and across file systems, entry by entry: subfolders by this same
// procedure, files by a move that never replaces anything, and `from` is removed at the end
// when it is empty. A folder renamed only in letter case needs no detour on this case-sensitive
// file system. Nothing happens when either path is shorter than three characters or `from` is
// not a folder (EINVAL, ENOENT). The result is success when `from` is gone at the end.
FsResult MoveFolderTree(FileSystem& fs, const Text& from, const Text& to);

} // namespace vantor
