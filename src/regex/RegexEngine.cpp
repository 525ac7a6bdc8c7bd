#include "regex/RegexEngine.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace vantor {
namespace {

constexpr std::uint32_t kCompileOptions =
    PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY;

// A catastrophic pattern on a 255-character name reaches these within milliseconds; an honest
// one on a name stays far below them.
constexpr std::uint32_t kMatchLimit = 100'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr PCRE2_SIZE kHeapLimitKiB = PCRE2_SIZE{4} * 1024;
constexpr PCRE2_SIZE kJitStackStart = PCRE2_SIZE{32} * 1024;
constexpr PCRE2_SIZE kJitStackMax = PCRE2_SIZE{1024} * 1024;

// PCRE2 refuses surrogates in UTF-32 text, and with PCRE2_MATCH_INVALID_UTF it lets no item, not
// even ".", match one. So a raw-byte character goes to PCRE2 as a private-use character at the
// top of plane 16, one for one, which keeps every position as it is.
constexpr char32_t kStandInFirst = 0x10FE80;

PCRE2_UCHAR toCodeUnit(char32_t c) {
    return isRawByte(c) ? PCRE2_UCHAR{c - kRawByteFirst + kStandInFirst} : PCRE2_UCHAR{c};
}

// The text as PCRE2 code units, followed by a zero that is not part of it (so that even an empty
// text has a valid pointer).
void toCodeUnits(TextView text, std::vector<PCRE2_UCHAR>& units) {
    units.clear();
    units.reserve(text.size() + 1);
    for (char32_t c : text) {
        units.push_back(toCodeUnit(c));
    }
    units.push_back(0);
}

Text errorText(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, std::size(buffer));
    if (length == PCRE2_ERROR_BADDATA) {
        return U"unknown error " + toText(code);
    }
    Text text;
    for (const PCRE2_UCHAR* p = buffer; *p != 0; ++p) {
        text.push_back(char32_t{*p});
    }
    return text;
}

struct CodeFree {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct CompileContextFree {
    void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
};
struct MatchContextFree {
    void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct JitStackFree {
    void operator()(pcre2_jit_stack* p) const { pcre2_jit_stack_free(p); }
};

// Rewrites an expression into one PCRE2 accepts with the same meaning: Russian ranges are widened
// and the r letter is taken out of inline setting groups. Everything else is copied unchanged; to
// know what is a class and what is a group, the walk follows PCRE2's own reading of escapes,
// \Q...\E, comments (both (?#...) and, in free-spacing mode, "#" to the end of the line), POSIX
// classes and backtracking verbs. A malformed expression is copied as it is, for PCRE2 to report.
class Translator {
public:
    explicit Translator(TextView expression) : m_in(expression) {}

    Text run() {
        while (!atEnd()) {
            const char32_t c = peek();
            if (c == U'\\') {
                escape();
            } else if (c == U'[') {
                characterClass();
            } else if (c == U'(') {
                openGroup();
            } else if (c == U')') {
                copy(1);
                if (m_scopes.size() > 1) {
                    m_scopes.pop_back();
                }
            } else if (c == U'#' && scope().extended) {
                while (!atEnd() && peek() != U'\n' && peek() != U'\r') {
                    copy(1);
                }
            } else {
                copy(1);
            }
        }
        return std::move(m_out);
    }

private:
    // The settings the walk must know, for one level of groups.
    struct Scope {
        bool russian = true;
        bool extended = false;
    };

    // One element of a class: where it starts in the input, and the character when it is a plain
    // letter (not an escape, a POSIX class or a quoted run).
    struct ClassItem {
        std::size_t start = 0;
        std::optional<char32_t> literal;
    };

    static constexpr char32_t kLowerA = U'а';
    static constexpr char32_t kLowerYa = U'я';
    static constexpr char32_t kUpperA = U'А';
    static constexpr char32_t kUpperYa = U'Я';

    bool atEnd() const { return m_pos >= m_in.size(); }
    char32_t peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_in.size() ? m_in[m_pos + ahead] : char32_t{0};
    }
    Scope& scope() { return m_scopes.back(); }

