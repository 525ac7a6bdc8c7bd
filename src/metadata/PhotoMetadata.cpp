#include "metadata/PhotoMetadata.h"

#include "metadata/SourceInput.h"
#include "metadata/TExif.h"

namespace vantor {

Text PhotoMetadata::OrientationText() const {
    return m_fields.exif.orientation == 0 ? Text()
                                          : Text(TExif::orientationText(m_fields.exif.orientation));
}

void PhotoMetadata::reset() {
    m_fields = PhotoFields();
}

bool PhotoMetadata::read(ByteSource& source) {
    const LoadedMediaLibraries& media = loadMediaLibraries();
    if (media.table == nullptr) {
        m_fields.error = media.error;
        return true;
    }
    SourceInput input(source);
    media.table->readPhoto(input, m_fields);
    if (!m_fields.valid && m_fields.error.empty()) {
        m_fields.error = U"the picture cannot be read";
    }
    return true;
}

bool PhotoMetadata::decodeExifBlock(std::string_view tiff) {
    const LoadedMediaLibraries& media = loadMediaLibraries();
    return media.table != nullptr && media.table->decodeExif(tiff, m_fields);
}

} // namespace vantor
