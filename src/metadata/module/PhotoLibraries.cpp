// Photographs through Exiv2 and, for HEIF and AVIF pictures, libheif.

#include "metadata/MediaText.h"
#include "metadata/module/MediaModule.h"
#include "platform/FileSystem.h"

// Exiv2 0.27 hands its objects over in std::auto_ptr, which C++17 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantor {

namespace {

// Exiv2's own notes about damaged files go nowhere; CR3 files are BMFF boxes, which Exiv2 reads
// only once it is told to.
void prepareExiv2() {
    static const bool once = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::enableBMFF(true);
        return true;
    }();
    (void)once;
}

// The bytes of an input as Exiv2's, read only. A format that Exiv2 reads from one block (the
// TIFF-based raw formats) gets the whole file at once from mmap().
class SourceIo : public Exiv2::BasicIo {
public:
    SourceIo(MediaInput& source, std::string name) : m_source(source), m_name(std::move(name)) {}

    int open() override {
        m_position = 0;
        m_eof = false;
        return 0;
    }
    int close() override { return 0; }
    long write(const Exiv2::byte*, long) override { return 0; }
    long write(Exiv2::BasicIo&) override { return 0; }
    int putb(Exiv2::byte) override { return EOF; }

    Exiv2::DataBuf read(long rcount) override {
        // No more than the file holds, however much a damaged header asks for.
        const long count = static_cast<long>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(0L, rcount)), remaining()));
        Exiv2::DataBuf buffer(count);
        const long got = read(buffer.pData_, count);
        if (got < count) {
            Exiv2::DataBuf shorter(buffer.pData_, got);
            return shorter;
        }
        return buffer;
    }

    long read(Exiv2::byte* buffer, long rcount) override {
        const std::uint64_t want =
            std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(0L, rcount)), remaining());
        std::uint64_t got = 0;
        while (got < want) {
            auto block = m_source.read(m_position, static_cast<std::size_t>(want - got));
            if (!block) {
                m_error = 1;
                break;
            }
            if (block->empty()) {
                break;
            }
            std::memcpy(buffer + got, block->data(), block->size());
            got += block->size();
            m_position += block->size();
        }
        if (got < static_cast<std::uint64_t>(std::max(0L, rcount))) {
            m_eof = true;
        }
        return static_cast<long>(got);
    }

    int getb() override {
        Exiv2::byte b = 0;
        return read(&b, 1) == 1 ? b : EOF;
    }

    void transfer(Exiv2::BasicIo&) override {
        throw std::logic_error("a photo's file is only read");
    }

    int seek(long offset, Position pos) override {
        std::int64_t base = 0;
        if (pos == cur) {
            base = static_cast<std::int64_t>(m_position);
        } else if (pos == end) {
            base = static_cast<std::int64_t>(m_source.size());
        }
        const std::int64_t target = base + offset;
        if (target < 0) {
            return 1;
        }
        if (static_cast<std::uint64_t>(target) > m_source.size()) {
            m_eof = true;
            return 1;
        }
        m_position = static_cast<std::uint64_t>(target);
        m_eof = false;
        return 0;
    }

    Exiv2::byte* mmap(bool) override {
        m_mapped.resize(static_cast<std::size_t>(m_source.size()));
        const std::uint64_t position = m_position;
        m_position = 0;
        m_mapped.resize(static_cast<std::size_t>(read(
            reinterpret_cast<Exiv2::byte*>(m_mapped.data()), static_cast<long>(m_mapped.size()))));
        m_position = position;
        m_eof = false;
        return reinterpret_cast<Exiv2::byte*>(m_mapped.data());
    }
    int munmap() override {
        m_mapped = std::string();
        return 0;
    }

    long tell() const override { return static_cast<long>(m_position); }
    std::size_t size() const override { return static_cast<std::size_t>(m_source.size()); }
    bool isopen() const override { return true; }
    int error() const override { return m_error; }
    bool eof() const override { return m_eof; }
    std::string path() const override { return m_name; }

