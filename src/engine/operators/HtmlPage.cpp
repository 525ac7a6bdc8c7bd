#include "engine/operators/HtmlPage.h"

#include "engine/operators/ReplaceAll.h"
#include "engine/operators/Utf8Repair.h"
#include "platform/CaseMapping.h"
#include "templates/TextLimit.h"

#include <algorithm>
#include <unordered_map>

namespace vantor {

namespace {

// The tag name must end within this many characters after its "<".
constexpr std::size_t kMaxTagName = 100;
// A repeated leaf key is numbered from 2 up to this.
constexpr int kMaxKeyNumber = 100;

// Bounds of the description walk, far above any real book (see the header).
// The scan may go over the text this many times (a real description, walked through its few
// levels, is scanned a few dozen times), and 2^22 characters at most in all.
constexpr std::size_t kScansOfText = 256;
constexpr std::size_t kScanFloor = std::size_t{1} << 16;
constexpr std::size_t kScanBudget = std::size_t{1} << 22;
constexpr std::size_t kStoreBudget = std::size_t{1} << 18;
constexpr int kMaxDepth = 64;

// Bounds of the filling of a book's placeholders: the name's length, and the characters of
// name that the replacements may go over in all.
constexpr std::size_t kMaxNameLength = std::size_t{1} << 20;
constexpr std::size_t kFillBudget = std::size_t{1} << 26;

bool isBlank(char32_t c) {
    return c == U' ';
}

class BookWalk {
public:
    BookWalk(TStringHash& table, std::size_t textSize)
        : m_table(table),
          m_scanBudget(std::min(kScanBudget, kScanFloor + kScansOfText * textSize)) {}

    void walk(TextView text, const Text& prefix, int depth) {
        std::size_t from = 0;
        while (!exhausted()) {
            const std::size_t open = find(text, U'<', from);
            if (open == TextView::npos) {
                return;
            }
            from = open + 1;
            const std::size_t nameStart = open + 1;
            const std::size_t limit = std::min(text.size(), nameStart + kMaxTagName);
            std::size_t delimiter = TextView::npos;
            for (std::size_t i = nameStart; i < limit; ++i) {
                if (isBlank(text[i]) || text[i] == U'>') {
                    delimiter = i;
                    break;
                }
            }
            charge((delimiter == TextView::npos ? limit : delimiter) - nameStart);
            if (delimiter == TextView::npos || delimiter == nameStart || text[nameStart] == U'/') {
                continue;
            }
            const TextView name = text.substr(nameStart, delimiter - nameStart);
            const std::size_t closing = findClosing(text, name, delimiter + 1);
            if (closing == TextView::npos) {
                // An empty element ("<image l:href=.../>") or one left open: its attributes.
                const std::size_t end = findPair(text, U'/', U'>', nameStart);
                if (end != TextView::npos) {
                    TextView attributes = text.substr(nameStart, end - nameStart);
                    const std::size_t blank = attributes.find(U' ');
                    attributes =
                        blank == TextView::npos ? TextView() : attributes.substr(blank + 1);
                    charge(prefix.size() + name.size());
                    storeAttributes(attributes, prefix + Text(name) + U"-");
                }
            } else {
                // For a tag with attributes the content starts with them and its ">".
                const TextView content = text.substr(delimiter + 1, closing - delimiter - 1);
                // Every key and prefix built is charged too: deep nesting builds long ones.
                charge(prefix.size() + name.size());
                if (find(content, U'<', 0) == TextView::npos) {
                    storeLeaf(toLower(prefix + Text(name)), collapseBlanks(content));
                } else if (depth < kMaxDepth) {
                    walk(content, prefix + Text(name) + U"-", depth + 1);
                }
            }
            from = delimiter + 1;
        }
    }

private:
    bool exhausted() const { return m_scanned > m_scanBudget || m_stored > kStoreBudget; }
    void charge(std::size_t characters) { m_scanned += characters + 1; }

    std::size_t find(TextView text, char32_t c, std::size_t from) {
        const std::size_t at = text.find(c, from);
        charge((at == TextView::npos ? text.size() : at) - std::min(from, text.size()));
        return at;
    }

    // The first `first` followed by `second` at or after `from`.
    std::size_t findPair(TextView text, char32_t first, char32_t second, std::size_t from) {
        std::size_t at = from;
        while ((at = find(text, first, at)) != TextView::npos) {
            if (at + 1 < text.size() && text[at + 1] == second) {
                return at;
            }
            ++at;
        }
        return TextView::npos;
    }

    // The first "</" + name at or after `from` (a longer name that starts with it matches too).
    std::size_t findClosing(TextView text, TextView name, std::size_t from) {
        std::size_t at = from;
        while ((at = findPair(text, U'<', U'/', at)) != TextView::npos) {
            const TextView rest = text.substr(at + 2);
            const std::size_t n = std::min(rest.size(), name.size());
            std::size_t same = 0;
            while (same < n && rest[same] == name[same]) {
                ++same;
            }
            charge(same);
            if (same == name.size()) {
                return at;
            }
            ++at;
        }
        return TextView::npos;
    }

