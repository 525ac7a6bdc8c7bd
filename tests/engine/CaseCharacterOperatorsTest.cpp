#include "ScriptFixture.h"
#include "fixtures/MemoryFolder.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::ScriptFixture;

using test::expectEach;

TEST(CaseOperators, LowerUpperAndCyrillic) {
    expectEach({
        {U"RegDown    [Name]: ", U"ЁЛКА Ёж.TXT", U"ёлка ёж.TXT"},
        {U"RegUp      [Name]: ", U"ёлка ёж.txt", U"ЁЛКА ЁЖ.txt"},
        {U"RegUp      [All ]: ", U"photo.jpg", U"PHOTO.JPG"},
    });
}

TEST(CaseOperators, Capitalize) {
    expectEach({
        {U"Capitalize [Name]: |0", U"hello world.txt", U"Hello world.txt"},
        {U"Capitalize [Name]: |1", U"hello world.txt", U"Hello World.txt"},
        {U"Capitalize [Name]: |0", U"o'neil.txt", U"O'neil.txt"},
        {U"Capitalize [Name]: |1", U"o'neil.txt", U"O'neil.txt"},
        {U"Capitalize [Name]: |0", U"_abc.txt", U"_Abc.txt"},
        {U"Capitalize [Name]: |1", U"a-b c_d.txt", U"A-B C_D.txt"},
        {U"Capitalize [Name]: |1", U"HELLO [WORLD].txt", U"Hello [World].txt"},
        {U"Capitalize [Name]: |0", U"12 ^abc.txt",
         U"12 ^abc.txt"}, // "^" counts as the first letter
        {U"Capitalize [Name]: |1", U"привет мир.txt", U"Привет Мир.txt"},
        {U"Capitalize [Name]: |", U"ab cd.txt", U"Ab Cd.txt"}, // anything but "0": every word
        {U"Capitalize [All ]: |1", U"photo.jpg", U"Photo.Jpg"},
    });
}

TEST(CaseOperators, CasePattern) {
    expectEach({
        {U"RegShablon [Name]: CsC", U"abcd.x", U"AbCd.x"},
        {U"RegShablon [Name]: CsC", U"ab.x", U"Ab.x"},
        {U"RegShablon [Name]: S", U"abcd.x", U"abcd.x"},
        {U"RegShablon [Name]: cxsC", U"ABcd.x", U"ABcD.x"},
        {U"RegShablon [Name]: ", U"Ab.x", U"Ab.x"},
    });
}

TEST(CharacterOperators, DecodeEscapes) {
    expectEach({
        {U"PrintQuote [Name]: ", U"File%20-%20%281%29.txt", U"File - (1).txt"},
        {U"PrintQuote [Name]: ", U"=20=21.txt", U" !.txt"},
        {U"PrintQuote [Name]: ", U"50%.txt", U"50%.txt"},
        {U"PrintQuote [Name]: ", U"a=.txt", U"a=.txt"},
        {U"PrintQuote [Name]: ", U"%zz%4.txt", U"%zz%4.txt"},
        {U"PrintQuote [Name]: ", U"\\'41b.txt", U"Ab.txt"},
        {U"PrintQuote [Name]: ", U"a\\'b.txt", U"a'b.txt"},     // the backslash is dropped
        {U"PrintQuote [Name]: ", U"%CF%F0%E8.txt", U"При.txt"}, // bytes read as Windows-1251
        // '=3D' gives "=", '=0D' and '=0A' a CR and LF that the clean-up turns into blanks.
        {U"PrintQuote [Name]: ", U"a=3D=0D=0Ab.txt", U"a=  b.txt"},
    });
    ScriptFixture h;
    // A soft line break "=" + CR + LF disappears; a raw line feed needs \n in the name itself.
    const Text name = Text(U"ab=\r\ncd.txt");
    EXPECT_EQ(h.run(U"PrintQuote [Name]: ", name), U"abcd.txt");
}

TEST(CharacterOperators, DecodeEscapesKeepsCharactersOutsideTheCodePage) {
    // "é" has no Windows-1251 byte: it passes through; "%41" still decodes.
    expectEach({{U"PrintQuote [Name]: ", U"é%41.txt", U"éA.txt"}});
}

