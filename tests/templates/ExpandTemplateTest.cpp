#include "TemplateFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace vantor {
namespace {

using test::TemplateFixture;
using test::u8;

struct Case {
    const char32_t* templateText;
    const char32_t* expected;
};

// The fixture's file: name "Holiday", extension "jpg", folder "/photos/summer/", folder 12.
void expectAll(TemplateFixture& f, std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(f.expand(c.templateText), c.expected) << u8(c.templateText);
    }
}

TEST(ExpandTemplate, SimpleMacrosInAnyCase) {
    TemplateFixture f;
    f.state.SetVariable(U"v", U"abcd", true);
    expectAll(f, {
                     {U"", U""},
                     {U"%name%", U"Holiday"},
                     {U"%NAME%", U"Holiday"},
                     {U"%Name%.%EXT%", U"Holiday.jpg"},
                     {U"abc%", U"abc%"},
                     {U"%unknown%", U"%unknown%"},
                     {U"%dir%", U"summer"},
                     {U"a\\nb", U"a\nb"},
                     {U"a\\Nb", U"a\nb"},
                     {U"%$v%", U"abcd"},
                     {U"%$V%", U"abcd"}, // variables are looked up without regard to case
                     {U"<%$none%>", U"<>"},
                     {U"%$v", U"%$v"}, // not closed: left as it stands
                 });
}

TEST(ExpandTemplate, LengthMacro) {
    TemplateFixture f;
    f.state.SetVariable(U"v", U"abcd", true);
    expectAll(f, {
                     {U"len(name)", U"7"},
                     {U"LEN(Name)", U"7"},
                     {U"len(ext)", U"3"},
                     {U"len(dir)", U"6"},
                     {U"len($v)", U"4"},
                     {U"len($none)", U"0"},
                     {U"len( name )", U"0"}, // blanks count
                     {U"len(other)", U"0"},
                     {U"a len() b", U"a  b"},
                     {U"len(name", U"7"},  // runs to the end of the template
                     {U"len(name-", U"0"}, // ... and takes in what follows
                 });
    f.extension = U" "; // a file without extension
    EXPECT_EQ(f.expand(U"len(ext)"), U"1");
}

TEST(ExpandTemplate, FolderNumberPadding) {
    TemplateFixture f; // the 12th folder
    expectAll(f, {
                     {U"%dirnum%", U"12"},
                     {U"%dirnum(3)%", U"012"},
                     {U"%DirNum(1)%", U"12"},
                     {U"%dirnum(20)%", U"0000000012"}, // at most 10 digits
                     {U"%dirnum(x)%", U"12"},
                     {U"%dirnum(-4)%", U"12"},
                     {U"%dirnum(99999999999)%", U"12"},
                     {U"a%dirnum(5)", U"a12"}, // runs to the end; its last two characters skipped
                 });
    f.state.folderNumber = 2;
    EXPECT_EQ(f.expand(U"%dirnum(3)%"), U"002");
    f.folder = U"/";
    EXPECT_EQ(f.expand(U"[%dir%]"), U"[]");
}

TEST(ExpandTemplate, RightToLeftScan) {
    TemplateFixture f;
    f.state.SetVariable(U"e", U"len(name)", true);
    f.state.SetVariable(U"tail", U"name%", true);
    f.state.SetVariable(U"w", U"abcdefgh", true);
    expectAll(f, {
                     // Two macros sharing a "%": the right one wins, "%name" is left over.
                     {U"%name%ext%", U"%namejpg"},
                     {U"%%name%%", U"%Holiday%"},
                     // A value is not scanned again on its own...
                     {U"%$e%", U"len(name)"},
                     // ... but a macro opening further left may take characters from it.
                     {U"%%$tail%", U"Holiday"},
                     {U"%[%name%,1,3]%", U"Hol"},
                     // The expression of %calc is expanded once more.
                     {U"%calc(%$e%+1)%", U"8"},
                     // The left "%$" is closed by the "%" that the value of w pushed to the
                     // right: variable "vabcdefgh" (none) up to that "%" becomes nothing.
                     {U"%$v%$w%%$q", U"$q"},
                 });
}

