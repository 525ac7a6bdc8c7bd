#include "metadata/PictureSize.h"

#include "metadata/ByteReader.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <string>

#include <jpeglib.h>

namespace vantor {

namespace {

constexpr std::int64_t kPixelsPerInch = 96;
constexpr std::int64_t kHundredthMmPerInch = 2540;

std::optional<PictureSize> sizeOf(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > UINT32_MAX || height > UINT32_MAX) {
        return std::nullopt;
    }
    return PictureSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

// Physical units to pixels at 96 per inch, rounded to the nearest pixel.
std::int64_t toPixels(std::int64_t extent, std::int64_t unitsPerInch) {
    const std::int64_t magnitude = extent < 0 ? -extent : extent;
    return (magnitude * kPixelsPerInch + unitsPerInch / 2) / unitsPerInch;
}

std::optional<PictureSize> bmpSize(ByteSource& source) {
    auto header = source.read(0, 26);
    if (!header || header->bytes(2) != "BM") {
        return std::nullopt;
    }
    header->seek(14);
    const std::uint32_t infoSize = header->u32le();
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (infoSize == 12) { // the old core header: 16-bit sizes
        width = header->u16le();
        height = header->u16le();
    } else if (infoSize >= 16) {
        width = header->i32le();
        height = header->i32le();
        height = height < 0 ? -height : height; // a negative height stores rows top-down
    } else {
        return std::nullopt;
    }
    if (header->failed()) {
        return std::nullopt;
    }
    return sizeOf(width, height);
}

std::optional<PictureSize> icoSize(ByteSource& source) {
    auto header = source.read(0, 6);
    if (!header) {
        return std::nullopt;
    }
    const std::uint16_t reserved = header->u16le();
    const std::uint16_t type = header->u16le();
    const std::uint16_t count = header->u16le();
    if (header->failed() || reserved != 0 || type != 1 || count == 0) {
        return std::nullopt;
    }
    auto entries = source.read(6, std::size_t{16} * count);
    if (!entries || entries->size() < std::size_t{16} * count) {
        return std::nullopt;
    }
    std::optional<PictureSize> largest;
    for (std::uint16_t i = 0; i < count; ++i) {
        ByteReader entry = entries->slice(16);
        const std::uint32_t width = entry.u8();
        const std::uint32_t height = entry.u8();
        entry.skip(6); // colours, reserved, planes, bits per pixel
        const std::uint32_t bytes = entry.u32le();
        const std::uint32_t offset = entry.u32le();
        // An image whose data is not in the file does not count.
        if (entry.failed() || bytes == 0 || std::uint64_t{offset} + bytes > source.size()) {
            continue;
        }
        const PictureSize size{width == 0 ? 256 : width, height == 0 ? 256 : height};
        if (!largest || std::uint64_t{size.width} * size.height >
                            std::uint64_t{largest->width} * largest->height) {
            largest = size;
        }
    }
    return largest;
}

std::optional<PictureSize> gifSize(ByteSource& source) {
    auto header = source.read(0, 10);
    if (!header) {
        return std::nullopt;
    }
    const std::string_view signature = header->bytes(6);
    if (signature != "GIF87a" && signature != "GIF89a") {
        return std::nullopt;
    }
    const std::uint16_t width = header->u16le();
    const std::uint16_t height = header->u16le();
    if (header->failed()) {
        return std::nullopt;
    }
    return sizeOf(width, height);
}

std::optional<PictureSize> wmfSize(ByteSource& source) {
    // The placeable header (22 bytes), then the metafile header of 9 words.
    auto header = source.read(0, 26);
    if (!header || header->u32le() != 0x9AC6CDD7u) {
        return std::nullopt;
    }
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        checksum ^= static_cast<std::uint16_t>(header->peek(2 * i) | header->peek(2 * i + 1) << 8);
    }
    header->skip(2); // handle
    const std::int16_t left = static_cast<std::int16_t>(header->u16le());
    const std::int16_t top = static_cast<std::int16_t>(header->u16le());
    const std::int16_t right = static_cast<std::int16_t>(header->u16le());
    const std::int16_t bottom = static_cast<std::int16_t>(header->u16le());
    const std::uint16_t unitsPerInch = header->u16le();
    header->skip(4);
    const std::uint16_t stored = header->u16le();
    const std::uint16_t type = header->u16le();
    const std::uint16_t headerWords = header->u16le();
    if (header->failed() || stored != checksum || unitsPerInch == 0 || (type != 1 && type != 2) ||
        headerWords != 9) {
        return std::nullopt;
    }
    return sizeOf(toPixels(std::int64_t{right} - left, unitsPerInch),
                  toPixels(std::int64_t{bottom} - top, unitsPerInch));
}

std::optional<PictureSize> emfSize(ByteSource& source) {
    auto header = source.read(0, 44);
    if (!header || header->u32le() != 1) { // EMR_HEADER
        return std::nullopt;
    }
    const std::uint32_t recordSize = header->u32le();
    header->skip(16); // bounds in device pixels
    // The frame, in hundredths of a millimetre.
    const std::int64_t left = header->i32le();
    const std::int64_t top = header->i32le();
    const std::int64_t right = header->i32le();
    const std::int64_t bottom = header->i32le();
    const std::uint32_t signature = header->u32le();
    if (header->failed() || signature != 0x464D4520u || recordSize < 88) {
        return std::nullopt;
    }
    return sizeOf(toPixels(right - left, kHundredthMmPerInch),
                  toPixels(bottom - top, kHundredthMmPerInch));
}

// libjpeg reports an error by calling error_exit, which must not return: it jumps back to the
// header reading, so a damaged file never ends the process.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpegNoMessage(j_common_ptr) {}
void jpegNoWarning(j_common_ptr, int) {}

// Feeds libjpeg from a byte source a window at a time; its end reads as an end-of-image marker.
struct JpegInput {
    jpeg_source_mgr manager;
    ByteSource* source;
    std::uint64_t offset;
    std::string window;
};

constexpr std::size_t kJpegWindow = std::size_t{64} * 1024;
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

boolean jpegFill(j_decompress_ptr info) {
    auto* input = reinterpret_cast<JpegInput*>(info->src);
    std::optional<ByteReader> block;
    try {
        block = input->source->read(input->offset, kJpegWindow);
        if (block && block->size() > 0) {
            input->window.assign(block->all());
        }
    } catch (...) {
        block.reset();
    }
    if (!block || block->size() == 0) {
        input->manager.next_input_byte = kEndOfImage;
        input->manager.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }
    input->offset += input->window.size();
    input->manager.next_input_byte = reinterpret_cast<const JOCTET*>(input->window.data());
    input->manager.bytes_in_buffer = input->window.size();
    return TRUE;
}

void jpegSkip(j_decompress_ptr info, long count) {
    auto* input = reinterpret_cast<JpegInput*>(info->src);
    if (count <= 0) {
        return;
    }
    const auto n = static_cast<std::size_t>(count);
    if (n <= input->manager.bytes_in_buffer) {
        input->manager.next_input_byte += n;
        input->manager.bytes_in_buffer -= n;
        return;
    }
    input->offset += n - input->manager.bytes_in_buffer;
    input->manager.bytes_in_buffer = 0;
}

void jpegNothing(j_decompress_ptr) {}

// Only plain C objects live in this frame between setjmp and the jump back.
bool readJpegHeader(jpeg_decompress_struct& info, JpegErrors& errors, JpegInput& input) {
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.output_message = jpegNoMessage;
    errors.manager.emit_message = jpegNoWarning;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.src = &input.manager;
    const bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    jpeg_destroy_decompress(&info);
    return ok;
}

std::optional<PictureSize> jpegSize(ByteSource& source) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    JpegInput input{};
    input.source = &source;
    input.offset = 0;
    input.manager.init_source = jpegNothing;
    input.manager.fill_input_buffer = jpegFill;
    input.manager.skip_input_data = jpegSkip;
    input.manager.resync_to_restart = jpeg_resync_to_restart;
    input.manager.term_source = jpegNothing;
    if (!readJpegHeader(info, errors, input)) {
        return std::nullopt;
    }
    return sizeOf(info.image_width, info.image_height);
}