    void copy(std::size_t count) {
        const std::size_t n = std::min(count, m_in.size() - m_pos);
        m_out.append(m_in.substr(m_pos, n));
        m_pos += n;
    }
    void copyThrough(char32_t last) {
        while (!atEnd()) {
            const char32_t c = peek();
            copy(1);
            if (c == last) {
                return;
            }
        }
    }

    // The position just after the escape or quoted run that starts at m_pos (a backslash).
    std::size_t escapeEnd(bool inClass) const {
        const char32_t kind = peek(1);
        if (kind == U'Q') {
            std::size_t p = m_pos + 2;
            while (p < m_in.size()) {
                if (m_in[p] == U'\\' && p + 1 < m_in.size() && m_in[p + 1] == U'E') {
                    return p + 2;
                }
                ++p;
            }
            return p;
        }
        if (kind == U'c') { // \c takes any character, "]" and ")" included
            return std::min(m_pos + 3, m_in.size());
        }
        if (inClass && peek(2) == U'{' &&
            (kind == U'x' || kind == U'o' || kind == U'N' || kind == U'p' || kind == U'P')) {
            const std::size_t close = m_in.find(U'}', m_pos + 3);
            return close == TextView::npos ? m_in.size() : close + 1;
        }
        return std::min(m_pos + 2, m_in.size());
    }

    void escape() { copy(escapeEnd(false) - m_pos); }

    void openGroup() {
        if (peek(1) == U'*') {
            verb();
            return;
        }
        if (peek(1) == U'?') {
            const char32_t kind = peek(2);
            if (kind == U'#') {
                copyThrough(U')');
                return;
            }
            if (kind == U'C') {
                callout();
                return;
            }
            if (settingGroup()) {
                return;
            }
        }
        copy(1);
        m_scopes.push_back(scope());
    }

    // (*VERB), (*VERB:NAME) and the start-of-pattern settings such as (*UTF) are copied whole;
    // the named assertions such as (*pla:...) and (*atomic:...) open a group.
    void verb() {
        std::size_t p = m_pos + 2;
        bool lowerCase = true;
        while (p < m_in.size() && ((m_in[p] >= U'a' && m_in[p] <= U'z') ||
                                   (m_in[p] >= U'A' && m_in[p] <= U'Z') || m_in[p] == U'_')) {
            lowerCase = lowerCase && !(m_in[p] >= U'A' && m_in[p] <= U'Z');
            ++p;
        }
        if (p > m_pos + 2 && lowerCase && p < m_in.size() && m_in[p] == U':') {
            copy(p + 1 - m_pos);
            m_scopes.push_back(scope());
            return;
        }
        copyThrough(U')');
    }

    // (?C), (?Cn) and (?C"text"): the text may hold any character, a doubled delimiter standing
    // for itself.
    void callout() {
        copy(3);
        const char32_t open = peek();
        const TextView openers = U"`'\"^%#${";
        if (openers.find(open) != TextView::npos) {
            const char32_t close = open == U'{' ? U'}' : open;
            copy(1);
            while (!atEnd()) {
                const char32_t c = peek();
                copy(1);
                if (c == close) {
                    if (peek() != close) {
                        break;
                    }
                    copy(1);
                }
            }
        }
        copyThrough(U')');
    }

    // (?letters) and (?letters:...). Returns false when the group at m_pos is not one.
    bool settingGroup() {
        std::size_t p = m_pos + 2;
        while (p < m_in.size() &&
               ((m_in[p] >= U'a' && m_in[p] <= U'z') || (m_in[p] >= U'A' && m_in[p] <= U'Z') ||
                m_in[p] == U'^' || m_in[p] == U'-')) {
            ++p;
        }
        if (p >= m_in.size() || (m_in[p] != U')' && m_in[p] != U':')) {
            return false;
        }
        Scope changed = scope();
        bool unset = false;
        Text letters;
        for (std::size_t i = m_pos + 2; i < p; ++i) {
            const char32_t c = m_in[i];
            if (c == U'^') {
                changed.extended = false;
            } else if (c == U'-') {
                unset = true;
            } else if (c == U'x') {
                changed.extended = !unset;
            } else if (c == U'r') {
                changed.russian = !unset;
                continue; // PCRE2 does not know r
            }
            letters.push_back(c);
        }
        // "(?)" and "(?-)" are valid PCRE2 and set nothing, so taking r out leaves a valid group.
        m_out += U"(?";
        m_out += letters;
        m_out.push_back(m_in[p]);
        m_pos = p + 1;
        if (m_in[p] == U')') {
            scope() = changed;
        } else {
            m_scopes.push_back(changed);
        }
        return true;
    }

