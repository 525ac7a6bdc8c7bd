#pragma once
// Which files and folders a run works on: folder listings, file masks, the folder edit's
// clean-up and the add-folder action of the folder list.

#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "platform/Text.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace vantor {

class MessageTable;

// A mask with an unclosed or empty set, a set opened by "-", or more than 30 runs of "*".
class InvalidMaskError : public std::exception {
public:
    // `position` is 1-based: the "[" of a set that is never closed, the "]" that closes an empty
    // set, the "-" that opens a set, the first "*" of the 31st run.
    InvalidMaskError(TextView mask, std::size_t position);

    // "'<mask>' is an invalid mask at (<position>)".
    const Text& message() const { return m_message; }
    // The message as UTF-8.
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Text m_message;
    std::string m_what;
};

// The entries of a folder. Without `foldersOnly`: the names of the files directly in it (every
// entry that is not a folder; a symbolic link is an entry of its own, whatever it points to).
// With `foldersOnly`: the full paths, without a final "/", of all folders below it at every
// depth (symbolic links to folders are not followed, so the walk cannot loop). The result is
// sorted by the collation. An empty folder text means the user's home folder; a folder that
// cannot be read contributes nothing. When `pump` is given, pump->pump() is called every 256
// entries.
std::vector<Text> ScanFolder(TextView folder, bool foldersOnly, FileSystem& fs,
                             Prompter* pump = nullptr);

// A folder text as a run, a listing or the folder dialog takes it: the user's home folder when
// it is empty, and with a final "/".
Text FolderOrHome(TextView folder);

// The masks of a mask text: commas split it like line breaks, each piece is trimmed of blanks and
// control characters, empty pieces are dropped.
std::vector<Text> MaskListFromText(TextView maskText);

// Whether the whole name matches the whole mask ("*", "?", "[set]", "[!set]"; a-z and A-Z match
// without regard to case, every other character only exactly). Throws InvalidMaskError for an
// invalid mask, whatever the name.
bool MatchesMask(TextView name, TextView mask);

// A set of masks compiled once, for matching many names: a name matches when any mask matches.
// The constructor validates every mask and throws InvalidMaskError for the first invalid one.
// matches() allocates nothing.
class MaskMatcher {
public:
    explicit MaskMatcher(const std::vector<Text>& masks);
    ~MaskMatcher();
    MaskMatcher(MaskMatcher&&) noexcept;
    MaskMatcher& operator=(MaskMatcher&&) noexcept;

    bool matches(TextView name) const;

    struct Compiled;

private:
    std::vector<Compiled> m_masks;
};

// The name as the run carries it: a name without "." gets a final ".".
Text WithExtensionDot(TextView name);

// The folder edit's text when it loses the focus: one pair of enclosing double quotes removed
// (only from a text longer than one character that starts and ends with a double quote).
Text CleanFolderEdit(TextView text);

// `start`, or its parent, repeatedly, until it names an existing folder, becomes empty or stops
// changing. The result is what that walk stopped at (possibly empty or not existing).
Text NearestExistingFolder(TextView start, FileSystem& fs);

struct AddFolderResult {
    // The folders to append to the folder list, in order, each ending in "/".
    std::vector<Text> added;
    // The new "last chosen folder" (unchanged when cancelled).
    Text lastChosen;
    // True when the folder dialog was cancelled; nothing is added then.
    bool cancelled = true;
};

// The add-folder action: the folder dialog (titled with message 36) opens at the nearest
// existing folder of `lastChosen`, or of `dir1Text` when that is empty; the chosen folder is
// added, and when it holds a subfolder, message 3 asks whether to add all nested folders too.
AddFolderResult AddFolder(TextView lastChosen, TextView dir1Text, FileSystem& fs,
                          Prompter& prompter, const MessageTable& messages);

} // namespace vantor