TEST(ExpandTemplate, SubstringMacro) {
    TemplateFixture f;
    f.state.SetVariable(U"v", U"ab-cd", true);
    f.state.SetVariable(U"city", U"Tokyo", true);
    f.state.SetVariable(U"year", U"2024 trip", true);
    expectAll(f, {
                     // Short form: the working text.
                     {U"%[2]%", U"oliday"},
                     {U"%[2,3]%", U"oli"},
                     {U"%[ 2 , 3 ]%", U"oli"},
                     {U"%[0,2]%", U"Ho"},
                     {U"%[9]%", U""},
                     {U"%[2,0]%", U""},
                     {U"%[2+1,2]%", U"Ho"}, // the short form reads integers, not expressions
                     {U"%['d']%", U"day"},
                     {U"%['D',2]%", U"da"}, // quoted texts compare in lower case
                     {U"%['x',2]%", U"Ho"},
                     // Long form: a named source and expressions.
                     {U"%[name,2,3]%", U"oli"},
                     {U"%[NAME,2,3]%", U"oli"},
                     {U"%[ext,1,1]%", U"j"},
                     {U"%[dir,1,3]%", U"sum"},
                     {U"%[name,'d',100]%", U"day"},
                     {U"%[name,'zz',3]%", U"Hol"}, // a text that does not occur: start 1
                     {U"%[name,'o',2]%", U"ol"},
                     {U"%[name,1,len(name)-4]%", U"Hol"},
                     {U"%[$v,'-'+1,100]%", U"cd"},
                     {U"%[$v,1,'-'-1]%", U"ab"},
                     {U"%[$artist,1,20]%", U"%NoData%"},
                     {U"%[name,2,1,0]%", U"oliday"}, // later commas are dropped: count 10
                     {U"%[name,0,2]%", U"Ho"},
                     {U"%[name,2,0-1]%", U""},
                     {U"%[name,2,x]%",
                      U""}, // a count that is not a number is 0
                            // Long form, empty start or count: the short form's defaults.
                     {U"%[ext]%", U"jpg"},
                     {U"%[name,3]%", U"liday"},
                     {U"%[name,,2]%", U"Ho"},
                     // A first part naming no source is the source itself, in its own case.
                     {U"%[%name%,1,3]%", U"Hol"},
                     {U"%[%$city%,2,2]%", U"ok"},
                     {U"%[%name%,'d']%", U"day"},
                     {U"%[,1,3]%", U""},
                     // ... unless it begins with a digit, which makes it the short form.
                     {U"%[%$year%,1,2]%", U"H"},
                     // Not closed: left as it stands.
                     {U"%[name,1,3", U"%[name,1,3"},
                     {U"%[name,1,3]", U"%[name,1,3]"},
                 });
}

TEST(ExpandTemplate, SubstringReadsTheSavedNameAsNameButTheWorkingTextInTheShortForm) {
    TemplateFixture f;
    f.working = U"value";
    f.saved = U"Saved";
    expectAll(f, {
                     {U"%name%", U"Saved"},
                     {U"%[name,1,2]%", U"Sa"},
                     {U"%[2]%", U"alue"},
                     {U"len(name)", U"5"},
                 });
}

TEST(ExpandTemplate, CalcMacro) {
    TemplateFixture f;
    f.state.SetVariable(U"n", U"41", true);
    expectAll(f, {
                     {U"%calc(10/4)%", U"2"},
                     {U"%calc(2+3*4)%", U"20"},
                     {U"%calc(-3)%", U"-3"},
                     {U"x%calc(1+1)%y", U"x2y"},
                     {U"%CALC(1+2)%", U"3"},
                     {U"%calc(len(name)*2)%", U"14"},
                     {U"%calc(%$n%+1)%", U"42"},
                     {U"%calc(5/0)%", U"0"},
                     {U"%calc(2147483647+1)%", U"-2147483648"},
                     {U"%calc(1+1", U"%calc(1+1"},
                     {U"%calc(1+1)", U"%calc(1+1)"},
                 });
}

