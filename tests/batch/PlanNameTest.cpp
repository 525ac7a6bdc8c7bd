// The plan's compact names: every name comes back exactly, whichever form holds it, and is
// written to disk, the journal and the undo log as the same name held as a text would be.

#include "batch/PlanName.h"
#include "batch/RecordFields.h"
#include "batch/UndoLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

struct NameCase {
    const char* what;
    Text name;
    bool onHeap;       // too long for the object, or a character above U+00FF
    std::string bytes; // its bytes on disk
};

std::vector<NameCase> nameCases() {
    const Text raw = Text(U"r") + static_cast<char32_t>(0xDCE9) + U".t";
    const Text lowSurrogate = Text(U"a") + static_cast<char32_t>(0xDC00) + U"b";
    const Text highSurrogate = Text(U"a") + static_cast<char32_t>(0xD800);
    const Text withNul = Text(U"a") + static_cast<char32_t>(0) + U"b";
    return {
        {"empty", U"", false, ""},
        {"one letter", U"a", false, "a"},
        {"23 characters", U"IMG_20230101_123456.jpg", false, "IMG_20230101_123456.jpg"},
        {"24 characters", U"IMG_20230101_123456.jpeg", true, "IMG_20230101_123456.jpeg"},
        {"Latin-1 letters", U"café ÿ.txt", false, "caf\xC3\xA9 \xC3\xBF.txt"},
        {"long Latin-1", U"ééééééééééééééééééééééééé", true,
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"control characters", U"a\tb\nc\\d", false, "a\tb\nc\\d"},
        {"a NUL character", withNul, false, std::string("a\0b", 3)},
        {"Cyrillic", U"копия", true, "\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x8F"},
        {"beyond the BMP", U"\U0001F600.png", true, "\xF0\x9F\x98\x80.png"},
        {"a raw byte", raw, true, "r\xE9.t"},
        {"a lone low surrogate", lowSurrogate, true,
         "a\xEF\xBF\xBD"
         "b"},
        {"a lone high surrogate at the end", highSurrogate, true, "a\xEF\xBF\xBD"},
        {"U+0100, the first wide character", U"\u0100", true, "\xC4\x80"},
    };
}

TEST(PlanName, KeepsEveryNameExactlyInWhicheverFormHoldsIt) {
    for (const NameCase& c : nameCases()) {
        SCOPED_TRACE(c.what);
        const PlanName name(c.name);
        EXPECT_EQ(name.text(), c.name);
        EXPECT_EQ(name.size(), c.name.size());
        EXPECT_EQ(name.onHeap(), c.onHeap);
        EXPECT_TRUE(name == c.name);
        for (std::size_t i = 0; i < c.name.size(); ++i) {
            EXPECT_EQ(name[i], c.name[i]) << i;
        }
        // Copied, moved, and given its own characters back.
        PlanName copy = name;
        EXPECT_EQ(copy.text(), c.name);
        PlanName moved = std::move(copy);
        EXPECT_EQ(moved.text(), c.name);
        EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): a moved name is empty
        moved = moved.view();
        EXPECT_EQ(moved.text(), c.name);
        PlanName assigned(U"something else entirely, and long enough for the heap");
        assigned = name;
        EXPECT_EQ(assigned.text(), c.name);
        // Appended to a folder's path.
        Text path = U"/in/";
        name.appendTo(path);
        EXPECT_EQ(path, U"/in/" + c.name);
        EXPECT_EQ(Text(U"/in/") + name, U"/in/" + c.name);
        EXPECT_TRUE(IsPathOf(path, U"/in/", name));
        EXPECT_FALSE(IsPathOf(path + U"x", U"/in/", name));
    }
}

