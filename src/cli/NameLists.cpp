#include "cli/NameLists.h"

#include <unordered_map>
#include <unordered_set>

namespace vantor {

namespace {

std::vector<std::string_view> split(std::string_view bytes, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find(separator, start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        if (end > start) {
            pieces.push_back(bytes.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

// A path without "." components and repeated slashes, so that "./x/a", "x//b" and "x/c" are
// found in one folder.
Text tidyPath(const Text& path) {
    Text out;
    std::size_t start = 0;
    const bool absolute = !path.empty() && path.front() == U'/';
    while (start <= path.size()) {
        std::size_t end = path.find(U'/', start);
        if (end == Text::npos) {
            end = path.size();
        }
        const Text part = path.substr(start, end - start);
        const bool last = end == path.size();
        if (!part.empty() && (part != U"." || last)) {
            out += (out.empty() && !absolute ? Text() : Text(U"/")) + part;
        }
        start = end + 1;
    }
    return out;
}

} // namespace

std::vector<Text> ParseFolderList(std::string_view bytes, bool nulSeparated) {
    if (!nulSeparated && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3); // the mark an editor may put before UTF-8
    }
    std::vector<Text> folders;
    for (std::string_view piece : split(bytes, nulSeparated ? '\0' : '\n')) {
        Text folder = fromUtf8Lossless(piece);
        if (!nulSeparated) {
            folder = trimRight(folder);
        }
        if (!folder.empty()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

std::vector<Text> ParseFileList(std::string_view bytes, bool nulSeparated) {
    std::vector<Text> files;
    for (std::string_view piece : split(bytes, nulSeparated ? '\0' : '\n')) {
        files.push_back(fromUtf8Lossless(piece));
    }
    return files;
}

std::vector<ListedFolder> GroupByFolder(const std::vector<Text>& files) {
    std::vector<ListedFolder> folders;
    std::unordered_map<Text, std::size_t> index;
    std::unordered_set<Text> seen;
    for (const Text& file : files) {
        const Text path = tidyPath(file);
        if (!seen.insert(path).second) {
            continue;
        }
        const std::size_t slash = path.rfind(U'/');
        Text folder = slash == Text::npos ? Text(U"./") : path.substr(0, slash + 1);
        Text name = slash == Text::npos ? path : path.substr(slash + 1);
        const auto [it, added] = index.emplace(folder, folders.size());
        if (added) {
            folders.push_back({std::move(folder), {}});
        }
        folders[it->second].names.push_back(std::move(name));
    }
    return folders;
}

} // namespace vantor
