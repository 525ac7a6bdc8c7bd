#pragma once
// The metadata of a photograph in any format Exiv2 reads (JPEG, TIFF, DNG, CR2, CR3, NEF, ARW,
// ORF, RW2, PEF, PNG, WebP) and of HEIF and AVIF pictures, whose container libheif reads and
// whose Exif block Exiv2 then decodes. The file is read once, through the source it is loaded
// from; the format is found from its content.

#include "metadata/FormatReader.h"
#include "metadata/MediaLibraries.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantor {

// The extensions of the pictures the reader is meant for, in lower case.
inline constexpr std::array<TextView, 17> kPhotoExtensions = {
    U"jpg", U"jpeg", U"heic", U"heif", U"avif", U"tif", U"tiff", U"dng", U"cr2",
    U"cr3", U"nef",  U"arw",  U"orf",  U"rw2",  U"pef", U"png",  U"webp"};

class PhotoMetadata : public FormatReader {
public:
    explicit PhotoMetadata(FileSystem& fs) : FormatReader(fs) {}

    // Load(path), loadFromMemory(bytes) and loadFrom(source) reset every field and read; they
    // return false only when the path names no file. No error of the libraries leaves a load:
    // a file they cannot read leaves Valid false and says why in Error.

    // The picture was read.
    bool Valid() const { return m_fields.valid; }
    // Why the picture could not be read; empty when it was.
    const Text& Error() const { return m_fields.error; }
    // The picture holds Exif data.
    bool HasExif() const { return m_fields.hasExif; }

    // When the photograph was taken, as Exif writes it ("2004:05:01 10:20:30"); empty without.
    const Text& DateTimeOriginal() const { return m_fields.exif.dateTimeOriginal; }
    const Text& Make() const { return m_fields.exif.make; }
    const Text& Model() const { return m_fields.exif.model; }
    const Text& Lens() const { return m_fields.exif.lens; }
    // The ISO speed; 0 without one.
    std::uint32_t Iso() const { return m_fields.exif.iso; }
    // The exposure time in seconds, the f-number and the focal length in millimetres; 0 without.
    double Exposure() const { return m_fields.exif.exposure; }
    double FNumber() const { return m_fields.exif.fNumber; }
    double Focal() const { return m_fields.exif.focal; }
    // 1..8 as Exif counts them, 0 without; the text in the words of the JPEG Exif reader.
    std::uint8_t Orientation() const { return m_fields.exif.orientation; }
    Text OrientationText() const;
    // The size of the picture in pixels; 0 when unknown.
    std::uint32_t Width() const { return m_fields.exif.width; }
    std::uint32_t Height() const { return m_fields.exif.height; }
    // Where it was taken, in degrees (south and west negative), to six decimal places.
    std::optional<double> Latitude() const { return m_fields.exif.latitude; }
    std::optional<double> Longitude() const { return m_fields.exif.longitude; }

    // Decodes an Exif block (a TIFF header and its directories, as a HEIF file and a JPEG APP1
    // segment after "Exif\0\0" hold it) into the fields; false when Exiv2 cannot read it.
    bool decodeExifBlock(std::string_view tiff);

private:
    void reset() override;
    bool read(ByteSource& source) override;

    PhotoFields m_fields;
};

} // namespace vantor