TEST(PlanName, IsWrittenAsTheBytesTheNameHasOnDisk) {
    for (const NameCase& c : nameCases()) {
        SCOPED_TRACE(c.what);
        const PlanName name(c.name);
        std::string bytes = "x";
        name.appendUtf8(bytes);
        EXPECT_EQ(bytes, "x" + c.bytes);
        EXPECT_EQ(name.view().utf8Size(), c.bytes.size());
        // The same through a view of the text itself.
        bytes.clear();
        NameView(c.name).appendUtf8(bytes);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(PlanName, ComparesByCharactersAcrossForms) {
    struct Order {
        Text a;
        Text b;
        int sign;
    };
    const std::vector<Order> orders{
        {U"abc", U"abc", 0},     {U"ab", U"abc", -1},
        {U"abd", U"abc", 1},     {U"é", U"ж", -1},
        {U"ÿ", U"\u0100", -1},   {U"a\u00E9", U"a\u00E9", 0},
        {U"\u00E9", U"z", 1},    {U"", U"a", -1},
        {U"копия", U"копия", 0}, {U"IMG_20230101_123456.jpeg", U"IMG_20230101_123456.jpg", -1},
    };
    const auto sign = [](int n) { return n < 0 ? -1 : n > 0 ? 1 : 0; };
    for (const Order& o : orders) {
        SCOPED_TRACE(toUtf8Lossless(o.a) + " / " + toUtf8Lossless(o.b));
        const PlanName a(o.a);
        const PlanName b(o.b);
        EXPECT_EQ(sign(compareNames(a, b)), o.sign);
        EXPECT_EQ(sign(compareNames(a, NameView(o.b))), o.sign); // one side a text
        EXPECT_EQ(sign(compareNames(NameView(o.a), b)), o.sign);
        EXPECT_EQ(a == b, o.sign == 0);
        EXPECT_EQ(a == o.b, o.sign == 0);
        EXPECT_EQ(a < b, o.sign < 0);
    }
}

TEST(PlanName, FieldsAndLogLinesEscapeTheSameCharactersInBothForms) {
    // A narrow name and the same name as a text give the same field and the same log line.
    const Text name = U"a\tb\\c>é\r";
    std::string field;
    appendField(field, PlanName(name));
    EXPECT_EQ(field, "\ta\\tb\\\\c>\xC3\xA9\\r");
    std::string line;
    UndoLog::appendLine(line, {U"/in/", PlanName(name)}, {U"/in/", PlanName(U"x>y")});
    EXPECT_EQ(line, "/in/a\tb\\\\c\\>\xC3\xA9\\r -> /in/x\\>y\r\n");
    EXPECT_EQ(line, UndoLog::formatLine(U"/in/" + name, U"/in/x>y"));
    // A wide name's field (a raw byte, a Cyrillic letter and an escaped tab).
    field.clear();
    appendField(field, PlanName(Text(U"ж\t") + static_cast<char32_t>(0xDCFF)));
    EXPECT_EQ(field, "\t\xD0\xB6\\t\xFF");
}

// Names are searched for characters to escape several bytes at a time: a character to escape, or
// one beyond ASCII, is found at every position of a short or a long name, and the narrow form gives
// the bytes the text gives.
TEST(PlanName, EscapesAreFoundAtEveryPositionOfAShortOrALongName) {
    const char32_t special[] = {U'\t', U'\\', U'>', U'\n', U'\r', U'\x1f', U'\x7f', U'\xe9', U' '};
    for (const char32_t c : special) {
        for (const std::size_t size : {1U, 5U, 8U, 12U, 19U}) {
            for (std::size_t at = 0; at < size; ++at) {
                Text name(size, U'n');
                name[at] = c;
                SCOPED_TRACE(toUtf8Lossless(name));
                const PlanName narrow(name);
                ASSERT_TRUE(narrow.view().isNarrow());
                std::string byText;
                std::string byCodes;
                appendField(byText, name);
                appendField(byCodes, narrow);
                EXPECT_EQ(byCodes, byText);
                byText.clear();
                byCodes.clear();
                UndoLog::escapePath(byText, name);
                UndoLog::escapePath(byCodes, narrow);
                EXPECT_EQ(byCodes, byText);
                // Escaped at all exactly where the character is one of the format's own.
                EXPECT_EQ(byText.size() == name.size(),
                          c == U' ' || c == U'\t' || c == U'\x1f' || c == U'\x7f');
            }
        }
    }
}

} // namespace
} // namespace vantor