std::optional<PictureSize> sizeFrom(ByteSource& source, PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp:
        return bmpSize(source);
    case PictureFormat::Ico:
        return icoSize(source);
    case PictureFormat::Gif:
        return gifSize(source);
    case PictureFormat::Wmf:
        return wmfSize(source);
    case PictureFormat::Emf:
        return emfSize(source);
    case PictureFormat::Jpeg:
        return jpegSize(source);
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureFormat> pictureFormatFor(TextView path) {
    const auto slash = path.rfind(U'/');
    const TextView name = slash == TextView::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind(U'.');
    if (dot == TextView::npos) {
        return std::nullopt;
    }
    const Text extension = asciiLower(name.substr(dot + 1));
    if (extension == U"bmp") {
        return PictureFormat::Bmp;
    }
    if (extension == U"ico") {
        return PictureFormat::Ico;
    }
    if (extension == U"gif") {
        return PictureFormat::Gif;
    }
    if (extension == U"wmf") {
        return PictureFormat::Wmf;
    }
    if (extension == U"emf") {
        return PictureFormat::Emf;
    }
    if (extension == U"jpg" || extension == U"jpeg") {
        return PictureFormat::Jpeg;
    }
    return std::nullopt;
}

std::optional<PictureSize> readPictureSize(const Text& path, FileSystem& fs) {
    const auto format = pictureFormatFor(path);
    if (!format) {
        return std::nullopt;
    }
    auto source = ByteSource::open(fs, path);
    return source ? sizeFrom(*source, *format) : std::nullopt;
}

std::optional<PictureSize> pictureSizeFromMemory(std::string_view fileBytes, PictureFormat format) {
    ByteSource source(fileBytes);
    return sizeFrom(source, format);
}

} // namespace vantor