TEST(ExpandTemplate, SelfReferenceEnds) {
    TemplateFixture f;
    f.state.SetVariable(U"v", U"%calc(%$v%)%", true);
    // Each level takes the expression up to the first ")%"; the innermost evaluates to 0.
    EXPECT_EQ(f.expand(U"%calc(%$v%)%"), U"0)%");
}

TEST(ExpandTemplate, OverlongTemplatesOfUnclosedMacrosStayAsTheyAre) {
    TemplateFixture f;
    for (const TextView unit : {U"%[", U"%calc(", U"%[%calc("}) {
        Text text;
        while (text.size() < 200000) {
            text += unit;
        }
        // Compared as a whole, so a failure does not print 200000 characters.
        EXPECT_TRUE(f.expand(text) == text) << u8(Text(unit));
    }
}

// The scan looks closer only where a macro can open; at every position of random texts made of
// pieces of openings, in random letter case, the opening it finds is the first one of the list
// of openings, tried in order, that matches there.
TEST(ExpandTemplate, TheOpeningFoundAtAPositionIsTheFirstOfTheOrderedListThatMatches) {
    struct Opening {
        TextView text;
        MacroOpening kind;
    };
    const Opening ordered[] = {
        {U"%name%", MacroOpening::Name},         {U"%ext%", MacroOpening::Extension},
        {U"%rndc%", MacroOpening::RandomLetter}, {U"%fdate", MacroOpening::FileDate},
        {U"%ftime", MacroOpening::FileTime},     {U"%date%", MacroOpening::Date},
        {U"%date.", MacroOpening::Date},         {U"%time%", MacroOpening::Time},
        {U"%time.", MacroOpening::Time},         {U"len(", MacroOpening::Length},
        {U"\\n", MacroOpening::LineBreak},       {U"%rnd(", MacroOpening::RandomNumber},
        {U"%dir%", MacroOpening::Folder},        {U"%dirnum", MacroOpening::FolderNumber},
        {U"%[", MacroOpening::Substring},        {U"%count%", MacroOpening::Count},
        {U"%$", MacroOpening::Variable},         {U"%calc(", MacroOpening::Calc},
    };
    const auto reference = [&](TextView text, std::size_t at) {
        for (const Opening& opening : ordered) {
            const TextView rest = text.substr(at);
            if (rest.size() >= opening.text.size() &&
                equalsAsciiNoCase(rest.substr(0, opening.text.size()), opening.text)) {
                return opening.kind;
            }
        }
        return MacroOpening::None;
    };
    std::mt19937 random(20261224);
    std::vector<Text> pieces;
    for (const Opening& opening : ordered) {
        for (std::size_t n = 1; n <= opening.text.size(); ++n) {
            pieces.emplace_back(opening.text.substr(0, n));
        }
    }
    for (const TextView other : {U"%", U"a", U"N", U"(", U".", U")", U"]", U"Ж", U"\\", U"ll"}) {
        pieces.emplace_back(other);
    }
    std::size_t found = 0;
    for (int round = 0; round < 20000; ++round) {
        Text text;
        const int count = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < count; ++k) {
            text += pieces[random() % pieces.size()];
        }
        for (char32_t& c : text) {
            if (random() % 2 == 0) {
                c = asciiUpper(c);
            }
        }
        for (std::size_t at = 0; at <= text.size(); ++at) {
            const MacroOpening expected =
                at < text.size() ? reference(text, at) : MacroOpening::None;
            ASSERT_EQ(macroOpeningAt(text, at), expected) << u8(text) << " at " << at;
            found += expected != MacroOpening::None ? 1 : 0;
        }
    }
    EXPECT_GT(found, 10000u); // the texts do hold openings
}

