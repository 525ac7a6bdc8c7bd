#include "regex/RegexEngine.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

std::string u8(const Text& text) {
    return toUtf8Lossless(text);
}

constexpr char32_t kRawE9 = 0xDCE9; // the byte 0xE9 of a name that is not UTF-8
constexpr char32_t kRawFF = 0xDCFF;

// A match position in a table; npos as position means "no match".
constexpr std::size_t kNone = Text::npos;

struct MatchCase {
    Text expression;
    Text subject;
    std::size_t position;
    std::size_t length;
};

void expectWholeMatches(const std::vector<MatchCase>& cases) {
    for (const MatchCase& c : cases) {
        SCOPED_TRACE("expression '" + u8(c.expression) + "' on '" + u8(c.subject) + "'");
        RegexEngine engine;
        engine.setExpression(c.expression);
        const auto match = engine.search(c.subject, 0);
        if (c.position == kNone) {
            EXPECT_FALSE(match.has_value()) << "matched at " << match->whole().position;
            continue;
        }
        ASSERT_TRUE(match.has_value());
        EXPECT_TRUE(match->whole().matched);
        EXPECT_EQ(match->whole().position, c.position);
        EXPECT_EQ(match->whole().length, c.length);
    }
}

RegexError errorOf(const Text& expression, const Text& subject) {
    RegexEngine engine;
    engine.setExpression(expression);
    try {
        engine.search(subject, 0);
    } catch (const RegexError& error) {
        return error;
    }
    ADD_FAILURE() << "no error for '" << u8(expression) << "'";
    return RegexError(0, {});
}

TEST(RegexEngine, DefaultSettings) {
    expectWholeMatches({
        {U"a", U"AaA", 1, 1}, // case-sensitive
        {U"A", U"a", kNone, 0},
        {U"(?i)a", U"A", 0, 1},
        {U"a.b", U"a\nb", 0, 3}, // "." matches a line break
        {U"(?-s)a.b", U"a\nb", kNone, 0},
        {U"^b", U"a\nb", kNone, 0}, // "^" and "$" only at the ends of the whole text
        {U"a$", U"a\nb", kNone, 0},
        {U"a$", U"ba", 1, 1},
        {U"a$", U"a\n", kNone, 0}, // not before a final line break either
        {U"(?m)^b$", U"a\r\nb\r\n", 3, 1},
        {U"a+", U"aaa", 0, 3},  // greedy
        {U"a b", U"a b", 0, 3}, // free-spacing off
        {U"(?x)a b", U"ab", 0, 2},
        {U"\\w+", U"ёжик!", 0, 4}, // \w knows Russian letters
    });
}

TEST(RegexEngine, SyntaxTheScriptsUse) {
    expectWholeMatches({
        {U"\\e", U"x\x1B", 1, 1},
        {U"\\x41\\x7a", U"zAz", 1, 2},
        {U"\\t\\n\\r\\f", U"-\t\n\r\f", 1, 4},
        {U"\\d+\\D", U"a12b", 1, 3},
        {U"\\s\\S", U"a b", 1, 2},
        {U"\\W", U"ab_c-", 4, 1},
        {U"[^a-c]+", U"abxyc", 2, 2},
        {U"cat|dog", U"hotdog", 3, 3},
        {U"a(?#not [ a class)b", U"ab", 0, 2},
        {U"(?x)a # not [ a class\nb", U"ab", 0, 2},
        {U"a{2}", U"aaa", 0, 2},
        {U"a{2,}", U"aaaa", 0, 4},
        {U"a{1,3}", U"aaaa", 0, 3},
        {U"a*?b", U"aab", 0, 3},
        {U"a+?", U"aaa", 0, 1},
        {U"a??a", U"aa", 0, 1},
        {U"a{2,}?", U"aaaa", 0, 2},
        {U"a{1,3}?", U"aaa", 0, 1},
        {U"<.*?>", U"<a><b>", 0, 3},
    });
}