    Text collapseBlanks(TextView content) {
        charge(content.size());
        Text out;
        out.reserve(content.size());
        for (char32_t c : content) {
            if (!(isBlank(c) && !out.empty() && isBlank(out.back()))) {
                out.push_back(c);
            }
        }
        return out;
    }

    void store(const Text& key, Text value) {
        m_stored += key.size() + value.size();
        m_table.set(key, std::move(value));
    }

    void storeLeaf(const Text& key, Text value) {
        charge(key.size());
        if (!m_table.contains(key)) {
            store(key, std::move(value));
            return;
        }
        // Keys are never removed, so every number below the one tried last is still taken.
        int& number = m_nextNumber.try_emplace(key, 2).first->second;
        for (; number <= kMaxKeyNumber; ++number) {
            const Text numbered = key + toText(number);
            charge(numbered.size());
            if (!m_table.contains(numbered)) {
                store(numbered, std::move(value));
                ++number;
                return;
            }
        }
    }

    // "name=value" pairs; a value in double quotes or apostrophes ends at the same quote
    // (without it the value is empty), any other at the next blank.
    void storeAttributes(TextView attributes, const Text& prefix) {
        const Text text = trim(attributes) + U" ";
        charge(text.size());
        std::size_t at = 0;
        while (!exhausted()) {
            const std::size_t equals = find(text, U'=', at);
            if (equals == Text::npos) {
                return;
            }
            const Text name = text.substr(at, equals - at);
            Text value;
            std::size_t next = text.size();
            const char32_t opening = text[equals + 1]; // the text ends in a blank after any "="
            if (opening == U'"' || opening == U'\'') {
                const std::size_t closing = find(text, opening, equals + 2);
                if (closing != Text::npos) {
                    value = text.substr(equals + 2, closing - equals - 2);
                    next = closing + 1;
                }
            } else {
                const std::size_t blank = find(text, U' ', equals + 1);
                value = text.substr(equals + 1, blank - equals - 1);
                next = blank;
            }
            if (!name.empty()) {
                store(prefix + name, std::move(value));
            }
            at = next;
            while (at < text.size() && text[at] <= U' ') {
                ++at;
            }
            charge(at - next);
        }
    }

    TStringHash& m_table;
    // Per repeated leaf key, the lowest number that may still be free.
    std::unordered_map<Text, int> m_nextNumber;
    std::size_t m_scanBudget;
    std::size_t m_scanned = 0;
    std::size_t m_stored = 0;
};

} // namespace

Text pageText(std::string_view fileBytes) {
    if (fileBytes.find("UTF-8\"") != std::string_view::npos) {
        return fromCp1251(repairUtf8(fileBytes));
    }
    return fromCp1251(fileBytes);
}

std::optional<Text> pageTitle(TextView page) {
    const Text lower = asciiLower(page);
    const std::size_t tag = lower.find(U"<title>");
    if (tag == Text::npos) {
        return std::nullopt;
    }
    const std::size_t start = tag + 7;
    const std::size_t end = page.find(U'<', start);
    if (end == TextView::npos) {
        return std::nullopt;
    }
    return Text(page.substr(start, end - start));
}

std::optional<Text> bookDescription(TextView book) {
    constexpr TextView kOpen = U"<description>";
    const std::size_t tag = book.find(kOpen);
    if (tag == TextView::npos) {
        return std::nullopt;
    }
    const std::size_t start = tag + kOpen.size();
    const std::size_t end = book.find(U"</description", start);
    const TextView description =
        book.substr(start, end == TextView::npos ? TextView::npos : end - start);
    return ReplacePlaceholder(ReplacePlaceholder(description, U"<p>", U""), U"</p>", U"");
}

void fillBookTable(TStringHash& table, TextView text, TextView prefix) {
    BookWalk(table, text.size()).walk(text, Text(prefix), 0);
}

Text fillPagePlaceholders(TextView expandedTemplate, std::string_view fileBytes, bool book) {
    Text name(expandedTemplate);
    const Text text = pageText(fileBytes);
    if (!book) {
        if (const auto title = pageTitle(text)) {
            name = ReplacePlaceholder(name, U"%title%", *title);
        }
        return name;
    }
    const auto description = bookDescription(text);
    if (!description) {
        return name;
    }
    TStringHash table;
    fillBookTable(table, *description);
    std::size_t work = 0;
    for (const Text& key : table.keys()) {
        work += name.size() + 1;
        if (work > kFillBudget) {
            break;
        }
        Text filled;
        try {
            filled = ReplacePlaceholder(name, U"%" + key + U"%", table.value(key));
        } catch (const ScriptTextTooLong&) {
            break;
        }
        if (filled.size() > kMaxNameLength) {
            break;
        }
        name = std::move(filled);
    }
    return name;
}

} // namespace vantor
