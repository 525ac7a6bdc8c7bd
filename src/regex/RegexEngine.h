#pragma once
// A Perl-style regular-expression engine over PCRE2 (32-bit code units, one per character).
//
// Defaults: case-sensitive, "." also matches line breaks, greedy repetition, "^" and "$" only at
// the start and end of the whole text ("$" does not match before a final line break), free-spacing
// off, Russian ranges on. "\d \w \s" and the POSIX classes follow Unicode, so "\w" also matches
// Russian letters; (?m) treats CR, LF and CRLF as line ends.
//
// Russian ranges: with them on, a class range а-я also holds ё, А-Я also Ё, and а-Я (or А-я)
// both cases with ё and Ё. Only ranges written as plain letters are widened; a range
// written with escapes (\x{430}-\x{44F}) is taken exactly as written.
//
// Inline settings: the group (?imsxr-imsxr) switches settings from that point to the end of the
// enclosing group, and (?imsxr-imsxr:...) inside its own group only; r is the Russian-range switch
// and the other letters are PCRE2's. (?^) unsets PCRE2's letters and leaves r as it is.
//
// Subjects may hold raw-byte characters (U+DC80..U+DCFF). They match only themselves, are matched
// by "." and negated classes, and never make a match fail. (PCRE2 is given them as the private-use
// characters U+10FE80..U+10FEFF, so a subject holding one of those is not told apart from the
// raw byte it stands in for.)
//
// A match that backtracks too long ends with an error (match limit, heap limit, depth limit, JIT
// stack limit), never hangs.

#include "platform/Text.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vantor {

// An error of the engine: the expression does not compile, or a match failed. `what()` is
// empty; `message()` is the engine's own error text.
class RegexError : public std::exception {
public:
    // The code of the error for an empty expression; every other code is PCRE2's (positive for a
    // compile error, negative for a match error).
    static constexpr int kNoExpression = 1000;

    RegexError(int code, Text message) : m_code(code), m_message(std::move(message)) {}
    int code() const { return m_code; }
    const Text& message() const { return m_message; }
    const char* what() const noexcept override { return "regular expression error"; }

private:
    int m_code;
    Text m_message;
};

struct RegexGroup {
    std::size_t position = 0; // 0-based
    std::size_t length = 0;
    bool matched = false;
};

// One match: group 0 is the whole match, then groups 1, 2, ... as the expression has them.
struct RegexMatch {
    std::vector<RegexGroup> groups;
    const RegexGroup& whole() const { return groups.front(); }
};

class RegexEngine {
public:
    RegexEngine();
    ~RegexEngine();
    RegexEngine(const RegexEngine&) = delete;
    RegexEngine& operator=(const RegexEngine&) = delete;

    // Sets the expression; it is compiled by the first search. An empty expression is an error
    // ("no expression", code RegexError::kNoExpression) at that search.
    void setExpression(const Text& expression);

    // Searches `subject` from the 0-based position `start`; what lies before `start` is still
    // seen by lookbehinds and "\b". Returns the match, or nullopt when there is none or `start`
    // lies past the end of the subject. Throws RegexError when the expression does not compile
    // (at every search, not only the first) or matching fails (match limit, heap limit, any other
    // PCRE2 error). An empty match is returned like any other; stepping past it is the caller's.
    std::optional<RegexMatch> search(const Text& subject, std::size_t start);
    // The same search again in the subject of the last search(), from another start, without
    // handing the subject over again (a replacement of every match searches a long name as
    // often as it matches); nullopt before any search().
    std::optional<RegexMatch> searchAgain(std::size_t start);

    // The expression as handed to PCRE2 after translation, raw-byte characters still shown as
    // themselves (for tests and error reports).
    const Text& translatedExpression();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vantor
