#include "FileOperatorFixture.h"

#include "engine/operators/HtmlPage.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::FileRun;
using test::shown;

std::string utf8(const char32_t* text) {
    return toUtf8Lossless(text);
}

TEST(HtmlOperator, NamesAPageAfterItsTitle) {
    struct Case {
        const char32_t* line;
        const char32_t* file;
        std::string content;
        const char32_t* result;
    };
    const std::string page = "<HTML><HEAD><TITLE>My Page</TITLE></HEAD>";
    const Case cases[] = {
        // The tag in any case, the title in its own.
        {U"HTML       [Name]: %title%", U"page.htm", page, U"My Page.htm"},
        {U"HTML       [Name]: %title%", U"page.HTML", page, U"My Page.HTML"},
        {U"HTML       [Name]: [%TITLE%]", U"page.shtml", page, U"[My Page].shtml"},
        {U"HTML       [Name]: %title%", U"a.txt", page, U"a.txt"},
        // References are not decoded.
        {U"HTML       [Name]: %title%", U"p.htm", "<title>A &amp; B</title>", U"A &amp; B.htm"},
        // No title, or no "<" after it: the template stays as it is.
        {U"HTML       [Name]: %name% %title%", U"page.html", "<html><body>x</body>",
         U"page %title%.html"},
        {U"HTML       [Name]: %title%", U"page.html", "<title>never closed", U"%title%.html"},
        // A page marked as UTF-8 has its Cyrillic read back; without the mark (the test is
        // exact) its bytes are Windows-1251.
        {U"HTML       [Name]: %title%", U"page.html",
         utf8(U"<meta charset=\"UTF-8\"><title>Привет мир</title>"), U"Привет мир.html"},
        {U"HTML       [Name]: %title%", U"page.html",
         utf8(U"<meta charset=\"utf-8\"><title>Привет</title>"), U"РџСЂРёРІРµС‚.html"},
        {U"HTML       [Name]: %title%", U"page.html", "<title>\xCF\xF0\xE8\xE2\xE5\xF2</title>",
         U"Привет.html"},
        // Whatever the target, the name part is written.
        {U"HTML       [Ext ]: %title%", U"page.htm", page, U"My Page.htm"},
    };
    for (const auto& c : cases) {
        FileRun r;
        EXPECT_EQ(r.run({c.line}, c.file, c.content), c.result)
            << shown(c.line) << " on " << shown(c.file);
    }

    FileRun missing;
    EXPECT_EQ(missing.run({U"HTML       [Name]: x%title%"}, U"gone.htm"), U"gone.htm");
}

const std::string kBook =
    utf8(U"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook><description><title-info>"
         U"<genre>prose</genre><author><first-name>Ivan</first-name><last-name>Petrov</last-name>"
         U"</author><author><first-name>Пётр</first-name><last-name>Sidorov</last-name></author>"
         U"<book-title>Book</book-title><annotation><p>Short   story.</p></annotation>"
         U"<coverpage><image l:href=\"#cover.jpg\"/></coverpage><sequence name='Cycle' number=3/>"
         U"</title-info></description><body><title><p>Chapter</p></title></body></FictionBook>");

TEST(HtmlOperator, NamesABookAfterItsDescription) {
    struct Case {
        const char32_t* line;
        const char32_t* result;
    };
    const Case cases[] = {
        {U"HTML       [Name]: %last-name% %first-name% - %book-title%", U"Petrov Ivan - Book"},
        // The second author's names under keys ending in "2".
        {U"HTML       [Name]: %author-last-name2% %first-name2%", U"Sidorov Пётр"},
        {U"HTML       [Name]: %title-info-author-last-name%", U"Petrov"},
        {U"HTML       [Name]: %annotation%", U"Short story."},
        {U"HTML       [Name]: %sequence-name% %sequence-number% %image-l:href%",
         U"Cycle 3 #cover.jpg"},
        // A book has no page title; placeholders that name no key stay.
        {U"HTML       [Name]: %title% %width%", U"%title% %width%"},
    };
    for (const auto& c : cases) {
        FileRun r;
        EXPECT_EQ(r.run({c.line}, U"book.fb2", kBook), Text(c.result) + U".fb2") << shown(c.line);
    }
    FileRun noDescription;
    EXPECT_EQ(noDescription.run({U"HTML       [Name]: %book-title%"}, U"b.FB2",
                                "<FictionBook><title>Book</title>"),
              U"%book-title%.FB2");
}

std::vector<std::pair<Text, Text>> entries(const TStringHash& table) {
    std::vector<std::pair<Text, Text>> out;
    for (const Text& key : table.keys()) {
        out.emplace_back(key, table.value(key));
    }
    return out;
}

using Entries = std::vector<std::pair<Text, Text>>;

TEST(BookTable, StoresEveryValueUnderEveryPathOfItsAncestors) {
    TStringHash table;
    fillBookTable(table,
                  U"<title-info><author><last-name>Ivanov</last-name></author></title-info>");
    // The keys in the order in which they are first stored: the walk's order.
    EXPECT_EQ(entries(table), (Entries{{U"title-info-author-last-name", U"Ivanov"},
                                       {U"title-info-last-name", U"Ivanov"},
                                       {U"author-last-name", U"Ivanov"},
                                       {U"last-name", U"Ivanov"}}));
}

