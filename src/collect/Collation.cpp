#include "collect/Collation.h"

#include "platform/CaseMapping.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace vantor {

namespace {

// The UTF-16 form the collator sees: a raw-byte character, a stray surrogate or a value beyond
// U+10FFFF becomes U+FFFD (the code-point tie-break keeps such names apart).
void toCollatorUtf16(TextView text, std::u16string& out) {
    // Nearly every name is below the surrogates throughout: one unit a character, written in
    // place.
    if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0xD800; })) {
        out.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            out[i] = static_cast<char16_t>(text[i]);
        }
        return;
    }
    out.clear();
    out.reserve(text.size() + 4);
    for (const char32_t c : text) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            out.push_back(u'\xFFFD');
        } else if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
}

// Appends the code points so that byte order is code-point order: the UTF-8 scheme, extended
// by lead bytes 0xF8, 0xFC and 0xFE for values beyond 21 bits.
void appendCodePointOrder(TextView text, std::string& out) {
    // ASCII, as most names are, is its own form: written in place up to the first other
    // character.
    std::size_t ascii = 0;
    while (ascii < text.size() && text[ascii] < 0x80) {
        ++ascii;
    }
    const std::size_t start = out.size();
    out.resize(start + ascii);
    for (std::size_t i = 0; i < ascii; ++i) {
        out[start + i] = static_cast<char>(text[i]);
    }
    text.remove_prefix(ascii);
    for (const char32_t c : text) {
        const auto byte = [&out](std::uint32_t b) { out.push_back(static_cast<char>(b & 0xFF)); };
        const std::uint32_t v = c;
        if (v < 0x80) {
            byte(v);
        } else if (v < 0x800) {
            byte(0xC0 | (v >> 6));
            byte(0x80 | (v & 0x3F));
        } else if (v < 0x10000) {
            byte(0xE0 | (v >> 12));
            byte(0x80 | ((v >> 6) & 0x3F));
            byte(0x80 | (v & 0x3F));
        } else if (v < 0x200000) {
            byte(0xF0 | (v >> 18));
            byte(0x80 | ((v >> 12) & 0x3F));
            byte(0x80 | ((v >> 6) & 0x3F));
            byte(0x80 | (v & 0x3F));
        } else if (v < 0x4000000) {
            byte(0xF8 | (v >> 24));
            for (int shift = 18; shift >= 0; shift -= 6)
                byte(0x80 | ((v >> shift) & 0x3F));
        } else if (v < 0x80000000U) {
            byte(0xFC | (v >> 30));
            for (int shift = 24; shift >= 0; shift -= 6)
                byte(0x80 | ((v >> shift) & 0x3F));
        } else {
            byte(0xFE);
            for (int shift = 30; shift >= 0; shift -= 6)
                byte(0x80 | ((v >> shift) & 0x3F));
        }
    }
}

int compareCodePoints(TextView a, TextView b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string envValue(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::string() : std::string(v);
}

} // namespace

struct Collation::Impl {
    UCollator* collator = nullptr;

    ~Impl() {
        if (collator != nullptr) {
            ucol_close(collator);
        }
    }
};

std::string CollationLocaleFromEnvironment() {
    std::string value;
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        value = envValue(name);
        if (!value.empty()) {
            break;
        }
    }
    const auto cut = value.find_first_of(".@");
    if (cut != std::string::npos) {
        value.erase(cut);
    }
    if (value == "C" || value == "POSIX") {
        value.clear();
    }
    return value;
}

Collation::Collation(const std::string& localeName) : m_impl(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(localeName.c_str(), &status);
    if (U_FAILURE(status) || collator == nullptr) {
        // Without collation data the order falls back to lower-cased code points.
        return;
    }
    // Letter case is ignored, accents are not. Punctuation always counts, so that the keys the
    // sort modes put in front of a name ("_", "|", ":") take part in the comparison in every
    // locale.
    ucol_setStrength(collator, UCOL_SECONDARY);
    ucol_setAttribute(collator, UCOL_CASE_LEVEL, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return;
    }
    m_impl->collator = collator;
}

Collation::~Collation() = default;

const Collation& Collation::instance() {
    static const Collation collation(CollationLocaleFromEnvironment());
    return collation;
}

int Collation::compare(TextView a, TextView b) const {
    if (m_impl->collator == nullptr) {
        const int c = toLower(a).compare(toLower(b));
        return c != 0 ? (c < 0 ? -1 : 1) : compareCodePoints(a, b);
    }
    thread_local std::u16string ua;
    thread_local std::u16string ub;
    toCollatorUtf16(a, ua);
    toCollatorUtf16(b, ub);
    const UCollationResult r =
        ucol_strcoll(m_impl->collator, ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                     static_cast<int32_t>(ub.size()));
    if (r == UCOL_LESS) {
        return -1;
    }
    if (r == UCOL_GREATER) {
        return 1;
    }
    return compareCodePoints(a, b);
}

std::string Collation::sortKey(TextView text) const {
    std::string key;
    appendSortKey(text, key);
    return key;
}

void Collation::appendSortKey(TextView text, std::string& key) const {
    // The collator's key (which holds no zero byte), a zero byte, then the code points in an
    // order-preserving form: texts the collator calls equal are ordered by their code points,
    // and a key that is a prefix of another still sorts first, as the collator wants.
    if (m_impl->collator == nullptr) {
        appendCodePointOrder(toLower(text), key);
    } else {
        thread_local std::u16string u;
        toCollatorUtf16(text, u);
        const auto length = static_cast<int32_t>(u.size());
        const std::size_t start = key.size();
        key.resize(start + u.size() * 4 + 16);
        const auto room = static_cast<int32_t>(key.size() - start);
        int32_t needed = ucol_getSortKey(m_impl->collator, u.data(), length,
                                         reinterpret_cast<uint8_t*>(key.data() + start), room);
        if (needed > room) {
            key.resize(start + static_cast<std::size_t>(needed));
            needed = ucol_getSortKey(m_impl->collator, u.data(), length,
                                     reinterpret_cast<uint8_t*>(key.data() + start), needed);
        }
        // `needed` counts the key's terminating zero byte; it is dropped here and added below.
        key.resize(start + (needed > 0 ? static_cast<std::size_t>(needed - 1) : 0));
    }
    key.push_back('\0');
    appendCodePointOrder(text, key);
}

void Collation::sort(std::vector<Text>& names) const {
    if (names.size() < 2) {
        return;
    }
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const Text& name : names) {
        keys.push_back(sortKey(name));
    }
    sortByKeys(names, keys);
}

void Collation::sortByKeys(std::vector<Text>& names, const std::vector<std::string>& keys) {
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Text> sorted;
    sorted.reserve(names.size());
    for (const std::size_t i : order) {
        sorted.push_back(std::move(names[i]));
    }
    names = std::move(sorted);
}

} // namespace vantor
