#pragma once
// The file names of a run's plan, held compactly. A name whose characters are all below U+0100
// (nearly every real name: "IMG_20230101_123456.jpg") takes one byte a character, inside the
// object up to 23 characters, so a plan of many files holds its names without a heap block each;
// any other name is held as UTF-32 on the heap. Every name is kept exactly, the characters that
// stand for raw bytes and lone surrogates included (they are never one byte a character).

#include "platform/Text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vantor {

// A name in either form, not owned: one byte a character (the character's code, each below
// U+0100), or UTF-32. Names are equal and ordered by their characters, whatever their forms.
class NameView {
public:
    constexpr NameView() = default;
    // (Implicit, here and in PlanName: a text is a name wherever a name is asked for.)
    constexpr NameView(TextView text) : m_data(text.data()), m_size(text.size()), m_wide(true) {}
    NameView(const Text& text) : NameView(TextView(text)) {}
    NameView(const char32_t* text) : NameView(TextView(text)) {}
    // Characters given as their one-byte codes (U+0000..U+00FF).
    static NameView narrow(std::string_view codes) {
        NameView view;
        view.m_data = codes.data();
        view.m_size = codes.size();
        view.m_wide = false;
        return view;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    char32_t operator[](std::size_t i) const {
        return m_wide ? static_cast<const char32_t*>(m_data)[i]
                      : static_cast<char32_t>(static_cast<const unsigned char*>(m_data)[i]);
    }
    char32_t back() const { return (*this)[m_size - 1]; }
    bool endsWith(char32_t c) const { return m_size != 0 && back() == c; }

    bool isNarrow() const { return !m_wide; }
    // The codes of a narrow view; the characters of a wide one.
    std::string_view narrowCodes() const {
        return {static_cast<const char*>(m_data), m_wide ? 0 : m_size};
    }
    TextView wideText() const {
        return {static_cast<const char32_t*>(m_data), m_wide ? m_size : 0};
    }

    Text text() const {
        Text out;
        appendTo(out);
        return out;
    }
    void appendTo(Text& out) const;
    // Its bytes on disk (as appendUtf8Lossless writes the text), appended to `out`.
    void appendUtf8(std::string& out) const;
    // The length of that form, without making it.
    std::size_t utf8Size() const;
    // The position of the first `c`, or npos.
    std::size_t find(char32_t c) const;
    NameView substr(std::size_t from, std::size_t count = std::string_view::npos) const {
        NameView part = *this;
        from = from < m_size ? from : m_size;
        part.m_size = count < m_size - from ? count : m_size - from;
        part.m_data = m_wide ? static_cast<const void*>(static_cast<const char32_t*>(m_data) + from)
                             : static_cast<const void*>(static_cast<const char*>(m_data) + from);
        return part;
    }

    friend bool operator==(NameView a, NameView b);
    // <0, 0, >0 as a's characters sort before, equal or after b's (code point order).
    friend int compareNames(NameView a, NameView b);
    friend bool operator<(NameView a, NameView b) { return compareNames(a, b) < 0; }

private:
    const void* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_wide = false;
};

int compareNames(NameView a, NameView b);

// The texts that stand for the characters below U+0080 that a format escapes (nullptr for the
// others).
using EscapeTable = std::array<const char*, 0x80>;

// Appends the name's bytes on disk (see NameView::appendUtf8) with every character the table
// gives a text for written as that text.
void AppendEscapedUtf8(std::string& out, NameView name, const EscapeTable& escapes);

// A path of a folder and a name.
inline Text operator+(const Text& folder, NameView name) {
    Text path;
    path.reserve(folder.size() + name.size());
    path.append(folder);
    name.appendTo(path);
    return path;
}

// Whether `path` is `folder` followed by `name`, found without putting them together.
bool IsPathOf(TextView path, TextView folder, NameView name);

// An owned name (see above). Empty by default.
class PlanName {
public:
    PlanName() noexcept { m_bytes[kMeta] = 0; }
    PlanName(NameView name) { assign(name); }
    PlanName(const Text& text) : PlanName(NameView(text)) {}
    PlanName(const char32_t* text) : PlanName(NameView(text)) {}
    PlanName(const PlanName& other) : PlanName(other.view()) {}
    PlanName(PlanName&& other) noexcept {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.m_bytes[kMeta] = 0;
    }
    PlanName& operator=(const PlanName& other) {
        if (this != &other) {
            *this = other.view();
        }
        return *this;
    }
    PlanName& operator=(PlanName&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            other.m_bytes[kMeta] = 0;
        }
        return *this;
    }
    PlanName& operator=(NameView name) {
        PlanName made(name); // (`name` may be this name's own characters)
        *this = std::move(made);
        return *this;
    }
    PlanName& operator=(const Text& text) { return *this = NameView(text); }
    ~PlanName() { release(); }

    NameView view() const {
        const unsigned char meta = m_bytes[kMeta];
        if (meta <= kInline) {
            return NameView::narrow({reinterpret_cast<const char*>(m_bytes), meta});
        }
        if (meta == kHeapNarrow) {
            return NameView::narrow({static_cast<const char*>(heapData()), heapSize()});
        }
        return TextView(static_cast<const char32_t*>(heapData()), heapSize());
    }
    operator NameView() const { return view(); }

    std::size_t size() const { return view().size(); }
    bool empty() const { return view().empty(); }
    char32_t operator[](std::size_t i) const { return view()[i]; }
    bool endsWith(char32_t c) const { return view().endsWith(c); }
    Text text() const { return view().text(); }
    void appendTo(Text& out) const { view().appendTo(out); }
    void appendUtf8(std::string& out) const { view().appendUtf8(out); }
    // Whether it holds its characters in a heap block (it is long, or not all below U+0100).
    bool onHeap() const { return m_bytes[kMeta] > kInline; }

    friend bool operator==(const PlanName& a, const PlanName& b) { return a.view() == b.view(); }
    friend bool operator==(const PlanName& a, NameView b) { return a.view() == b; }
    friend bool operator==(const PlanName& a, const Text& b) { return a.view() == NameView(b); }
    friend bool operator==(const PlanName& a, const char32_t* b) { return a.view() == NameView(b); }
    friend bool operator<(const PlanName& a, const PlanName& b) { return a.view() < b.view(); }

private:
    static constexpr std::size_t kMeta = 23;           // the byte that says which form
    static constexpr unsigned char kInline = 23;       // up to: inline, that many characters
    static constexpr unsigned char kHeapNarrow = 0x40; // one byte a character, on the heap
    static constexpr unsigned char kHeapWide = 0x80;   // UTF-32 on the heap

    void assign(NameView name);
    void release() noexcept;
    const void* heapData() const {
        const void* data = nullptr;
        std::memcpy(&data, m_bytes, sizeof data);
        return data;
    }
    std::size_t heapSize() const {
        std::uint64_t size = 0;
        std::memcpy(&size, m_bytes + 8, sizeof size);
        return static_cast<std::size_t>(size);
    }

    alignas(8) unsigned char m_bytes[24];
};

static_assert(sizeof(PlanName) == 24);

} // namespace vantor