TEST(BookTable, LeavesAttributesAndOddTags) {
    struct Case {
        Text text;
        Entries expected;
    };
    const Case cases[] = {
        // A leaf's key is lower-cased; its runs of blanks become one.
        {U"<Book-Title>A    long  title</Book-Title>", {{U"book-title", U"A long title"}}},
        {U"<b>x</b><b>y</b>", {{U"b", U"x"}, {U"b2", U"y"}}},
        {U"<e></e>", {{U"e", U""}}},
        // A tag with attributes keeps them in its content.
        {U"<lang x=\"1\">ru</lang>", {{U"lang", U"x=\"1\">ru"}}},
        // Attributes of an element without its closing tag: exact case, quotes of both kinds,
        // a repeated name overwrites, an unclosed quote gives an empty value.
        {U"<image L:Href=\"#c.jpg\"/>", {{U"image-L:Href", U"#c.jpg"}}},
        {U"<s  name='A B'   number=3 name=\"C\"/>", {{U"s-name", U"C"}, {U"s-number", U"3"}}},
        {U"<a x=\"open/>", {{U"a-x", U""}}},
        {U"<a =5 y=/>", {{U"a-y", U""}}},
        // Closing tags, a name without an end within 100 characters, and an empty name.
        {U"</x><>", {}},
        {Text(U"<") + Text(120, U'n') + U">v</n>", {}},
        {Text(U"<") + Text(99, U'n') + U">v</" + Text(99, U'n') + U">", {{Text(99, U'n'), U"v"}}},
        // The closing tag is found by its beginning: "</ab" closes "<a".
        {U"<a>v</ab>", {{U"a", U"v"}}},
    };
    for (const auto& c : cases) {
        TStringHash table;
        fillBookTable(table, c.text);
        EXPECT_EQ(entries(table), c.expected) << shown(c.text);
    }
}

TEST(BookTable, NumbersARepeatedKeyUpToAHundred) {
    Text text;
    for (int i = 1; i <= 101; ++i) {
        text += U"<genre>g" + toText(i) + U"</genre>";
    }
    TStringHash table;
    fillBookTable(table, text);
    ASSERT_EQ(table.size(), 100u);
    EXPECT_EQ(table.value(U"genre"), U"g1");
    EXPECT_EQ(table.value(U"genre2"), U"g2");
    EXPECT_EQ(table.value(U"genre100"), U"g100");
    EXPECT_FALSE(table.contains(U"genre101"));
}

TEST(BookTable, ARealSizedDescriptionIsReadWhole) {
    // Three levels and some thousand elements stay far inside the bounds of the walk: the last
    // element is still stored under all its paths.
    Text text = U"<title-info>";
    for (int i = 1; i <= 500; ++i) {
        text += U"<author><first-name>F" + toText(i) + U"</first-name><last-name>L" + toText(i) +
                U"</last-name><id>" + Text(40, U'0') + U"</id></author>";
    }
    text += U"<src-title-info><book-title>Last</book-title></src-title-info></title-info>";
    TStringHash table;
    fillBookTable(table, text);
    for (const char32_t* key : {U"title-info-src-title-info-book-title", U"title-info-book-title",
                                U"src-title-info-book-title", U"book-title"}) {
        EXPECT_EQ(table.value(key), U"Last") << shown(key);
    }
    EXPECT_EQ(table.value(U"author-last-name100"), U"L100");
    EXPECT_FALSE(table.contains(U"author-last-name101"));
}

TEST(BookTable, DeepNestingEndsWithinItsBounds) {
    // Every level doubles the paths a value is stored under: 5000 levels would never end, and
    // recursion that deep would overflow the stack. The walk stops; what it stored stays.
    const int depth = 5000;
    Text text = U"<book-title>B</book-title>";
    for (int i = 0; i < depth; ++i) {
        text += U"<d" + toText(i) + U"z>";
    }
    text += U"x";
    for (int i = depth - 1; i >= 0; --i) {
        text += U"</d" + toText(i) + U"z>";
    }
    TStringHash table;
    fillBookTable(table, text);
    EXPECT_EQ(table.value(U"book-title"), U"B");
}

TEST(BookPlaceholders, KeysAreFilledInTheOrderTheyWereStored) {
    const auto book = [](const char* description) {
        return std::string("<description>") + description + "</description>";
    };
    // A value holding the placeholder of a later key is filled by it; of an earlier one not.
    EXPECT_EQ(fillPagePlaceholders(U"%a%", book("<a>%b%</a><b>B</b>"), true), U"B");
    EXPECT_EQ(fillPagePlaceholders(U"%a%", book("<b>B</b><a>%b%</a>"), true), U"%b%");
    // "<p>" marks go before the walk, in any letter case; the description ends at its close.
    EXPECT_EQ(fillPagePlaceholders(U"%a%|%z%", book("<a><P>one</p></a>") + "<z>after</z>", true),
              U"one|%z%");
    // Values that would grow the name without bound stop the filling.
    std::string growing = "<description><k1>";
    for (int i = 0; i < 2000; ++i) {
        growing += "%k2%";
    }
    growing += "</k1><k2>";
    for (int i = 0; i < 2000; ++i) {
        growing += "%k3%";
    }
    growing += "</k2><k3>xxxxxxxxxx</k3>";
    Text twoThousand;
    for (int i = 0; i < 2000; ++i) {
        twoThousand += U"%k2%";
    }
    // "%k1%" gives 2000 times "%k2%"; filling those would make 16 million characters.
    EXPECT_EQ(fillPagePlaceholders(U"%k1%", growing, true), twoThousand);
}

} // namespace
} // namespace vantor
