#pragma once
// A reader's source as the media module reads it.

#include "metadata/ByteReader.h"
#include "metadata/MediaLibraries.h"

#include <optional>

namespace vantor {

class SourceInput final : public MediaInput {
public:
    explicit SourceInput(ByteSource& source) : m_source(source) {}

    std::uint64_t size() const override { return m_source.size(); }
    const Text* path() const override { return m_source.path(); }
    std::optional<std::string_view> read(std::uint64_t offset, std::size_t length) override {
        m_block = m_source.read(offset, length);
        if (!m_block) {
            return std::nullopt;
        }
        return m_block->all();
    }

private:
    ByteSource& m_source;
    std::optional<ByteReader> m_block;
};

} // namespace vantor
