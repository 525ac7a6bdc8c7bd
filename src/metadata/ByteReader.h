#pragma once
// A cursor over a block of bytes with checked reads. Failure is sticky: a read past the end
// returns zero (or an empty block) and marks the reader failed, so a parser can read a run of
// fields and test `failed()` once. Numbers are read in a fixed byte order (u16le, u32be, ...)
// or in the reader's own (u16, u32), for formats that say their byte order in the file.

#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantor {

enum class ByteOrder { LittleEndian, BigEndian };

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::byte> bytes, ByteOrder order = ByteOrder::LittleEndian)
        : m_bytes(bytes), m_order(order) {}
    explicit ByteReader(std::string_view bytes, ByteOrder order = ByteOrder::LittleEndian)
        : m_bytes(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()), m_order(order) {}

    bool failed() const { return m_failed; }
    std::size_t size() const { return m_bytes.size(); }
    std::size_t position() const { return m_pos; }
    std::size_t remaining() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // Moves to an absolute position; a position past the end fails.
    void seek(std::size_t position);
    // Skips n bytes; past the end fails (and stops at the end).
    void skip(std::size_t n);

    std::uint8_t u8();
    std::uint16_t u16le();
    std::uint16_t u16be();
    std::uint32_t u24be();
    std::uint32_t u32le();
    std::uint32_t u32be();
    std::int32_t i32le() { return static_cast<std::int32_t>(u32le()); }

    // The byte order of u16() and u32(); a slice keeps it.
    void setByteOrder(ByteOrder order) { m_order = order; }
    std::uint16_t u16() { return m_order == ByteOrder::BigEndian ? u16be() : u16le(); }
    std::uint32_t u32() { return m_order == ByteOrder::BigEndian ? u32be() : u32le(); }

    // The next n bytes as a reader of their own, in the same byte order; fails (and gives an
    // empty reader) when fewer than n bytes are left.
    ByteReader slice(std::size_t n);
    // The next n bytes as raw bytes (empty on failure).
    std::string_view bytes(std::size_t n);
    // Up to n bytes: whatever is left when fewer remain (never fails).
    std::string_view bytesUpTo(std::size_t n);

    // The byte at an absolute position without moving; 0 (and failed) past the end.
    std::uint8_t peek(std::size_t position);

    // The whole block.
    std::string_view all() const {
        return {reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()};
    }

private:
    bool take(std::size_t n);

    std::span<const std::byte> m_bytes;
    ByteOrder m_order = ByteOrder::LittleEndian;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// Random access to the bytes of a file, or of a block in memory, a window at a time: a reader
// can follow offsets across a large file while holding only a window of it in memory. A file is
// opened once for all the reads of the source (and of the readers it is handed on to).
class ByteSource {
public:
    static constexpr std::size_t kDefaultWindow = std::size_t{64} * 1024;

    // A block in memory; it is not copied and must outlive the source.
    explicit ByteSource(std::string_view memory) : m_memory(memory), m_size(memory.size()) {}
    // An open file, read in windows of at least `window` bytes; `path` is where it was opened.
    ByteSource(std::unique_ptr<ReadableFile> file, Text path, std::size_t window = kDefaultWindow)
        : m_file(std::move(file)), m_path(std::move(path)), m_size(m_file->size()),
          m_window(window) {}

    // The file at `path` through the seam, or nullopt when it has no size (missing, a folder).
    // A file that has a size but cannot be opened (no permission, not a regular file) gives a
    // source whose reads go by the path, so they fail as the reader's reads of it would.
    static std::optional<ByteSource> open(FileSystem& fs, const Text& path);

    std::uint64_t size() const { return m_size; }
    // The file's path; nullptr for a block in memory.
    const Text* path() const { return m_file ? &m_path : nullptr; }
    // The block in memory; empty for a file.
    std::string_view memory() const { return m_memory; }

    // A reader over the `length` bytes at `offset`, or over fewer when the source ends first
    // (empty at or past the end). nullopt when the file cannot be read. The reader stays valid
    // until the next call.
    std::optional<ByteReader> read(std::uint64_t offset, std::size_t length);

private:
    std::unique_ptr<ReadableFile> m_file;
    Text m_path;
    std::string_view m_memory;
    std::uint64_t m_size = 0;
    std::size_t m_window = kDefaultWindow;
    std::string m_buffer;
    std::uint64_t m_bufferOffset = 0;
};

} // namespace vantor
