#include "batch/TemporaryName.h"

#include "engine/OperatorRun.h"
#include "platform/FileSystem.h"

#include <cerrno>

namespace vantor {

Text FitBytes(NameView text, std::size_t bytes) {
    Text out;
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const std::size_t n = c < 0x80 ? 1 : ByteLength(TextView(&c, 1));
        if (used + n > bytes) {
            break;
        }
        used += n;
        out.push_back(c);
    }
    return out;
}

Text TemporaryName(NameView name, int serial) {
    const TextView prefix = kTempPrefix;
    if (serial == 0) {
        Text plain;
        plain.reserve(prefix.size() + name.size());
        plain.append(prefix);
        name.appendTo(plain);
        if (ByteLength(plain) <= kMaxNameBytes) {
            return plain;
        }
        serial = 1;
    }
    const Text head = Text(prefix) + toText(serial) + U"_";
    return head + FitBytes(name, kMaxNameBytes - ByteLength(head));
}

bool IsUsualTemporaryName(TextView temp, NameView name) {
    const TextView prefix = kTempPrefix;
    if (prefix.size() + ByteLength(name) > kMaxNameBytes) {
        return temp == TemporaryName(name, 0); // a long name's: shortened with a serial
    }
    return IsPathOf(temp, prefix, name);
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