    void characterClass() {
        copy(1);
        if (peek() == U'^') {
            copy(1);
        }
        if (peek() == U']') { // a "]" first in the class stands for itself
            copy(1);
        }
        while (!atEnd() && peek() != U']') {
            const ClassItem first = classItem();
            // A "-" followed by "]" is a plain hyphen; after a range, "-" starts no new range.
            if (peek() == U'-' && m_pos + 1 < m_in.size() && peek(1) != U']') {
                ++m_pos;
                const ClassItem last = classItem();
                if (scope().russian && first.literal && last.literal) {
                    m_out += russianExtra(*first.literal, *last.literal);
                    if (*first.literal == kLowerA && *last.literal == kUpperYa) {
                        // а-Я is out of order for PCRE2; А-я holds the same letters
                        m_out += U"А-я";
                        continue;
                    }
                }
                m_out.append(m_in.substr(first.start, m_pos - first.start));
            } else {
                m_out.append(m_in.substr(first.start, m_pos - first.start));
            }
        }
        copy(1);
    }

    // The letters that a Russian range lacks in Unicode order. They go before the range, where
    // they cannot join a following "-" into a range of their own.
    static Text russianExtra(char32_t first, char32_t last) {
        if (first == kLowerA && last == kLowerYa) {
            return U"ё";
        }
        if (first == kUpperA && last == kUpperYa) {
            return U"Ё";
        }
        if ((first == kLowerA && last == kUpperYa) || (first == kUpperA && last == kLowerYa)) {
            return U"Ёё";
        }
        return {};
    }

    ClassItem classItem() {
        ClassItem item{m_pos, std::nullopt};
        const char32_t c = peek();
        if (c == U'\\') {
            m_pos = escapeEnd(true);
        } else if (const auto posixEnd = c == U'[' ? posixClassEnd() : std::nullopt) {
            m_pos = *posixEnd;
        } else {
            item.literal = c;
            ++m_pos;
        }
        return item;
    }

    // When m_pos starts a POSIX class such as [:alpha:] (or [.x.], [=x=]), the position after
    // it. The scan stops at a "]" or at a "[" with the same terminator, and steps over "\]" and
    // "\\", as PCRE2's own does.
    std::optional<std::size_t> posixClassEnd() const {
        const char32_t terminator = peek(1);
        if (terminator != U':' && terminator != U'.' && terminator != U'=') {
            return std::nullopt;
        }
        for (std::size_t p = m_pos + 2; p + 1 < m_in.size(); ++p) {
            const char32_t c = m_in[p];
            const char32_t next = m_in[p + 1];
            if (c == U'\\' && (next == U']' || next == U'\\')) {
                ++p;
            } else if ((c == U'[' && next == terminator) || c == U']') {
                return std::nullopt;
            } else if (c == terminator && next == U']') {
                return p + 2;
            }
        }
        return std::nullopt;
    }

    TextView m_in;
    std::size_t m_pos = 0;
    Text m_out;
    std::vector<Scope> m_scopes{Scope{}};
};

} // namespace

struct RegexEngine::Impl {
    Text expression;
    std::optional<Text> translated;
    bool compileTried = false;
    std::optional<RegexError> compileError;
    std::unique_ptr<pcre2_code, CodeFree> code;
    std::unique_ptr<pcre2_match_context, MatchContextFree> matchContext;
    std::unique_ptr<pcre2_match_data, MatchDataFree> matchData;
    std::unique_ptr<pcre2_jit_stack, JitStackFree> jitStack;
    std::uint32_t groupCount = 0;
    std::vector<PCRE2_UCHAR> units;

