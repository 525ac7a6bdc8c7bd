#pragma once
// A few text entries of the Exif block (the APP1 segment) of a JPEG file: description, make,
// model, orientation, copyright, the three date-times and the user comment.
//
// The APP1 segment is looked for right after FF D8, after an APP0 segment of the usual length
// (at offset 20), or by a search of up to 1001 byte pairs from there on. The TIFF block starts
// 10 bytes into the segment; every offset in it counts from there. Strings are Windows-1251
// bytes, read up to their count or their first zero byte, without trailing characters of code
// 32 or below; a string of up to four bytes (a Nikon D70's model "D70") stands in the entry's
// value field itself, a longer one at the offset that field holds.

#include "metadata/FormatReader.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantor {

class ExifCursor;

// A file error while reading the Exif block: a read past the end of the file, a seek outside
// it, a file that cannot be read. `what()` is the message, in UTF-8.
class ExifError : public std::runtime_error {
public:
    explicit ExifError(const std::string& message) : std::runtime_error(message) {}
};

class TExif : public FormatReader {
public:
    explicit TExif(FileSystem& fs) : FormatReader(fs, WhenMissing::KeepFields) {}

    // Load(path) does nothing but return false when the path names no file (the fields keep
    // their values). Otherwise it clears every field, reads and returns true, as
    // loadFromMemory(bytes) does; Valid tells whether an APP1 segment was found. A file that is
    // not a JPEG or has no APP1 segment is no error. Throws ExifError when the file cannot be
    // read or a read or seek goes past its end; the fields then keep what was read before, and
    // Valid may already be true. A string entry that cannot be read is empty and reading goes
    // on.

    // 1 "Normal" to 8 "Rotated 90 left"; "Unknown" for any other value.
    static TextView orientationText(std::uint8_t orientation);

    const Text& ImageDescription() const { return m_imageDescription; }
    const Text& Make() const { return m_make; }
    const Text& Model() const { return m_model; }
    std::uint8_t Orientation() const { return m_orientation; }
    // Empty until an orientation entry is read.
    const Text& OrientationText() const { return m_orientationText; }
    const Text& Copyright() const { return m_copyright; }
    bool Valid() const { return m_valid; }
    const Text& DateTime() const { return m_dateTime; }
    const Text& DateTimeOriginal() const { return m_dateTimeOriginal; }
    const Text& DateTimeDigitized() const { return m_dateTimeDigitized; }
    const Text& UserComment() const { return m_userComment; }
    // The offset of the Exif directory from the start of the TIFF block; 0 when none.
    std::uint32_t ExifOffset() const { return m_exifOffset; }
    bool BigEndian() const { return m_bigEndian; }

private:
    void reset() override;
    bool read(ByteSource& source) override;
    // The directories of the TIFF block, from the cursor after the start of the APP1 segment.
    void readBlock(ExifCursor& file);

    Text m_imageDescription;
    Text m_make;
    Text m_model;
    std::uint8_t m_orientation = 0;
    Text m_orientationText;
    Text m_copyright;
    bool m_valid = false;
    Text m_dateTime;
    Text m_dateTimeOriginal;
    Text m_dateTimeDigitized;
    Text m_userComment;
    std::uint32_t m_exifOffset = 0;
    bool m_bigEndian = false;
};

} // namespace vantor