TEST(ExpandTemplate, ClockDateAndTime) {
    TemplateFixture f;
    f.state.clock = [] { return std::int64_t{1796583942}; }; // 2026-12-06 19:05:42 UTC
    expectAll(f, {
                     {U"%date%", U"06.12.2026"},
                     {U"%date.d%", U"06"},
                     {U"%date.m%", U"12"},
                     {U"%date.y%", U"2026"},
                     {U"%date.yyyy%", U"2026"}, // only the first selector character counts
                     {U"%Date.Y%", U"2026"},
                     {U"%date.s%", U"26"},
                     {U"[%date.h%]", U"[]"},
                     {U"[%date.q%]", U"[]"},
                     {U"%time%", U"19_05_42"}, // the clock keeps odd seconds
                     {U"%time.h%", U"19"},
                     {U"%time.m%", U"05"},
                     {U"%time.s%", U"42"},
                     {U"[%time.d%][%time.y%]", U"[][]"},
                     {U"%date.y", U"%date.y"},
                     {U"%dates%", U"%dates%"},
                 });
    f.environment.set("TZ", "<+03>-3");
    EXPECT_EQ(f.expand(U"%date% %time%"), U"06.12.2026 22_05_42");
    f.environment.set("TZ", "<-20>+20");
    EXPECT_EQ(f.expand(U"%date% %time%"), U"05.12.2026 23_05_42");
    f.environment.set("TZ", "UTC");
}

TEST(ExpandTemplate, RandomMacrosStayInRange) {
    TemplateFixture f;
    struct Range {
        const char32_t* templateText;
        int low;
        int high;
    };
    const Range ranges[] = {
        {U"%rnd(10)%", 0, 9},   {U"%rnd(x)%", 0, 254}, // not an integer: 255 values
        {U"%rnd(-1)%", 0, 254}, {U"%rnd(99999999999)%", 0, 254},
        {U"%rnd(-3)%", 0, 2}, // a negative bound counts by its size
        {U"%RND(2)%", 0, 1},
    };
    for (const auto& r : ranges) {
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            seen.insert(parseInt32Or(f.expand(r.templateText), -1000));
        }
        EXPECT_EQ(*seen.begin(), r.low) << u8(r.templateText);
        EXPECT_EQ(*seen.rbegin(), r.high) << u8(r.templateText);
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(r.high - r.low + 1)) << u8(r.templateText);
    }
    EXPECT_EQ(f.expand(U"%rnd(0)%%rnd(1)%"), U"00");
    EXPECT_EQ(f.expand(U"%rnd(10)"), U"0"); // runs to the end: N is "1"
    const auto wide = parseInt32(f.expand(U"%rnd(-2147483648)%"));
    ASSERT_TRUE(wide.has_value());
    EXPECT_GE(*wide, 0);

    std::set<char32_t> letters;
    for (int i = 0; i < 2000; ++i) {
        const Text letter = f.expand(U"%rndc%");
        ASSERT_EQ(letter.size(), 1u);
        letters.insert(letter[0]);
    }
    EXPECT_EQ(letters.size(), 26u);
    EXPECT_EQ(*letters.begin(), U'a');
    EXPECT_EQ(*letters.rbegin(), U'z');
}

TEST(ExpandTemplate, OneSeedOneSequence) {
    TemplateFixture a;
    TemplateFixture b;
    a.state.seedRandom(77);
    b.state.seedRandom(77);
    Text first;
    Text second;
    for (int i = 0; i < 20; ++i) {
        first += a.expand(U"%rnd(1000)%%rndc%,");
        second += b.expand(U"%rnd(1000)%%rndc%,");
    }
    EXPECT_EQ(first, second);
    b.state.seedRandom(78);
    Text third;
    for (int i = 0; i < 20; ++i) {
        third += b.expand(U"%rnd(1000)%%rndc%,");
    }
    EXPECT_NE(first, third);
}

} // namespace
} // namespace vantor
