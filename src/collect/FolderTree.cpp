#include "collect/FolderTree.h"

#include "platform/Paths.h"

#include <cerrno>

namespace vantor {

namespace {

FsResult mergeInto(FileSystem& fs, const Text& from, const Text& to) {
    if (FsResult created = fs.createFolders(to); !created) {
        return created;
    }
    const Text source = withTrailingSlash(from);
    const Text target = withTrailingSlash(to);
    FsResult listed;
    for (const DirEntry& entry : fs.list(source, false, &listed)) {
        if (entry.info.isFolder) {
            MoveFolderTree(fs, source + entry.name, target + entry.name);
        } else {
            fs.move(source + entry.name, target + entry.name);
        }
    }
    if (!listed) {
        return listed;
    }
    return fs.removeFolder(from);
}

} // namespace

FsResult MoveFolderTree(FileSystem& fs, const Text& fromPath, const Text& toPath) {
    const Text from = withoutFinalSlashes(fromPath);
    Text to = withoutFinalSlashes(toPath);
    if (from.size() <= 2 || to.size() <= 2) {
        return FsResult{EINVAL};
    }
    if (!fs.isFolder(from)) {
        return FsResult{ENOENT};
    }
    if (from == to) {
        return FsResult::ok();
    }
    if (!fs.exists(to)) {
        const FsResult moved = fs.move(from, to);
        if (moved || moved.error != EXDEV) {
            return moved;
        }
        return mergeInto(fs, from, to);
    }
    if (!fs.isFolder(to)) {
        return FsResult{EEXIST};
    }
    return mergeInto(fs, from, to);
}

} // namespace vantor
