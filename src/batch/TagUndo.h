#pragma once
// The tag bytes a run's tag writers (changemp3, delmp3tag) replace, kept so that the undo of the
// run puts them back byte for byte. Only the tag regions are kept: the ID3v2 tag at the start of
// the file (its header and everything up to where the audio begins) and the ID3v1 block (the
// last 128 bytes, when they begin with "TAG"); the audio bytes are never copied.
//
// The changes are written as text lines, each followed by the raw bytes it counts and a line
// feed:
//   BEFORE <path> <file size> <ID3v2 bytes> <ID3v1 bytes>   before the write (durable first)
//   AFTER <inode> <file size> <ID3v2 bytes> <ID3v1 bytes>    what the write left
// The file beside a run's record (history/NNNNNN.tags) begins with "VANTOR-TAGS 1" and ends with
// "END <changes> <hash>", the FNV-1a hash of every byte before it; the file of the run in
// progress (history/pending.tags) is the same entries, appended as they happen.

#include "platform/FileSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace vantor {

struct TagRegions {
    std::uint64_t size = 0; // the file's size
    std::string v2;         // the ID3v2 region (empty: none)
    std::string v1;         // the ID3v1 block (empty: none)
    bool operator==(const TagRegions&) const = default;
};

// The tag regions of a file; nullopt when it cannot be read.
std::optional<TagRegions> ReadTagRegions(FileSystem& fs, const Text& path);

struct TagChange {
    Text path;               // the file when its tags were written
    std::uint64_t inode = 0; // its inode after the write
    TagRegions before;
    TagRegions after;
};

std::string TagBeforeEntry(const Text& path, const TagRegions& regions);
std::string TagAfterEntry(std::uint64_t inode, const TagRegions& regions);
// The complete changes of entries appended as they happened (a BEFORE without its AFTER, or an
// entry cut short, is left out).
std::vector<TagChange> ParseTagEntries(std::string_view bytes);

// The file kept beside a run's record, and back: nullopt when it is cut short or damaged.
std::string FormatTagFile(const std::vector<TagChange>& changes);
std::optional<std::vector<TagChange>> ParseTagFile(std::string_view bytes);

// Whether the file at `path` carries exactly what the change wrote (its tag regions, and audio
// of the same length).
bool CarriesWrittenTags(FileSystem& fs, const Text& path, const TagChange& change);

enum class TagRestore : std::uint8_t {
    Restored, // the replaced bytes are back
    AsBefore, // they were already
    Changed,  // the file carries neither what the run wrote nor what it replaced: left alone
    Failed,   // a write failed (the part written before it stays restored)
};
// Puts back the bytes the change replaced, the ID3v1 block first, then the ID3v2 region; each
// part only when it is still what the run wrote, so it may be called again after a crash.
TagRestore RestoreTags(FileSystem& fs, const Text& path, const TagChange& change);

} // namespace vantor
