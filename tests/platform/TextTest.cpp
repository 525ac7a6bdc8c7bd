#include "platform/Text.h"
#include "platform/CaseMapping.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(LosslessNames, EveryByteStringSurvivesTheRoundTrip) {
    const std::vector<std::string> names = {
        "plain.txt",
        "\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xBE.jpg", // ново.jpg in UTF-8
        "\xE9t\xE9.mp3",                        // Latin-1 bytes: not UTF-8
        "\xC0\xAF",                             // overlong "/"
        "\xED\xA0\x80",                         // encoded surrogate
        "\xED\xB2\x80",                         // the UTF-8 form of U+DC80 itself
        "\xF4\x90\x80\x80",                     // above U+10FFFF
        "\xE2\x82",                             // truncated sequence
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): split so "b" ends the hex escape
        "a\xFF"
        "b\xFE",
    };
    for (const auto& name : names) {
        const Text text = fromUtf8Lossless(name);
        EXPECT_EQ(toUtf8Lossless(text), name) << name;
    }
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(toUtf8Lossless(fromUtf8Lossless(all)), all);
}

TEST(LosslessNames, InvalidBytesBecomeRawByteCharacters) {
    const Text text = fromUtf8Lossless("\xE9t\xD0\xBD");
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0], char32_t{0xDCE9});
    EXPECT_EQ(text[1], U't');
    EXPECT_EQ(text[2], U'н');
    EXPECT_TRUE(isRawByte(text[0]));
}

TEST(LosslessNames, SurrogatesThatStandForNoByteEncodeAsReplacement) {
    EXPECT_EQ(toUtf8Lossless(Text{char32_t{0xD800}}), "\xEF\xBF\xBD");
    EXPECT_EQ(toUtf8Lossless(Text{char32_t{0x110000}}), "\xEF\xBF\xBD");
}

TEST(Cp1251, MapsTheCodePageBothWays) {
    struct Case {
        unsigned char byte;
        char32_t unicode;
    };
    const Case cases[] = {{0x41, U'A'}, {0xC0, U'А'},   {0xFF, U'я'},   {0xA8, U'Ё'},
                          {0xB8, U'ё'}, {0x80, U'Ђ'},   {0x88, U'€'},   {0xB9, U'№'},
                          {0x96, U'–'}, {0xA0, 0x00A0}, {0x98, 0x0098}, {0xAA, U'Є'}};
    for (const auto& c : cases) {
        EXPECT_EQ(cp1251ToUnicode(c.byte), c.unicode) << int(c.byte);
        ASSERT_TRUE(unicodeToCp1251(c.unicode).has_value()) << int(c.byte);
        EXPECT_EQ(*unicodeToCp1251(c.unicode), c.byte);
    }
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(unicodeToCp1251(cp1251ToUnicode(byte)), byte) << b;
    }
    EXPECT_EQ(toCp1251(U"ĀБ"), std::string("?\xC1"));
    EXPECT_EQ(unicodeToCp1251(char32_t{0xDCE9}), 0xE9); // a raw byte is its byte
}

TEST(TextFiles, Utf8WhenValidElseWindows1251) {
    EXPECT_EQ(decodeTextFile("\xEF\xBB\xBF\xD0\x9F\xD1\x80"), U"Пр");
    EXPECT_EQ(decodeTextFile("\xCF\xF0\xE8"), U"При");
    EXPECT_EQ(encodeTextFile(U"Пр"), "\xD0\x9F\xD1\x80");
}

TEST(Integers, ParseAsTheWindowsToolsDo) {
    struct Case {
        const char32_t* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {U"12", 12},
        {U"-5", -5},
        {U"+7", 7},
        {U"  3", 3},
        {U"0x1F", 31},
        {U"$ff", 255},
        {U"$FFFFFFFF", -1},
        {U"12abc", std::nullopt},
        {U"", std::nullopt},
        {U"-", std::nullopt},
        {U"3 ", std::nullopt},
        {U"2147483647", 2147483647},
        {U"-2147483648", INT32_MIN},
        {U"2147483648", std::nullopt},
        {U"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseInt32(c.text), c.value) << toUtf8Lossless(c.text);
    }
}

TEST(CaseMapping, AgreesWithTheCyrillicLetterPairsAndKeepsRawBytes) {
    EXPECT_EQ(toUpper(U"abc ёжик Ґ"), U"ABC ЁЖИК Ґ");
    EXPECT_EQ(toLower(U"ABC ЁЖИК Ґ"), U"abc ёжик ґ");
    const Text raw{char32_t{0xDCE9}, U'a'};
    EXPECT_EQ(toUpper(raw), (Text{char32_t{0xDCE9}, U'A'}));
    EXPECT_EQ(asciiLower(U"ÀBC Ж"), U"Àbc Ж"); // ASCII only
}

TEST(TextHelpers, TrimAndReplaceAll) {
    EXPECT_EQ(trim(U"\t a b \r\n"), U"a b");
    EXPECT_EQ(replaceAll(U"abab", U"ab", U"b"), U"bb");
    EXPECT_EQ(replaceAll(U"aaa", U"", U"x"), U"aaa");
}

} // namespace
} // namespace vantor
