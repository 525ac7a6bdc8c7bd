#pragma once
// The lists of names the command line reads from a file or from standard input: the folders of
// --folders and the files of --files-from. Both are bytes: a name is whatever bytes stand between
// two separators (a line end, or with -0 a zero byte), never decoded through a code page, so a
// name that is not UTF-8 reaches the file system exactly as it was listed.

#include "platform/Text.h"

#include <string_view>
#include <vector>

namespace vantor {

// The folders of a --folders list: one folder a line, each without the blanks and control
// characters at its end (so also without a CR), blank lines passed over, a UTF-8 byte-order mark
// at the start left out. With `nulSeparated` the folders are separated by zero bytes and kept
// exactly, only empty ones passed over.
std::vector<Text> ParseFolderList(std::string_view bytes, bool nulSeparated = false);

// The files of a --files-from list: one a line (or separated by zero bytes), each exactly as
// listed, empty entries passed over.
std::vector<Text> ParseFileList(std::string_view bytes, bool nulSeparated);

// The files of a list grouped by folder: the folders in the order of their first mention, each
// with the names of its files (without the folder), every name once.
struct ListedFolder {
    Text folder; // as listed, ending in "/" ("./" for a bare name)
    std::vector<Text> names;
};
std::vector<ListedFolder> GroupByFolder(const std::vector<Text>& files);

} // namespace vantor