TEST(RegexEngine, RussianRangesHoldYo) {
    expectWholeMatches({
        {U"^[а-я]+$", U"ёжик", 0, 4},
        {U"[а-я]", U"Ё", kNone, 0},
        {U"^[А-Я]+$", U"ЁЖ", 0, 2},
        {U"[А-Я]", U"ё", kNone, 0},
        {U"^[а-Я]+$", U"ЁёЖжАя", 0, 6},
        {U"^[А-я]+$", U"ЁёЖжАя", 0, 6},
        {U"[а-Я]", U"z", kNone, 0},
        {U"[^а-я]", U"ёa", 1, 1},
        {U"[а-я-z]", U"-", 0, 1}, // the hyphen after a range is still a hyphen
        {U"[а-я-z]", U"y", kNone, 0},
        {U"[\\]а-я]+", U"]ё", 0, 2},
        {U"[]а-я]+", U"]ё", 0, 2},
        {U"[\\c]а-я]+", U"\x1Dё", 0, 2},
        {U"[[:digit:]а-я]+", U"1ё", 0, 2},
        {U"(?i)^[а-я]+$", U"ЁЖ", 0, 2},
        {U"(?-r)[а-я]", U"ё", kNone, 0},
        {U"(?-r)[а-я]", U"ж", 0, 1},
        {U"(?-r)(?r)[а-я]", U"ё", 0, 1},
        {U"(?-r:[а-я])[а-я]", U"ёё", kNone, 0}, // off inside the group only
        {U"(?-r:[а-я])[а-я]", U"жё", 0, 2},
        {U"((?-r)[а-я])[а-я]", U"жё", 0, 2}, // off to the end of the enclosing group
        {U"((?-r)[а-я])[а-я]", U"ёж", kNone, 0},
        {U"(?i-r)[а-я]", U"Ё", kNone, 0}, // r taken out, i kept
        {U"(?x)(?^)#[а-я]", U"#ё", 0, 2}, // "#" starts no comment once x is off
        {U"(?ir)[а-я]", U"Ё", 0, 1},
        {U"[\\x{430}-\\x{44F}]", U"ё", kNone, 0}, // escaped ends are taken as written
    });
}

TEST(RegexEngine, TranslationLeavesOtherSyntaxAlone) {
    // None of these holds a class range that Russian ranges would widen.
    const Text unchanged[] = {
        U"\\[а-я]",           U"\\Qа-я[\\E",    U"(?#[а-я])",
        U"[[:alpha:]][\\d-]", U"(?x)#[а-я]\nx", U"(*MARK:[)x",
        U"(?C'[а-я]')x",      U"(*NO_JIT)a",    U"[а-е]",
    };
    for (const Text& expression : unchanged) {
        RegexEngine engine;
        engine.setExpression(expression);
        EXPECT_EQ(u8(engine.translatedExpression()), u8(expression));
    }
    RegexEngine engine;
    engine.setExpression(U"(?r)(?-r)(?ir:x)(?^r)[а-я]");
    EXPECT_EQ(u8(engine.translatedExpression()), u8(U"(?)(?-)(?i:x)(?^)[ёа-я]"));
}

TEST(RegexEngine, ReportsGroupsIncludingUnmatchedOnes) {
    RegexEngine engine;
    engine.setExpression(U"(a)(b)?(c)|(d)");
    const auto match = engine.search(U"xac", 0);
    ASSERT_TRUE(match.has_value());
    ASSERT_EQ(match->groups.size(), 5u);
    const RegexGroup& g0 = match->groups[0];
    EXPECT_TRUE(g0.matched);
    EXPECT_EQ(g0.position, 1u);
    EXPECT_EQ(g0.length, 2u);
    EXPECT_TRUE(match->groups[1].matched);
    EXPECT_EQ(match->groups[1].position, 1u);
    EXPECT_EQ(match->groups[1].length, 1u);
    EXPECT_FALSE(match->groups[2].matched); // in the middle
    EXPECT_TRUE(match->groups[3].matched);
    EXPECT_EQ(match->groups[3].position, 2u);
    EXPECT_EQ(match->groups[3].length, 1u);
    EXPECT_FALSE(match->groups[4].matched); // after the last one that took part

    const auto other = engine.search(U"d", 0);
    ASSERT_TRUE(other.has_value());
    EXPECT_FALSE(other->groups[1].matched);
    EXPECT_FALSE(other->groups[3].matched);
    EXPECT_TRUE(other->groups[4].matched);
    EXPECT_EQ(other->groups[4].position, 0u);
}

TEST(RegexEngine, EmptyGroupsAndMatchesAreMatched) {
    RegexEngine engine;
    engine.setExpression(U"x*(y?)");
    const auto match = engine.search(U"ab", 1);
    ASSERT_TRUE(match.has_value());
    EXPECT_TRUE(match->whole().matched);
    EXPECT_EQ(match->whole().position, 1u);
    EXPECT_EQ(match->whole().length, 0u);
    EXPECT_TRUE(match->groups[1].matched);
    EXPECT_EQ(match->groups[1].length, 0u);
    // An empty match at the very end is still a match.
    const auto atEnd = engine.search(U"ab", 2);
    ASSERT_TRUE(atEnd.has_value());
    EXPECT_EQ(atEnd->whole().position, 2u);
}

TEST(RegexEngine, SearchesFromAPosition) {
    RegexEngine engine;
    engine.setExpression(U"\\d+");
    const Text subject = U"a1b22c333";
    std::vector<std::pair<std::size_t, std::size_t>> found;
    std::size_t from = 0;
    while (const auto match = engine.search(subject, from)) {
        found.emplace_back(match->whole().position, match->whole().length);
        from = match->whole().position + match->whole().length;
    }
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{1, 1}, {3, 2}, {6, 3}};
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(engine.search(subject, 100).has_value()); // past the end

    // The text before the start position is still the text: "^" is its start, and lookbehinds
    // see the characters before.
    engine.setExpression(U"^a");
    EXPECT_FALSE(engine.search(U"aa", 1).has_value());
    engine.setExpression(U"(?<=a)b");
    const auto behind = engine.search(U"ab", 1);
    ASSERT_TRUE(behind.has_value());
    EXPECT_EQ(behind->whole().position, 1u);
}