TEST(CharacterOperators, CyrillicToLatinWithTheBuiltInTable) {
    expectEach({
        {U"Translite  [Name]: ", U"Картинка1.jpg", U"Kartinka1.jpg"},
        {U"Translite  [Name]: ", U"щука.jpg", U"shuka.jpg"},
        {U"Translite  [Name]: ", U"Жёлтый Ёж.jpg", U"ZHieltyiy Iezh.jpg"},
        {U"Translite  [Name]: ", U"объём.txt", U"ob''iem.txt"},
        {U"Translite  [Name]: ", U"latin 123.txt", U"latin 123.txt"},
        {U"Translite  [All ]: ", U"фото.жпг", U"foto.zhpg"},
        {U"Translite  [Name]: ", U"Ґ€.txt", U"Ґ€.txt"}, // not in the table: copied
    });
}

TEST(CharacterOperators, CyrillicToLatinReadsTheTableFileAtEveryUse) {
    ScriptFixture h;
    test::MemoryFolder data(h.fs, U"/home/user/.config/vantor/");
    h.env.dataFolder = data.path();
    data.write("translite.txt", "  аб  \r\nxy\r\nignored\r\n");
    EXPECT_EQ(h.run(U"Translite  [Name]: ", U"бак.txt"), U"yxк.txt");
    // Windows-1251 file: "ж " / "zh" (a two-character letter); the trailing blank of line 1 is
    // trimmed, so the lines differ in length and message 38 comes for the name and for the
    // extension.
    data.write("translite.txt", std::string("\xE6 \nzh\n"));
    EXPECT_EQ(h.run(U"Translite  [All ]: ", U"жук.txt"), U"жук.txt");
    ASSERT_EQ(h.prompter.messages().size(), 2u);
    EXPECT_EQ(h.prompter.messages()[0], U"Ошибка в таблице перекодировки! Длины строк не равны!");
    EXPECT_EQ(h.prompter.records[0].messageKind, MessageKind::Error);
    // One line only: the built-in table.
    data.write("translite.txt", "абв");
    EXPECT_EQ(h.run(U"Translite  [Name]: ", U"жук.txt"), U"zhuk.txt");
}

TEST(CharacterOperators, LatinToCyrillic) {
    expectEach({
        {U"Russian    [Name]: ", U"Shura.txt", U"Схура.txt"},
        {U"Russian    [Name]: ", U"shuba.txt", U"шуба.txt"},
        {U"Russian    [Name]: ", U"krasnyi dom.txt", U"красный дом.txt"},
        {U"Russian    [Name]: ", U"krasnyi.txt", U"красныи.txt"},
        {U"Russian    [Name]: ", U"etot fail.txt", U"Этот фаил.txt"},
        {U"Russian    [Name]: ", U"poet dom.txt", U"поэт дом.txt"},
        {U"Russian    [Name]: ", U"Poet.txt", U"Поет.txt"},
        {U"Russian    [Name]: ", U"Poet dom.txt", U"Поэт дом.txt"},
        {U"Russian    [Name]: ", U"SHCHuka 2.txt", U"ШЧука 2.txt"},
        {U"Russian    [Name]: ", U"jolka i jozh.txt", U"ёлка и ёж.txt"},
        {U"Russian    [Name]: ", U"x`y'.txt", U"ъыь.txt"},
        {U"Russian    [Name]: ", U"moya ulitza 7.txt", U"моя улица 7.txt"},
        {U"Russian    [Name]: ", U"12 #.txt", U"12 #.txt"},
    });
}

TEST(CharacterOperators, Utf8Repair) {
    expectEach({
        {U"UTF8       [Name]: ", U"plain ascii.txt", U"plain ascii.txt"},
        {U"UTF8       [Name]: ", U"РЅРѕРІРѕ.jpg", U"ново.jpg"},
        {U"UTF8       [Name]: ", U"ПЃРёРІРµС‚.txt", U"ПЃивет.txt"},
        {U"UTF8       [Name]: ", U"ново.jpg", U"ново.jpg"}, // proper text stays
        {U"UTF8       [Name]: ", U"РЃ Ñ'.txt", U"Ё Ñ'.txt"},
    });
    ScriptFixture h;
    // Raw bytes D0 9F D1 80 (as a non-UTF-8 name would carry them) give "Пр".
    const Text name =
        Text{char32_t{0xDCD0}, char32_t{0xDC9F}, char32_t{0xDCD1}, char32_t{0xDC80}} + U".t";
    EXPECT_EQ(h.run(U"UTF8       [Name]: ", name), U"Пр.t");
}

} // namespace
} // namespace vantor
