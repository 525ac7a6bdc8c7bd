#include "metadata/ByteReader.h"

#include <algorithm>

namespace vantor {

bool ByteReader::take(std::size_t n) {
    if (m_failed || n > m_bytes.size() - m_pos) {
        m_failed = true;
        return false;
    }
    return true;
}

void ByteReader::seek(std::size_t position) {
    if (position > m_bytes.size()) {
        m_failed = true;
        m_pos = m_bytes.size();
        return;
    }
    m_pos = position;
}

void ByteReader::skip(std::size_t n) {
    if (n > m_bytes.size() - m_pos) {
        m_failed = true;
        m_pos = m_bytes.size();
        return;
    }
    m_pos += n;
}

std::uint8_t ByteReader::u8() {
    if (!take(1)) {
        return 0;
    }
    return static_cast<std::uint8_t>(m_bytes[m_pos++]);
}

std::uint16_t ByteReader::u16le() {
    if (!take(2)) {
        return 0;
    }
    const auto b0 = static_cast<std::uint16_t>(m_bytes[m_pos]);
    const auto b1 = static_cast<std::uint16_t>(m_bytes[m_pos + 1]);
    m_pos += 2;
    return static_cast<std::uint16_t>(b0 | (b1 << 8));
}

std::uint16_t ByteReader::u16be() {
    if (!take(2)) {
        return 0;
    }
    const auto b0 = static_cast<std::uint16_t>(m_bytes[m_pos]);
    const auto b1 = static_cast<std::uint16_t>(m_bytes[m_pos + 1]);
    m_pos += 2;
    return static_cast<std::uint16_t>((b0 << 8) | b1);
}

std::uint32_t ByteReader::u24be() {
    if (!take(3)) {
        return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        v = (v << 8) | static_cast<std::uint32_t>(m_bytes[m_pos++]);
    }
    return v;
}

std::uint32_t ByteReader::u32le() {
    if (!take(4)) {
        return 0;
    }
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<std::uint32_t>(m_bytes[m_pos + static_cast<std::size_t>(i)]);
    }
    m_pos += 4;
    return v;
}

std::uint32_t ByteReader::u32be() {
    if (!take(4)) {
        return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<std::uint32_t>(m_bytes[m_pos++]);
    }
    return v;
}

ByteReader ByteReader::slice(std::size_t n) {
    if (!take(n)) {
        ByteReader empty;
        empty.m_failed = true;
        return empty;
    }
    ByteReader sub(m_bytes.subspan(m_pos, n), m_order);
    m_pos += n;
    return sub;
}

std::string_view ByteReader::bytes(std::size_t n) {
    if (!take(n)) {
        return {};
    }
    std::string_view out(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n);
    m_pos += n;
    return out;
}

std::string_view ByteReader::bytesUpTo(std::size_t n) {
    const std::size_t take = n < remaining() ? n : remaining();
    std::string_view out(reinterpret_cast<const char*>(m_bytes.data() + m_pos), take);
    m_pos += take;
    return out;
}

std::uint8_t ByteReader::peek(std::size_t position) {
    if (position >= m_bytes.size()) {
        m_failed = true;
        return 0;
    }
    return static_cast<std::uint8_t>(m_bytes[position]);
}

std::optional<ByteSource> ByteSource::open(FileSystem& fs, const Text& path) {
    if (auto file = fs.openRead(path)) {
        return ByteSource(std::move(file), path);
    }
    if (auto byPath = fs.FileSystem::openRead(path)) {
        return ByteSource(std::move(byPath), path);
    }
    return std::nullopt;
}

std::optional<ByteReader> ByteSource::read(std::uint64_t offset, std::size_t length) {
    if (offset >= m_size) {
        return ByteReader();
    }
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length, m_size - offset));
    if (!m_file) {
        return ByteReader(m_memory.substr(static_cast<std::size_t>(offset), want));
    }
    const bool inWindow = offset >= m_bufferOffset && offset - m_bufferOffset <= m_buffer.size() &&
                          want <= m_buffer.size() - (offset - m_bufferOffset);
    if (!inWindow) {
        // A file no larger than a window is read whole, so the readers that read its head and
        // its tail (the two ID3 tags) take one read between them.
        const std::uint64_t from = m_size <= m_window ? 0 : offset;
        const auto before = static_cast<std::size_t>(offset - from);
        auto block = m_file->readAt(from, std::max(before + want, m_window));
        if (!block) {
            m_buffer.clear();
            return std::nullopt;
        }
        m_buffer = std::move(*block);
        m_bufferOffset = from;
    }
    const auto start = static_cast<std::size_t>(offset - m_bufferOffset);
    const std::size_t have = std::min(want, m_buffer.size() - start);
    return ByteReader(std::string_view(m_buffer).substr(start, have));
}

} // namespace vantor
