#include "templates/ExpandTemplate.h"

#include "platform/CaseMapping.h"
#include "templates/EvaluateCalc.h"
#include "templates/FileTime.h"
#include "templates/TextLimit.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>

namespace vantor {

namespace {

constexpr int kMaxNesting = 8;
constexpr int kMaxNestedExpansions = 10000;
// The characters the nested expansions of one call read and give, together: a long name that
// holds many openings of %calc( does not make a call slow.
constexpr std::size_t kMaxNestedCharacters = std::size_t{1} << 18;
constexpr std::int32_t kMaxWidth = 255;
constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

Text padLeft(Text text, std::int32_t width, char32_t fill) {
    const auto target = static_cast<std::size_t>(width < 0 ? 0 : width);
    if (text.size() < target) {
        text.insert(0, target - text.size(), fill);
    }
    return text;
}

Text twoDigits(int value) {
    return padLeft(toText(value), 2, U'0');
}

std::int32_t clampWidth(std::int32_t width) {
    return width > kMaxWidth ? kMaxWidth : width;
}

// The date part of a date-time by selector; nothing for a selector the date macros lack.
Text dateText(const DateTime& dt, char32_t selector) {
    switch (selector) {
    case U' ':
        return twoDigits(dt.day) + U"." + twoDigits(dt.month) + U"." +
               padLeft(toText(dt.year), 4, U'0');
    case U'd':
        return twoDigits(dt.day);
    case U'm':
        return twoDigits(dt.month);
    case U'y':
        return padLeft(toText(dt.year), 4, U'0');
    case U's':
        return twoDigits(dt.year % 100);
    default:
        return {};
    }
}

Text timeText(const DateTime& dt, char32_t selector) {
    switch (selector) {
    case U' ':
        return twoDigits(dt.hour) + U"_" + twoDigits(dt.minute) + U"_" + twoDigits(dt.second);
    case U'h':
        return twoDigits(dt.hour);
    case U'm':
        return twoDigits(dt.minute);
    case U's':
        return twoDigits(dt.second);
    default:
        return {};
    }
}

// The last component of a folder path ending in "/"; the root gives the empty text.
Text folderName(TextView folder) {
    if (!folder.empty() && folder.back() == U'/') {
        folder.remove_suffix(1);
    }
    const std::size_t slash = folder.rfind(U'/');
    return Text(slash == TextView::npos ? folder : folder.substr(slash + 1));
}

bool startsWithNoCase(TextView text, TextView prefix) {
    return text.size() >= prefix.size() && equalsAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

class Expander {
public:
    // What the nested expansions of one call may still do, shared by every level.
    struct Budget {
        int expansions = kMaxNestedExpansions;
        std::size_t characters = kMaxNestedCharacters;
    };

    Expander(ExpansionContext& context, int depth, Budget& budget)
        : m_ctx(context), m_depth(depth), m_budget(budget) {}

    Text run(TextView templateText) {
        m_t = Text(templateText);
        m_largest = std::max(kMaxScriptText, m_t.size());
        // A macro's value goes in at its own position, so what lies to the left of the scan is
        // still the template as it was given.
        for (std::size_t i = m_t.size(); i-- > 0;) {
            const char32_t c = m_t[i];
            if (c == U'%' || c == U'l' || c == U'L' || c == U'\\') {
                step(i);
            }
        }
        return std::move(m_t);
    }

private:
    ExpansionContext& m_ctx;
    const int m_depth;
    Budget& m_budget; // nested expansions left, shared by every level of one call
    Text m_t;
    std::size_t m_largest = kMaxScriptText;

    // Where a closing mark is known to be absent: none starts at `from` or later, as long as
    // the text has not been edited since. Keeps a template full of unclosed openings linear.
    struct Absent {
        std::size_t from = Text::npos;
        std::size_t edits = 0;
    };
    std::size_t m_edits = 0;
    Absent m_noPercent;
    Absent m_noParen;
    Absent m_noCalcClose;
    Absent m_noSubstringClose;

    // The only way the text changes: `length` characters at `at` become `value`.
    // Never past the limit of a script's texts; a template given longer does not grow.
    void put(std::size_t at, std::size_t length, TextView value) {
        if (value.size() > length && m_t.size() - length + value.size() > m_largest) {
            throw ScriptTextTooLong();
        }
        m_t.replace(at, length, value);
        ++m_edits;
    }

    // The first `mark` at or after `from`, or npos.
    std::size_t findClosing(TextView mark, std::size_t from, Absent& absent) {
        TextView window(m_t);
        if (absent.edits == m_edits && absent.from != Text::npos) {
            if (from >= absent.from) {
                return Text::npos;
            }
            // Only a mark that starts before the known-empty part can still be found.
            window = window.substr(0, std::min(m_t.size(), absent.from + mark.size() - 1));
        }
        const std::size_t found = window.find(mark, from);
        if (found == TextView::npos) {
            absent = {from, m_edits};
        }
        return found;
    }

    // The saved name while an operator works on a variable, else the working text.
    TextView name() const { return m_ctx.savedName.empty() ? m_ctx.workingText : m_ctx.savedName; }

    Text nested(TextView text) const {
        if (m_depth >= kMaxNesting || m_budget.expansions <= 0 ||
            m_budget.characters < text.size()) {
            return Text(text);
        }
        --m_budget.expansions;
        m_budget.characters -= text.size();
        Text value = Expander(m_ctx, m_depth + 1, m_budget).run(text);
        m_budget.characters -= std::min(m_budget.characters, value.size());
        return value;
    }

    Text variable(TextView variableName, TextView fallback) const {
        return m_ctx.state != nullptr ? m_ctx.state->GetVariable(variableName, fallback)
                                      : Text(fallback);
    }

    // A number from 0 to bound-1; bound >= 1.
    std::uint32_t random(std::uint32_t bound) const {
        if (m_ctx.state == nullptr || bound <= 1) {
            return 0;
        }
        std::uniform_int_distribution<std::uint32_t> pick(0, bound - 1);
        return pick(m_ctx.state->random());
    }

    const Text& param(std::size_t index) const {
        static const Text empty;
        return m_ctx.operatorParams != nullptr ? (*m_ctx.operatorParams)[index] : empty;
    }

    void step(std::size_t i) {
        switch (macroOpeningAt(m_t, i)) {
        case MacroOpening::None:
            break;
        case MacroOpening::Name:
            put(i, 6, name());
            break;
        case MacroOpening::Extension:
            put(i, 5, m_ctx.extension);
            break;
        case MacroOpening::RandomLetter:
            put(i, 6, Text(1, static_cast<char32_t>(U'a' + random(26))));
            break;
        case MacroOpening::FileDate:
            fileTime(i, true);
            break;
        case MacroOpening::FileTime:
            fileTime(i, false);
            break;
        case MacroOpening::Date:
            clockTime(i, true);
            break;
        case MacroOpening::Time:
            clockTime(i, false);
            break;
        case MacroOpening::Length:
            length(i);
            break;
        case MacroOpening::LineBreak:
            put(i, 2, U"\n");
            break;
        case MacroOpening::RandomNumber:
            randomNumber(i);
            break;
        case MacroOpening::Folder:
            put(i, 5, folderName(m_ctx.sourceFolder));
            break;
        case MacroOpening::FolderNumber:
            folderNumber(i);
            break;
        case MacroOpening::Substring:
            substring(i);
            break;
        case MacroOpening::Count:
            counter(i);
            break;
        case MacroOpening::Variable:
            variableMacro(i);
            break;
        case MacroOpening::Calc:
            calc(i);
            break;
        }
    }

    void variableMacro(std::size_t i) {
        const std::size_t close = findClosing(U"%", i + 2, m_noPercent);
        if (close != Text::npos) {
            const Text value = variable(TextView(m_t).substr(i + 2, close - i - 2), {});
            put(i, close - i + 1, value);
        }
    }

    void calc(std::size_t i) {
        const std::size_t close = findClosing(U")%", i + 6, m_noCalcClose);
        if (close != Text::npos) {
            const Text expression = nested(TextView(m_t).substr(i + 6, close - i - 6));
            put(i, close - i + 2, toText(EvaluateCalc(expression)));
        }
    }

    // The end (exclusive) of a macro that ends at the first "%" at or after `from`, or runs to
    // the end of the template.
    std::size_t endAtPercent(std::size_t from) {
        const std::size_t close = findClosing(U"%", from, m_noPercent);
        return close == Text::npos ? m_t.size() : close + 1;
    }

    void fileTime(std::size_t i, bool date) {
        const std::size_t close = findClosing(U"%", i + 6, m_noPercent);
        if (close == Text::npos) {
            return;
        }
        const Text p = m_t.substr(i + 6, close - i - 6);
        FileTimeKind kind = FileTimeKind::Modified;
        if (startsWithNoCase(p, U"create")) {
            kind = FileTimeKind::Created;
        } else if (startsWithNoCase(p, U"access")) {
            kind = FileTimeKind::Accessed;
        }
        const Text withDot = p + U". ";
        const char32_t selector = toLower(withDot[withDot.find(U'.') + 1]);
        put(i, close - i + 1, {});

        if (m_ctx.fs == nullptr) {
            return;
        }
        Text path(m_ctx.sourceFolder);
        if (m_ctx.diskName.empty()) {
            path += m_ctx.tempPrefix;
            path += m_ctx.initialFileName;
        } else {
            path += m_ctx.diskName;
        }
        if (!m_ctx.fs->isFile(path)) {
            return;
        }
        const DateTime dt = ReadFileTime(*m_ctx.fs, path, kind);
        put(i, 0, date ? dateText(dt, selector) : timeText(dt, selector));
    }

    void clockTime(std::size_t i, bool date) {
        const std::size_t close = findClosing(U"%", i + 5, m_noPercent);
        if (close == Text::npos) {
            return;
        }
        const Text withDot = m_t.substr(i + 5, close - i - 5) + U". ";
        const char32_t selector = toLower(withDot[1]);
        const std::int64_t now = m_ctx.state != nullptr
                                     ? m_ctx.state->nowSeconds()
                                     : std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count();
        const DateTime dt = localDateTime(now);
        put(i, close - i + 1, date ? dateText(dt, selector) : timeText(dt, selector));
    }

    void length(std::size_t i) {
        const std::size_t close = findClosing(U")", i + 4, m_noParen);
        const std::size_t end = close == Text::npos ? m_t.size() : close + 1;
        const std::size_t innerEnd = close == Text::npos ? m_t.size() : close;
        const Text x = toLower(TextView(m_t).substr(i + 4, innerEnd - i - 4));
        Text value;
        if (!x.empty()) {
            std::size_t n = 0;
            if (x.front() == U'$') {
                n = variable(TextView(x).substr(1), {}).size();
            } else if (x == U"name") {
                n = name().size();
            } else if (x == U"ext") {
                n = m_ctx.extension.size();
            } else if (x == U"dir") {
                n = folderName(m_ctx.sourceFolder).size();
            }
            value = toText(static_cast<std::int64_t>(n));
        }
        put(i, end - i, value);
    }

    void randomNumber(std::size_t i) {
        const std::size_t end = endAtPercent(i + 5);
        // N stands between "%rnd(" and the last two characters of the macro.
        const std::size_t size = end - i;
        const TextView n = size >= 7 ? TextView(m_t).substr(i + 5, size - 7) : TextView();
        std::int64_t bound = parseInt32Or(n, -1);
        if (bound == -1) {
            bound = 255;
        }
        if (bound < 0) {
            bound = -bound;
        }
        const std::uint32_t value = random(static_cast<std::uint32_t>(bound));
        put(i, size, toText(static_cast<std::int64_t>(value)));
    }

    void folderNumber(std::size_t i) {
        const std::size_t end = endAtPercent(i + 7);
        // N stands between the eighth character of the macro and its last two.
        const std::size_t size = end - i;
        const TextView n = size >= 10 ? TextView(m_t).substr(i + 8, size - 10) : TextView();
        std::int32_t digits = parseInt32Or(n, 0);
        digits = digits < 0 ? 0 : (digits > 10 ? 10 : digits);
        const std::int32_t number = m_ctx.state != nullptr ? m_ctx.state->folderNumber : 0;
        put(i, size, padLeft(toText(number), digits, U'0'));
    }

    // Every 'quoted' text of a part replaced by the position of its first occurrence in the
    // source (both in lower case), or by `fallback` when it does not occur.
    static Text resolveQuotes(Text part, const Text& lowerSource, std::int32_t fallback) {
        if (part.size() < 3) {
            return part;
        }
        std::size_t limit = part.size();
        while (limit > 0) {
            const std::size_t right = part.rfind(U'\'', limit - 1);
            if (right == Text::npos || right == 0) {
                break;
            }
            const std::size_t left = part.rfind(U'\'', right - 1);
            if (left == Text::npos) {
                break;
            }
            const TextView quoted = TextView(part).substr(left + 1, right - left - 1);
            const std::size_t found = quoted.empty() ? Text::npos : lowerSource.find(quoted);
            const std::int64_t position =
                found == Text::npos ? fallback : static_cast<std::int64_t>(found) + 1;
            part.replace(left, right - left + 1, toText(position));
            limit = left;
        }
        return part;
    }

    void substring(std::size_t i) {
        const std::size_t close = findClosing(U"]%", i + 2, m_noSubstringClose);
        if (close == Text::npos) {
            return;
        }
        const TextView body = TextView(m_t).substr(i + 2, close - i - 2);

        // Cut at the first two commas; later commas are dropped.
        std::array<Text, 3> raw;
        std::size_t part = 0;
        for (const char32_t c : body) {
            if (c == U',') {
                if (part < 2) {
                    ++part;
                }
                continue;
            }
            raw[part].push_back(c);
        }
        std::array<Text, 3> parts;
        for (std::size_t k = 0; k < 3; ++k) {
            raw[k] = trim(raw[k]);
            parts[k] = toLower(raw[k]);
        }

        Text source;
        std::int64_t start = 1;
        std::int64_t count = kLargest;
        const char32_t first = parts[0].empty() ? U'\0' : parts[0].front();
        if ((first >= U'0' && first <= U'9') || first == U'\'') {
            source = Text(m_ctx.workingText);
            const Text lower = toLower(source);
            start = parseInt32Or(resolveQuotes(parts[0], lower, 1), 1);
            count = parseInt32Or(resolveQuotes(parts[1], lower, kLargest), kLargest);
        } else {
            if (parts[0] == U"name") {
                source = Text(name());
            } else if (parts[0] == U"ext") {
                source = Text(m_ctx.extension);
            } else if (parts[0] == U"dir") {
                source = folderName(m_ctx.sourceFolder);
            } else if (first == U'$') {
                source = variable(TextView(parts[0]).substr(1), U"%NoData%");
            } else {
                // Names no source: the text itself is the source (a macro's value, typically).
                source = raw[0];
            }
            const Text lower = toLower(source);
            if (!parts[1].empty()) {
                start = EvaluateCalc(resolveQuotes(parts[1], lower, 1));
            }
            if (!parts[2].empty()) {
                count = EvaluateCalc(resolveQuotes(parts[2], lower, kLargest));
            }
        }

        Text value;
        if (start < 1) {
            start = 1;
        }
        const auto from = static_cast<std::size_t>(start - 1);
        if (count > 0 && from < source.size()) {
            value = source.substr(from, static_cast<std::size_t>(count));
        }
        put(i, close - i + 2, value);
    }

    void counter(std::size_t i) {
        put(i, 7, {});
        RunState* state = m_ctx.state;
        if (state == nullptr) {
            return;
        }
        const Text& p1 = param(0);
        const Text& p2 = param(1);
        const bool perFolder = p2 == U"%fcount%";
        state->restartPerFolder = perFolder;
        const std::int32_t width = clampWidth(parseInt32Or(param(2), 1));

        if (!m_ctx.counterDigits) {
            Text& letters = state->counterLetters;
            if (letters == U"-1") {
                letters = padLeft(toUpper(nested(p1)), width, U'A');
                if (letters.empty()) {
                    letters = U"A";
                }
            } else {
                stepLetters(letters);
            }
            put(i, 0, letters);
            return;
        }

        std::int32_t& value = state->counterValue;
        if (value == -1) {
            value = parseInt32Or(nested(p1), 0);
        }
        const Text text = padLeft(toText(value), width, U'0');
        const std::int32_t start = parseInt32Or(p1, 0);
        const std::int32_t end = parseInt32Or(p2, kLargest);
        const bool up = start <= end;
        const std::int64_t next = static_cast<std::int64_t>(value) + (up ? 1 : -1);
        if (!perFolder && (up ? next > end : next < end)) {
            value = -1;
        } else {
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(next));
        }
        put(i, 0, text);
    }

    // Odometer: the last character steps; past "Z" it becomes "A" and carries to the left; a
    // carry out of the first character is dropped.
    static void stepLetters(Text& letters) {
        for (std::size_t k = letters.size(); k-- > 0;) {
            const char32_t next = letters[k] + 1;
            if (next <= U'Z') {
                letters[k] = next;
                return;
            }
            letters[k] = U'A';
        }
    }
};

} // namespace

MacroOpening macroOpeningAt(TextView text, std::size_t position) {
    if (position >= text.size()) {
        return MacroOpening::None;
    }
    const TextView rest = text.substr(position);
    const auto opens = [rest](TextView opening) { return startsWithNoCase(rest, opening); };
    switch (rest[0]) {
    case U'l':
    case U'L':
        return opens(U"len(") ? MacroOpening::Length : MacroOpening::None;
    case U'\\':
        return opens(U"\\n") ? MacroOpening::LineBreak : MacroOpening::None;
    case U'%':
        break;
    default:
        return MacroOpening::None;
    }
    // After the "%", one character tells the openings apart (none is a prefix of another).
    switch (rest.size() < 2 ? U'\0' : asciiLower(rest[1])) {
    case U'n':
        return opens(U"%name%") ? MacroOpening::Name : MacroOpening::None;
    case U'e':
        return opens(U"%ext%") ? MacroOpening::Extension : MacroOpening::None;
    case U'r':
        return opens(U"%rndc%")  ? MacroOpening::RandomLetter
               : opens(U"%rnd(") ? MacroOpening::RandomNumber
                                 : MacroOpening::None;
    case U'f':
        return opens(U"%fdate")   ? MacroOpening::FileDate
               : opens(U"%ftime") ? MacroOpening::FileTime
                                  : MacroOpening::None;
    case U'd':
        return opens(U"%date%") || opens(U"%date.") ? MacroOpening::Date
               : opens(U"%dir%")                    ? MacroOpening::Folder
               : opens(U"%dirnum")                  ? MacroOpening::FolderNumber
                                                    : MacroOpening::None;
    case U't':
        return opens(U"%time%") || opens(U"%time.") ? MacroOpening::Time : MacroOpening::None;
    case U'[':
        return MacroOpening::Substring;
    case U'c':
        return opens(U"%count%")  ? MacroOpening::Count
               : opens(U"%calc(") ? MacroOpening::Calc
                                  : MacroOpening::None;
    case U'$':
        return MacroOpening::Variable;
    default:
        return MacroOpening::None;
    }
}

Text ExpandTemplate(TextView templateText, ExpansionContext& context) {
    Expander::Budget budget;
    return Expander(context, 0, budget).run(templateText);
}

} // namespace vantor
