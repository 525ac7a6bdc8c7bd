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

bool FormatReader::loadFrom(ByteSource& source) {
    reset();
    return read(source);
}

} // namespace vantor
