#pragma once
// What every reader of a file format shares: it reads through the file system it was made
// for, and Load(path) and loadFromMemory(bytes) both give every field its reset value and then
// read the same way, one through the file-system seam, the other from a whole file held in
// memory. A reader says in its own declaration what its result means.

#include "metadata/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <string_view>

namespace vantor {

class FormatReader {
public:
    virtual ~FormatReader() = default;

    // Resets every field and reads the file at `path`. False, with the fields reset, when the
    // path names no file that has a size (a missing file, a folder); otherwise what the
    // reader's read gives.
    bool Load(const Text& path);
    // The same on the bytes of a whole file held in memory.
    bool loadFromMemory(std::string_view fileBytes);
    // The same on a source already open, which several readers of one file share (a source
    // keeps no position: each reader reads where it wants).
    bool loadFrom(ByteSource& source);

protected:
    // What Load does when the path names no file.
    enum class WhenMissing { Reset, KeepFields };

    explicit FormatReader(FileSystem& fs, WhenMissing whenMissing = WhenMissing::Reset)
        : m_fs(fs), m_whenMissing(whenMissing) {}
    FormatReader(const FormatReader&) = default;

    FileSystem& fileSystem() const { return m_fs; }

    // Gives every field its reset value.
    virtual void reset() = 0;
    // Reads the fields, freshly reset, from a file or from bytes in memory; the result is
    // Load's.
    virtual bool read(ByteSource& source) = 0;

    // Loads a reader this one owns (a tag of a stream) from the same source: the file is not
    // opened again.
    static bool loadPart(FormatReader& part, ByteSource& source) { return part.loadFrom(source); }

private:
    FileSystem& m_fs;
    WhenMissing m_whenMissing;
};

} // namespace vantor
