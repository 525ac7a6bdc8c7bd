#include "metadata/FormatReader.h"

namespace vantor {

bool FormatReader::Load(const Text& path) {
    auto source = ByteSource::open(m_fs, path);
    if (!source) {
        if (m_whenMissing == WhenMissing::Reset) {
            reset();
        }
        return false;
    }
    reset();
    return read(*source);
}

bool FormatReader::loadFromMemory(std::string_view fileBytes) {
    reset();
    ByteSource source(fileBytes);
    return read(source);
}

bool FormatReader::loadPart(FormatReader& part, const ByteSource& source) {
    const Text* path = source.path();
    return path != nullptr ? part.Load(*path) : part.loadFromMemory(source.memory());
}

} // namespace vantor
