#include "batch/RunFolders.h"

#include "collect/FileCollection.h"
#include "platform/Paths.h"

#include <unordered_set>

namespace vantor {

namespace {

Text fullFolder(FileSystem& fs, const Text& folder) {
    return withTrailingSlash(fs.fullPath(FolderOrHome(folder)));
}

// A folder to be renamed: its parent resolved, its own name kept.
Text fullRenamedFolder(FileSystem& fs, const Text& folder) {
    const Text path = withoutFinalSlashes(folder);
    const Text name = lastComponent(path);
    if (name.empty() || name == U"." || name == U"..") {
        return fullFolder(fs, folder);
    }
    const Text parent = path.find(U'/') == Text::npos ? Text(U".") : parentPath(path);
    return withTrailingSlash(withTrailingSlash(fs.fullPath(parent)) + name);
}

} // namespace

RunSettings WithFullFolderPaths(const RunSettings& settings, FileSystem& fs) {
    RunSettings full = settings;
    if (settings.singleFolder) {
        full.dir1 = fullFolder(fs, settings.dir1);
    }
    if (settings.intoTarget) {
        full.dir2 = fullFolder(fs, settings.dir2);
    }
    full.folderList.clear();
    std::unordered_set<Text> seen;
    for (const Text& folder : settings.folderList) {
        Text path = settings.renameFolders ? fullRenamedFolder(fs, folder) : fullFolder(fs, folder);
        if (seen.insert(path).second) {
            full.folderList.push_back(std::move(path));
        }
    }
    full.onlyFiles.clear();
    for (const auto& [folder, names] : settings.onlyFiles) {
        full.onlyFiles[fullFolder(fs, folder)].insert(names.begin(), names.end());
    }
    return full;
}

} // namespace vantor
