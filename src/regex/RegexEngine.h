#pragma once
// A Perl-style regular-expression engine over PCRE2 (32-bit code units, one per character).
//
// Defaults: case-sensitive, "." also matches line breaks, greedy repetition, "^" and "$" only at
// the start and end of the whole text, free-spacing off, Russian ranges on. With Russian ranges
// on, a class range а-я also holds ё, А-Я also Ё, and а-Я (or А-я) both cases with ё and Ё. An
// expression may switch settings for itself with the inline group (?imsxr-imsxr), where r is the
// Russian-range switch. Subjects may hold raw-byte characters (U+DC80..U+DCFF), which match only
// themselves and never make a match fail.
//
// A match that backtracks too long ends with an error (match limit, heap limit), never hangs.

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
    // ("no expression") at that search.
    void setExpression(const Text& expression);

    // Searches `subject` from the 0-based position `start`. Returns the match, or nullopt when
    // there is none. Throws RegexError when the expression does not compile or matching fails
    // (match limit, heap limit, any other PCRE2 error).
    std::optional<RegexMatch> search(const Text& subject, std::size_t start);

    // The expression as handed to PCRE2 after translation (for tests and error reports).
    const Text& translatedExpression();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vantor