TEST(RegexEngine, RawByteCharactersInTheSubject) {
    const Text subject = Text{U'a', kRawE9, U'b', kRawFF};
    expectWholeMatches({
        {U"b", subject, 2, 1},
        {U"a.b", subject, 0, 3},
        {U"[^x]b", subject, 1, 2},
        {U"b.$", subject, 2, 2},
        {U"\\w+", subject, 0, 1},
        {Text{kRawE9}, subject, 1, 1}, // a raw byte in the expression matches itself
        {Text{U'[', kRawE9, U'-', kRawFF, U']', U'b'}, subject, 1, 2},
        {Text{kRawFF}, Text{U'a', kRawE9}, kNone, 0},
        {Text{kRawE9}, Text{char32_t{0xE9}}, kNone, 0}, // not the letter é
    });
    // A character outside the raw-byte range that is not valid Unicode either stops a match
    // without making it an error.
    expectWholeMatches({{U"a.b", Text{U'a', char32_t{0xD800}, U'b'}, kNone, 0},
                        {U"b", Text{U'a', char32_t{0xD800}, U'b'}, 2, 1}});
}

TEST(RegexEngine, CompileErrorsCarryPcre2sCodeAndText) {
    struct ErrorCase {
        Text expression;
        int code;
        Text message;
    };
    const ErrorCase cases[] = {
        {U"(ab", PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS, U"missing closing parenthesis"},
        {U"[a-", PCRE2_ERROR_MISSING_SQUARE_BRACKET, U"missing terminating ] for character class"},
        {U"(?-r)[а-Я]", PCRE2_ERROR_CLASS_RANGE_ORDER, U"range out of order in character class"},
        {U"(?rq)", PCRE2_ERROR_INVALID_AFTER_PARENS_QUERY,
         U"unrecognized character after (? or (?-"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(u8(c.expression));
        RegexEngine engine;
        engine.setExpression(c.expression);
        for (int attempt = 0; attempt < 2; ++attempt) { // every search reports it
            try {
                engine.search(U"abc", 0);
                ADD_FAILURE() << "no error";
            } catch (const RegexError& error) {
                EXPECT_EQ(error.code(), c.code);
                EXPECT_EQ(u8(error.message()), u8(c.message));
            }
        }
    }
}

TEST(RegexEngine, EmptyExpressionFailsAtTheFirstSearch) {
    const RegexError error = errorOf(U"", U"abc");
    EXPECT_EQ(error.code(), RegexError::kNoExpression);
    EXPECT_EQ(u8(error.message()), "no expression");

    RegexEngine engine;
    engine.setExpression(U"");
    EXPECT_THROW(engine.search(U"", 0), RegexError);

    // A new expression replaces a failed one.
    engine.setExpression(U"b");
    const auto match = engine.search(U"abc", 0);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->whole().position, 1u);
}

TEST(RegexEngine, CatastrophicBacktrackingEndsWithALimitError) {
    const Text noEnd = Text(250, U'a') + U"!";
    const Text noB = Text(253, U'a') + U"cb";
    const Text interpreted = U"(*NO_JIT)";
    const std::pair<Text, Text> cases[] = {
        {U"(a+)+$", noEnd},
        {U"(a|aa)+b", noB},
        {interpreted + U"(a+)+$", noEnd},
        {interpreted + U"(a|aa)+b", noB},
    };
    for (const auto& [expression, subject] : cases) {
        SCOPED_TRACE(u8(expression));
        const RegexError error = errorOf(expression, subject);
        EXPECT_TRUE(
            error.code() == PCRE2_ERROR_MATCHLIMIT || error.code() == PCRE2_ERROR_HEAPLIMIT ||
            error.code() == PCRE2_ERROR_DEPTHLIMIT || error.code() == PCRE2_ERROR_JIT_STACKLIMIT)
            << error.code();
        EXPECT_FALSE(error.message().empty());
    }
}

TEST(RegexEngine, LimitsLeaveRoomForOrdinaryWorkOnLongNames) {
    Text name;
    for (char32_t i = 0; i < 250; ++i) {
        name.push_back(U'a' + i % 26);
    }
    name += U"12.mp3";
    expectWholeMatches({
        {U"^(.*?)(\\d*)\\.(\\w+)$", name, 0, 256},
        {U"(*NO_JIT)^(.*?)(\\d*)\\.(\\w+)$", name, 0, 256},
        {U"(*NO_JIT)^(?:(\\w)|-)*$", name.substr(0, 250), 0, 250},
        {U"(\\w+)\\s(\\w+)", name, kNone, 0},
    });
}

} // namespace
} // namespace vantor
