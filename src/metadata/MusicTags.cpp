#include "metadata/MusicTags.h"

#include "metadata/SourceInput.h"

namespace vantor {

bool MusicTags::HasTags() const {
    for (const Text* text : {&m_fields.title, &m_fields.artist, &m_fields.album,
                             &m_fields.albumArtist, &m_fields.year, &m_fields.track, &m_fields.disc,
                             &m_fields.genre, &m_fields.composer, &m_fields.comment}) {
        if (!text->empty()) {
            return true;
        }
    }
    return false;
}

void MusicTags::reset() {
    m_fields = MusicFields();
}

bool MusicTags::read(ByteSource& source) {
    const LoadedMediaLibraries& media = loadMediaLibraries();
    if (media.table == nullptr) {
        m_fields.error = media.error;
        return true;
    }
    SourceInput input(source);
    media.table->readMusic(input, m_parts, m_fields);
    return true;
}

} // namespace vantor
