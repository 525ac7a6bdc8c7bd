#pragma once
// Text <-> QString. QString is UTF-16; a character above U+FFFF becomes a surrogate pair. The
// characters U+DC80..U+DCFF that stand for undecodable file-name bytes are lone surrogates, which
// a QString holds as they are, so a path shown in a control and read back names the same bytes.
// (QString's own UCS-4 conversions would turn them into U+FFFD.)

#include "platform/Text.h"

#include <QString>

#include <string>

namespace vantor {

inline QString toQString(TextView text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char32_t c : text) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            const char32_t v = c - 0x10000;
            out.append(QChar(static_cast<char16_t>(0xD800 + (v >> 10))));
            out.append(QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF))));
        } else if (c > 0x10FFFF) {
            out.append(QChar(static_cast<char16_t>(0xFFFD)));
        } else {
            out.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return out;
}

inline Text fromQString(const QString& text) {
    Text out;
    out.reserve(static_cast<std::size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const char16_t low = text.at(i + 1).unicode();
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                              (static_cast<char32_t>(low) - 0xDC00));
                ++i;
                continue;
            }
        }
        out.push_back(u);
    }
    return out;
}

} // namespace vantor