private:
    std::uint64_t remaining() const {
        return m_position < m_source.size() ? m_source.size() - m_position : 0;
    }

    MediaInput& m_source;
    std::string m_name;
    std::uint64_t m_position = 0;
    bool m_eof = false;
    int m_error = 0;
    std::string m_mapped;
};

// libheif's reader over an input.
struct HeifInput {
    MediaInput& source;
    std::uint64_t position = 0;
    bool failed = false;
};

heif_reader heifReader() {
    heif_reader reader{};
    reader.reader_api_version = 1;
    reader.get_position = [](void* user) {
        return static_cast<std::int64_t>(static_cast<HeifInput*>(user)->position);
    };
    reader.read = [](void* data, std::size_t size, void* user) {
        auto& in = *static_cast<HeifInput*>(user);
        auto* out = static_cast<char*>(data);
        std::size_t got = 0;
        while (got < size) {
            auto block = in.source.read(in.position, size - got);
            if (!block) {
                in.failed = true;
                return 1;
            }
            if (block->empty()) {
                return 1;
            }
            std::memcpy(out + got, block->data(), block->size());
            got += block->size();
            in.position += block->size();
        }
        return 0;
    };
    reader.seek = [](std::int64_t position, void* user) {
        auto& in = *static_cast<HeifInput*>(user);
        if (position < 0 || static_cast<std::uint64_t>(position) > in.source.size()) {
            return 1;
        }
        in.position = static_cast<std::uint64_t>(position);
        return 0;
    };
    reader.wait_for_file_size = [](std::int64_t target, void* user) {
        const auto& in = *static_cast<HeifInput*>(user);
        return target >= 0 && static_cast<std::uint64_t>(target) <= in.source.size()
                   ? heif_reader_grow_status_size_reached
                   : heif_reader_grow_status_size_beyond_eof;
    };
    return reader;
}

// Frees what libheif hands out.
struct HeifContext {
    heif_context* context = heif_context_alloc();
    heif_image_handle* image = nullptr;
    HeifContext() = default;
    HeifContext(const HeifContext&) = delete;
    HeifContext& operator=(const HeifContext&) = delete;
    ~HeifContext() {
        if (image != nullptr) {
            heif_image_handle_release(image);
        }
        heif_context_free(context);
    }
};

// Whether the bytes at the start of a file are those of a HEIF or AVIF picture.
bool isHeif(MediaInput& source) {
    auto head = source.read(0, 64);
    if (!head || head->size() < 12) {
        return false;
    }
    const heif_filetype_result type = heif_check_filetype(
        reinterpret_cast<const std::uint8_t*>(head->data()), static_cast<int>(head->size()));
    return type == heif_filetype_yes_supported || type == heif_filetype_yes_unsupported;
}

Text heifError(const heif_error& error) {
    return U"libheif: " + fromUtf8Lossless(error.message != nullptr ? error.message : "failed");
}

using ExifIterator = Exiv2::ExifData::const_iterator;

ExifIterator findExif(const Exiv2::ExifData& exif, const char* key) {
    return exif.findKey(Exiv2::ExifKey(key));
}

Text exifText(const Exiv2::ExifData& exif, const char* key) {
    const ExifIterator it = findExif(exif, key);
    return it == exif.end() ? Text() : metadataText(it->toString());
}

// Component n of a rational entry; nullopt without one or with a zero denominator.
std::optional<double> exifRational(const Exiv2::ExifData& exif, const char* key, long n = 0) {
    const ExifIterator it = findExif(exif, key);
    if (it == exif.end() || it->count() <= n) {
        return std::nullopt;
    }
    const Exiv2::Rational r = it->toRational(n);
    if (r.second == 0) {
        return std::nullopt;
    }
    return static_cast<double>(r.first) / static_cast<double>(r.second);
}

std::uint32_t exifUnsigned(const Exiv2::ExifData& exif, const char* key) {
    const ExifIterator it = findExif(exif, key);
    if (it == exif.end() || it->count() == 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::clamp<long>(it->toLong(0), 0, 0x7FFFFFFF));
}