    const Text& translation() {
        if (!translated) {
            translated = Translator(expression).run();
        }
        return *translated;
    }

    void fail(int errorCode) { compileError.emplace(errorCode, errorText(errorCode)); }

    void compile() {
        compileTried = true;
        if (expression.empty()) {
            compileError.emplace(RegexError::kNoExpression, U"no expression");
            return;
        }
        toCodeUnits(translation(), units);
        const std::unique_ptr<pcre2_compile_context, CompileContextFree> compileContext(
            pcre2_compile_context_create(nullptr));
        if (!compileContext) {
            fail(PCRE2_ERROR_NOMEMORY);
            return;
        }
        pcre2_set_newline(compileContext.get(), PCRE2_NEWLINE_ANYCRLF);
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        code.reset(pcre2_compile(units.data(), units.size() - 1, kCompileOptions, &errorCode,
                                 &errorOffset, compileContext.get()));
        if (!code) {
            fail(errorCode);
            return;
        }
        pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groupCount);
        matchData.reset(pcre2_match_data_create_from_pattern(code.get(), nullptr));
        matchContext.reset(pcre2_match_context_create(nullptr));
        if (!matchData || !matchContext) {
            fail(PCRE2_ERROR_NOMEMORY);
            return;
        }
        pcre2_set_match_limit(matchContext.get(), kMatchLimit);
        pcre2_set_depth_limit(matchContext.get(), kDepthLimit);
        pcre2_set_heap_limit(matchContext.get(), kHeapLimitKiB);
        // Without JIT (not built in, or the compile failed) pcre2_match interprets the pattern.
        if (pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE) == 0) {
            jitStack.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
            if (jitStack) {
                pcre2_jit_stack_assign(matchContext.get(), nullptr, jitStack.get());
            }
        }
    }
};

RegexEngine::RegexEngine() : m_impl(std::make_unique<Impl>()) {}
RegexEngine::~RegexEngine() = default;

void RegexEngine::setExpression(const Text& expression) {
    auto fresh = std::make_unique<Impl>();
    fresh->expression = expression;
    m_impl = std::move(fresh);
}

std::optional<RegexMatch> RegexEngine::search(const Text& subject, std::size_t start) {
    Impl& impl = *m_impl;
    if (!impl.compileTried) {
        impl.compile();
    }
    if (impl.compileError) {
        throw *impl.compileError;
    }
    toCodeUnits(subject, impl.units);
    return searchAgain(start);
}

std::optional<RegexMatch> RegexEngine::searchAgain(std::size_t start) {
    Impl& impl = *m_impl;
    if (impl.compileError) {
        throw *impl.compileError;
    }
    const std::size_t size = impl.units.empty() ? 0 : impl.units.size() - 1;
    if (!impl.code || start > size) {
        return std::nullopt;
    }
    const int result = pcre2_match(impl.code.get(), impl.units.data(), size, start, 0,
                                   impl.matchData.get(), impl.matchContext.get());
    if (result == PCRE2_ERROR_NOMATCH) {
        return std::nullopt;
    }
    if (result < 0) {
        throw RegexError(result, errorText(result));
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(impl.matchData.get());
    RegexMatch match;
    match.groups.resize(std::size_t{impl.groupCount} + 1);
    for (std::size_t i = 0; i < match.groups.size(); ++i) {
        const PCRE2_SIZE from = ovector[2 * i];
        const PCRE2_SIZE to = ovector[2 * i + 1];
        if (from == PCRE2_UNSET) {
            continue;
        }
        RegexGroup& group = match.groups[i];
        group.matched = true;
        group.position = from;
        group.length = to > from ? to - from : 0; // \K in a lookahead can put the end first
    }
    return match;
}

const Text& RegexEngine::translatedExpression() {
    return m_impl->translation();
}

} // namespace vantor
