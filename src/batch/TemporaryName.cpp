#include "batch/TemporaryName.h"

#include "engine/OperatorRun.h"
#include "platform/FileSystem.h"

#include <cerrno>

namespace vantor {

// The length of the text's UTF-8 form (as toUtf8Lossless writes it), counted without making it.
std::size_t ByteLength(TextView text) {
    std::size_t bytes = 0;
    for (const char32_t c : text) {
        if (c < 0x80 || isRawByte(c)) {
            bytes += 1; // ASCII, or a byte that is not UTF-8, written as itself
        } else if (c < 0x800) {
            bytes += 2;
        } else if (c < 0x10000 || c > 0x10FFFF) {
            bytes += 3; // a surrogate or beyond Unicode is written as U+FFFD
        } else {
            bytes += 4;
        }
    }
    return bytes;
}

Text FitBytes(TextView text, std::size_t bytes) {
    Text out;
    std::size_t used = 0;
    for (char32_t c : text) {
        const std::size_t n = c < 0x80 ? 1 : ByteLength(TextView(&c, 1));
        if (used + n > bytes) {
            break;
        }
        used += n;
        out.push_back(c);
    }
    return out;
}

Text TemporaryName(TextView name, int serial) {
    const TextView prefix = kTempPrefix;
    if (serial == 0) {
        Text plain;
        plain.reserve(prefix.size() + name.size());
        plain.append(prefix).append(name);
        if (ByteLength(plain) <= kMaxNameBytes) {
            return plain;
        }
        serial = 1;
    }
    const Text head = Text(prefix) + toText(serial) + U"_";
    return head + FitBytes(name, kMaxNameBytes - ByteLength(head));
}

bool IsUsualTemporaryName(TextView temp, TextView name) {
    const TextView prefix = kTempPrefix;
    if (prefix.size() + ByteLength(name) > kMaxNameBytes) {
        return temp == TemporaryName(name, 0); // a long name's: shortened with a serial
    }
    return temp.size() == prefix.size() + name.size() && temp.starts_with(prefix) &&
           temp.ends_with(name);
}

std::optional<Text> MoveToFreeVariant(FileSystem& fs, const Text& from, const Text& folder,
                                      const Text& name) {
    Text stem;
    Text extension;
    OperatorRun::splitName(name, stem, extension);
    const bool hasDot = name.find_last_of(U".:") != Text::npos;
    for (int n = 1; n < 10000; ++n) {
        Text variant = stem + U" (" + toText(n) + U")" + (hasDot ? U"." + extension : Text());
        if (ByteLength(variant) > kMaxNameBytes) {
            variant = FitBytes(variant, kMaxNameBytes);
        }
        const FsResult moved = fs.move(from, folder + variant);
        if (moved) {
            return variant;
        }
        if (moved.error != EEXIST) {
            break;
        }
    }
    return std::nullopt;
}

} // namespace vantor