// Degrees, minutes and seconds with their reference ("S" and "W" count negative), rounded to
// six decimal places (a tenth of a metre).
std::optional<double> coordinate(const Exiv2::ExifData& exif, const char* key, const char* refKey,
                                 char negative) {
    const auto degrees = exifRational(exif, key, 0);
    const auto minutes = exifRational(exif, key, 1);
    const auto seconds = exifRational(exif, key, 2);
    if (!degrees || !minutes || !seconds) {
        return std::nullopt;
    }
    double value = *degrees + *minutes / 60 + *seconds / 3600;
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const Text ref = exifText(exif, refKey);
    if (!ref.empty() && ref.front() == static_cast<char32_t>(negative)) {
        value = -value;
    }
    return std::round(value * 1e6) / 1e6;
}

PhotoExifFields exifFields(const Exiv2::ExifData& exif) {
    PhotoExifFields f;
    f.dateTimeOriginal = exifText(exif, "Exif.Photo.DateTimeOriginal");
    if (f.dateTimeOriginal.empty()) {
        f.dateTimeOriginal = exifText(exif, "Exif.Image.DateTimeOriginal");
    }
    f.make = exifText(exif, "Exif.Image.Make");
    f.model = exifText(exif, "Exif.Image.Model");
    f.lens = exifText(exif, "Exif.Photo.LensModel");
    if (f.lens.empty()) {
        // The maker note's lens, by the rules Exiv2 knows for each make.
        const ExifIterator lens = Exiv2::lensName(exif);
        if (lens != exif.end()) {
            const Text name = metadataText(lens->print(&exif));
            f.lens = name.empty() || name.front() == U'(' ? Text() : name;
        }
    }
    f.iso = exifUnsigned(exif, "Exif.Photo.ISOSpeedRatings");
    f.exposure = exifRational(exif, "Exif.Photo.ExposureTime").value_or(0);
    f.fNumber = exifRational(exif, "Exif.Photo.FNumber").value_or(0);
    f.focal = exifRational(exif, "Exif.Photo.FocalLength").value_or(0);
    f.orientation = static_cast<std::uint8_t>(
        std::min<std::uint32_t>(exifUnsigned(exif, "Exif.Image.Orientation"), 255));
    f.width = exifUnsigned(exif, "Exif.Photo.PixelXDimension");
    f.height = exifUnsigned(exif, "Exif.Photo.PixelYDimension");
    f.latitude = coordinate(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'S');
    f.longitude =
        coordinate(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'W');
    return f;
}

// Takes the fields of an Exif block; the size the picture's own header gave comes first.
void takeExif(PhotoFields& fields, PhotoExifFields exif) {
    fields.hasExif = true;
    exif.width = fields.exif.width != 0 ? fields.exif.width : exif.width;
    exif.height = fields.exif.height != 0 ? fields.exif.height : exif.height;
    fields.exif = std::move(exif);
}

bool decodeExif(std::string_view tiff, PhotoFields& fields) {
    Exiv2::ExifData exif;
    try {
        prepareExiv2();
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(tiff.data()),
                                  static_cast<std::uint32_t>(tiff.size()));
        if (exif.empty()) {
            return false;
        }
        takeExif(fields, exifFields(exif));
    } catch (const std::exception&) {
        // A damaged block is as good as none; the picture itself may still be read.
        return false;
    }
    return true;
}

