#include "collect/Collation.h"

#include "fixtures/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vantor {
namespace {

int sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

Text raw(const char* bytes) {
    return fromUtf8Lossless(bytes);
}

// The names used to check that keys and comparisons agree: case pairs, accents, Cyrillic,
// punctuation, prefixes, digits and names that are not UTF-8.
std::vector<Text> mixedNames() {
    return {U"a",        U"A",         U"ab",        U"a b",     U"a_b",     U"Ab",
            U"b",        U"B.txt",     U"b.TXT",     U"e",       U"é",       U"É",
            U"f",        U"2004",      U"10",        U"9",       U"_x",      U"|x",
            U"яблоко",   U"Яблоко",    U"арбуз",     U"ёж",      U"Ель",     U"",
            raw("\xff"), raw("a\xfe"), raw("a\xff"), U"a\uFFFD", raw("\xc3")};
}

TEST(CollationTest, IgnoresLetterCaseButNotAccentsOrLetters) {
    const Collation c("en_US");
    struct Case {
        const char32_t* a;
        const char32_t* b;
        int expected;
    };
    const Case cases[] = {
        {U"apple", U"Banana", -1},
        {U"Banana", U"apple", 1},
        {U"ZEBRA.jpg", U"yak.jpg", 1},
        {U"e", U"é", -1},
        {U"é", U"f", -1},
        {U"арбуз", U"Яблоко", -1},
        {U"Арбуз", U"яблоко", -1},
        {U"photo1", U"Photo2", -1},
        // Blanks and punctuation count and come before digits, digits before letters.
        {U"a", U"a b", -1},
        {U"a b", U"ab", -1},
        {U"_z", U"0", -1},
        {U"9", U"a", -1},
        {U"10", U"9", -1},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(sign(c.compare(t.a, t.b)), t.expected)
            << std::string(toUtf8Lossless(t.a)) << " vs " << toUtf8Lossless(t.b);
    }
}

TEST(CollationTest, NamesEqualButForCaseOrRawBytesStillHaveAFixedOrder) {
    const Collation c("en_US");
    EXPECT_EQ(c.compare(U"readme.txt", U"readme.txt"), 0);
    // Equal without regard to case: broken by the code points, upper case first.
    EXPECT_LT(c.compare(U"README.txt", U"readme.txt"), 0);
    EXPECT_GT(c.compare(U"readme.txt", U"README.txt"), 0);
    // Both raw bytes look like U+FFFD to the collator; the code points keep them apart.
    EXPECT_LT(c.compare(raw("a\xfe"), raw("a\xff")), 0);
    EXPECT_NE(c.compare(raw("a\xff"), U"a\uFFFD"), 0);
    EXPECT_EQ(sign(c.compare(raw("a\xff"), U"a\uFFFD")),
              -sign(c.compare(U"a\uFFFD", raw("a\xff"))));
}

TEST(CollationTest, SortKeysOrderExactlyAsTheComparison) {
    for (const char* locale : {"en_US", "ru_RU", ""}) {
        const Collation c(locale);
        const auto names = mixedNames();
        for (const Text& a : names) {
            for (const Text& b : names) {
                const int byKey = sign(c.sortKey(a).compare(c.sortKey(b)));
                ASSERT_EQ(byKey, sign(c.compare(a, b)))
                    << locale << ": " << toUtf8Lossless(a) << " vs " << toUtf8Lossless(b);
            }
        }
    }
}

TEST(CollationTest, SortOrdersCaseInsensitivelyAndDeterministically) {
    const Collation c("en_US");
    std::vector<Text> names = {U"b.txt", U"C.txt",  U"a.txt",  U"B.txt", raw("\xff.txt"),
                               U"A.TXT", U"_a.txt", U"10.txt", U"9.txt"};
    std::vector<Text> reversed(names.rbegin(), names.rend());
    c.sort(names);
    c.sort(reversed);
    const std::vector<Text> expected = {U"_a.txt", U"10.txt", U"9.txt", U"A.TXT",       U"a.txt",
                                        U"B.txt",  U"b.txt",  U"C.txt", raw("\xff.txt")};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(reversed, expected);
}

TEST(CollationTest, TheLocaleDecidesWhichScriptComesFirst) {
    const std::vector<Text> names = {U"яма", U"Арбуз", U"zoo", U"Борщ", U"apple", U"вода"};
    std::vector<Text> russian = names;
    Collation("ru_RU").sort(russian);
    EXPECT_EQ(russian, (std::vector<Text>{U"Арбуз", U"Борщ", U"вода", U"яма", U"apple", U"zoo"}));
    std::vector<Text> english = names;
    Collation("en_US").sort(english);
    EXPECT_EQ(english, (std::vector<Text>{U"apple", U"zoo", U"Арбуз", U"Борщ", U"вода", U"яма"}));
}

TEST(CollationLocaleTest, TakesTheFirstSetVariableWithoutEncodingOrModifier) {
    test::ScopedEnvironment env;
    struct Case {
        const char* lcAll;
        const char* lcCollate;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "ru_RU"},
        {"", "de_DE.UTF-8@euro", "en_US.UTF-8", "de_DE"},
        {nullptr, nullptr, "uk_UA.UTF-8", "uk_UA"},
        {"C", "de_DE", nullptr, ""},
        {nullptr, nullptr, "POSIX", ""},
        {nullptr, nullptr, nullptr, ""},
        {"C.UTF-8", nullptr, nullptr, ""},
    };
    for (const Case& t : cases) {
        env.set("LC_ALL", t.lcAll);
        env.set("LC_COLLATE", t.lcCollate);
        env.set("LANG", t.lang);
        EXPECT_EQ(CollationLocaleFromEnvironment(), t.expected)
            << (t.lcAll ? t.lcAll : "-") << " " << (t.lcCollate ? t.lcCollate : "-") << " "
            << (t.lang ? t.lang : "-");
    }
}

} // namespace
} // namespace vantor
