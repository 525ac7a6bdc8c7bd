#include "models/SelectableList.h"

#include "fixtures/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::utf8;

std::string joined(const SelectableList& list) {
    std::string out;
    for (const Text& item : list.items()) {
        out += utf8(item);
    }
    return out;
}

SelectableList listOf(const char32_t* letters, int selected) {
    SelectableList list;
    std::vector<Text> items;
    for (const char32_t* c = letters; *c != 0; ++c) {
        items.emplace_back(1, *c);
    }
    list.assign(std::move(items), selected);
    return list;
}

TEST(SelectableList, RemovingSelectsTheRowThatTakesThePlaceOrTheNewLast) {
    struct Case {
        const char32_t* items;
        int selected;
        bool removed;
        const char* after;
        int selectedAfter;
    };
    const Case cases[] = {
        {U"abc", 0, true, "bc", 0}, {U"abc", 1, true, "ac", 1},     {U"abc", 2, true, "ab", 1},
        {U"a", 0, true, "", -1},    {U"abc", -1, false, "abc", -1}, {U"", -1, false, "", -1},
    };
    for (const Case& c : cases) {
        SelectableList list = listOf(c.items, c.selected);
        EXPECT_EQ(list.removeSelected(), c.removed) << utf8(c.items) << " " << c.selected;
        EXPECT_EQ(joined(list), c.after) << utf8(c.items) << " " << c.selected;
        EXPECT_EQ(list.selected(), c.selectedAfter) << utf8(c.items) << " " << c.selected;
    }
}

TEST(SelectableList, MovingSwapsWithTheNeighbourAndTheMovedRowStaysSelected) {
    struct Case {
        int selected;
        int delta;
        bool moved;
        const char* after;
        int selectedAfter;
    };
    const Case cases[] = {
        {1, -1, true, "bac", 0},  {1, +1, true, "acb", 2},    {0, -1, false, "abc", 0},
        {2, +1, false, "abc", 2}, {-1, +1, false, "abc", -1}, {-1, -1, false, "abc", -1},
    };
    for (const Case& c : cases) {
        SelectableList list = listOf(U"abc", c.selected);
        EXPECT_EQ(list.moveSelected(c.delta), c.moved) << c.selected << " " << c.delta;
        EXPECT_EQ(joined(list), c.after) << c.selected << " " << c.delta;
        EXPECT_EQ(list.selected(), c.selectedAfter) << c.selected << " " << c.delta;
    }
}

TEST(SelectableList, ARowOutsideTheListSelectsNoneAndAppendingKeepsTheSelection) {
    EXPECT_EQ(listOf(U"abc", 3).selected(), -1);
    EXPECT_EQ(listOf(U"abc", -7).selected(), -1);
    EXPECT_EQ(listOf(U"", 0).selected(), -1);

    SelectableList list = listOf(U"ab", 0);
    list.append({U"c", U"d"}, false);
    EXPECT_EQ(joined(list), "abcd");
    EXPECT_EQ(list.selected(), 0);
    list.append({U"e"}, true);
    EXPECT_EQ(list.selected(), 4);
    EXPECT_TRUE(list.selectedIsLast());

    list.replace({U"x", U"y"});
    EXPECT_EQ(joined(list), "xy");
    EXPECT_FALSE(list.hasSelection());
    EXPECT_FALSE(list.selectedIsFirst());
    EXPECT_FALSE(list.selectedIsLast());
}

} // namespace
} // namespace vantor