void readHeif(MediaInput& source, PhotoFields& fields) {
    HeifInput input{source};
    const heif_reader reader = heifReader();
    HeifContext heif;
    const heif_error opened = heif_context_read_from_reader(heif.context, &reader, &input, nullptr);
    if (opened.code != heif_error_Ok) {
        fields.error = input.failed ? Text(U"the file cannot be read") : heifError(opened);
        return;
    }
    const heif_error primary = heif_context_get_primary_image_handle(heif.context, &heif.image);
    if (primary.code != heif_error_Ok) {
        fields.error = heifError(primary);
        return;
    }
    fields.valid = true;
    fields.exif.width =
        static_cast<std::uint32_t>(std::max(0, heif_image_handle_get_width(heif.image)));
    fields.exif.height =
        static_cast<std::uint32_t>(std::max(0, heif_image_handle_get_height(heif.image)));
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(heif.image, "Exif", &id, 1) < 1) {
        return;
    }
    std::string block(heif_image_handle_get_metadata_size(heif.image, id), '\0');
    if (block.size() < 4 ||
        heif_image_handle_get_metadata(heif.image, id, block.data()).code != heif_error_Ok) {
        return;
    }
    // The block begins with the offset of the TIFF header from the end of that number (after
    // "Exif\0\0" in the files cameras write).
    const std::uint32_t offset = static_cast<std::uint32_t>(
        (static_cast<unsigned char>(block[0]) << 24) |
        (static_cast<unsigned char>(block[1]) << 16) | (static_cast<unsigned char>(block[2]) << 8) |
        static_cast<unsigned char>(block[3]));
    if (offset <= block.size() - 4) {
        decodeExif(std::string_view(block).substr(4 + offset), fields);
    }
}

// Exiv2 0.27 hands the input and the picture over in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void readOther(MediaInput& source, PhotoFields& fields) {
    const Text* path = source.path();
    Exiv2::BasicIo::AutoPtr io(new SourceIo(source, path != nullptr ? pathBytes(*path) : ""));
    Exiv2::Image::AutoPtr image;
    try {
        image = Exiv2::ImageFactory::open(io);
    } catch (const Exiv2::AnyError&) {
        fields.error = U"not a picture that Exiv2 reads";
        return;
    }
    // Exiv2's video containers (its image types 20 RIFF, 21 Matroska, 22 QuickTime and 24 ASF;
    // 23 is WebP) are no pictures; their parsers loop for minutes over a size field of a few cut
    // bytes.
    const auto isVideo = [](int type) {
        return type == 20 || type == 21 || type == 22 || type == 24;
    };
    if (image.get() == nullptr || isVideo(image->imageType())) {
        fields.error = U"not a picture that Exiv2 reads";
        return;
    }
    image->readMetadata();
    fields.valid = true;
    fields.exif.width = static_cast<std::uint32_t>(std::max(0, image->pixelWidth()));
    fields.exif.height = static_cast<std::uint32_t>(std::max(0, image->pixelHeight()));
    const Exiv2::ExifData& exif = image->exifData();
    if (!exif.empty()) {
        takeExif(fields, exifFields(exif));
    }
    if (fields.exif.dateTimeOriginal.empty()) {
        // A picture without an Exif date may keep it in its XMP packet ("2004-05-01T10:20:30").
        const Exiv2::XmpData& xmp = image->xmpData();
        for (const char* key : {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated"}) {
            const auto it = xmp.findKey(Exiv2::XmpKey(key));
            if (it == xmp.end()) {
                continue;
            }
            if (const auto taken = parseDateTime(metadataText(it->toString()))) {
                fields.exif.dateTimeOriginal = exifDateTime(*taken);
                break;
            }
        }
    }
}
#pragma GCC diagnostic pop

} // namespace

void readPhoto(MediaInput& source, PhotoFields& fields) {
    // Whatever the libraries throw stays here: the picture then counts as unreadable.
    try {
        prepareExiv2();
        if (isHeif(source)) {
            readHeif(source, fields);
        } else {
            readOther(source, fields);
        }
    } catch (const std::exception& e) {
        fields = PhotoFields();
        fields.error = fromUtf8Lossless(e.what());
    } catch (...) {
        fields = PhotoFields();
        fields.error = U"the picture's library failed";
    }
}

bool decodePhotoExif(std::string_view tiff, PhotoFields& fields) {
    return decodeExif(tiff, fields);
}

} // namespace vantor
