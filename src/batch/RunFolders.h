#pragma once
// The folders of a run as full paths, whatever text names them.

#include "batch/BatchRun.h"
#include "platform/FileSystem.h"

namespace vantor {

// The settings with every folder a path from the root (FileSystem::fullPath), ending in "/":
// "." and "../x", a final "/" or none, a symbolic link to a folder all give the folder's own
// path, so the log and the journal name files that another working folder finds. A folder named
// twice is taken once, where it is first named, and its lists of files (onlyFiles) are merged.
// In folder-rename mode a listed folder that is a link stays the link (its parent is resolved),
// as it is the link that the run renames. An empty single folder is the home folder; the target
// is resolved only when the run goes into one.
RunSettings WithFullFolderPaths(const RunSettings& settings, FileSystem& fs);

} // namespace vantor
