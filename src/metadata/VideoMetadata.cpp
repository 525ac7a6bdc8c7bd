#include "metadata/VideoMetadata.h"

#include "metadata/IsoBoxCheck.h"
#include "metadata/SourceInput.h"

#include <exception>
#include <string>

namespace vantor {

namespace {

// Whether the first bytes are those of a container the reader is for: an ISO media file (MP4,
// MOV, 3GP), Matroska or WebM, AVI, an MPEG transport stream (M2TS: after a 4-byte time code).
// MediaInfo is handed nothing else: its parsers of other formats are no concern of a video
// reader, and one of them (an XML file beginning "<![CDATA[") crashed it.
bool isVideoContainer(std::string_view head) {
    if (head.size() >= 8) {
        const std::string_view type = head.substr(4, 4);
        for (const char* box :
             {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "uuid", "moof", "styp"}) {
            if (type == box) {
                return true;
            }
        }
    }
    if (head.starts_with("\x1A\x45\xDF\xA3")) {
        return true;
    }
    if (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "AVI ") {
        return true;
    }
    return (!head.empty() && head[0] == '\x47') || (head.size() > 4 && head[4] == '\x47');
}

} // namespace

void VideoMetadata::reset() {
    m_fields = VideoFields();
}

bool VideoMetadata::read(ByteSource& source) {
    // The checks of the container's boxes come before MediaInfo is loaded or handed the file.
    IsoHeader iso;
    try {
        iso = CheckIsoHeader(source);
        if (iso.overrunTable == "moov") {
            m_fields.error = U"its movie box runs past the end of the file";
            return true;
        }
        if (!iso.shortBox.empty()) {
            m_fields.error =
                U"its " + fromUtf8Lossless(iso.shortBox) + U" box is shorter than its own header";
            return true;
        }
        if (!iso.longBox.empty()) {
            m_fields.error = U"its " + fromUtf8Lossless(iso.longBox) +
                             U" box holds a box that runs past its end";
            return true;
        }
        if (iso.noDescription) {
            m_fields.error = U"its stbl box holds no stsd box";
            return true;
        }
        if (!iso.overrunTable.empty()) {
            m_fields.error = U"its " + fromAscii(iso.overrunTable) +
                             U" table holds fewer entries than it counts";
            return true;
        }
        if (!iso.unknownVersion.empty()) {
            m_fields.error =
                U"its " + fromAscii(iso.unknownVersion) + U" table has a version no format defines";
            return true;
        }
        const auto head = source.read(0, 12);
        if (!head) {
            m_fields.error = U"the file cannot be read";
            return true;
        }
        if (!isVideoContainer(head->all())) {
            m_fields.error =
                U"not a video container (MP4, MOV, 3GP, Matroska, WebM, AVI or MPEG-TS)";
            return true;
        }
    } catch (const std::exception& e) {
        reset();
        m_fields.error = fromUtf8Lossless(e.what());
        return true;
    }
    const LoadedMediaLibraries& media = loadMediaLibraries();
    if (media.table == nullptr) {
        m_fields.error = media.error;
        return true;
    }
    SourceInput input(source);
    media.table->readVideo(input, iso.movieEnd, m_fields);
    return true;
}

} // namespace vantor
