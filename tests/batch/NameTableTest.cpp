// The table of a simulated folder's names: it must answer exactly as a map of texts would,
// through growth, erased names and the dropping of their bytes, and must never take two
// different texts for one name.

#include "batch/NameTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace vantor {
namespace {

std::map<Text, int> contentsOf(const NameTable<int>& table) {
    std::map<Text, int> out;
    table.forEach([&](Text name, int value) {
        EXPECT_TRUE(out.emplace(std::move(name), value).second) << "a name listed twice";
    });
    return out;
}

// Names moved back and forth as a plan moves them (to a prefixed name and on to a new one),
// some removed and put back, checked against a map after every step.
TEST(NameTable, AnswersAsAMapThroughMovesRemovalsAndGrowth) {
    std::mt19937 random(7);
    NameTable<int> table;
    std::map<Text, int> expected;
    const auto nameOf = [](unsigned k) {
        Text name = U"File" + Text(1, static_cast<char32_t>(U'a' + k % 26));
        for (unsigned rest = k / 26; rest > 0; rest /= 7) {
            name.push_back(static_cast<char32_t>(U'0' + rest % 7));
        }
        return name + (k % 3 == 0 ? U".TXT" : U".мп3");
    };
    for (unsigned k = 0; k < 3000; ++k) {
        table.set(nameOf(k), static_cast<int>(k));
        expected[nameOf(k)] = static_cast<int>(k);
    }
    for (int step = 0; step < 20000; ++step) {
        const Text name = nameOf(static_cast<unsigned>(random() % 4000));
        const Text moved = U"~tmp~" + name;
        switch (random() % 4) {
        case 0: // to the prefixed name, when both are free and taken as they should be
            if (expected.count(name) != 0 && expected.count(moved) == 0) {
                const int value = expected[name];
                ASSERT_TRUE(table.erase(name));
                table.set(moved, value);
                expected.erase(name);
                expected[moved] = value;
            }
            break;
        case 1: // back again
            if (expected.count(moved) != 0 && expected.count(name) == 0) {
                const int value = expected[moved];
                ASSERT_TRUE(table.erase(moved));
                table.set(name, value + 1);
                expected.erase(moved);
                expected[name] = value + 1;
            }
            break;
        case 2:
            EXPECT_EQ(table.erase(name), expected.erase(name) == 1) << step;
            break;
        default:
            table.set(name, step);
            expected[name] = step;
            break;
        }
        ASSERT_EQ(table.size(), expected.size()) << step;
        const int* found = table.find(name);
        ASSERT_EQ(found != nullptr, expected.count(name) != 0) << step;
        if (found != nullptr) {
            EXPECT_EQ(*found, expected[name]) << step;
        }
        EXPECT_EQ(table.contains(moved), expected.count(moved) != 0) << step;
    }
    EXPECT_EQ(contentsOf(table), expected);
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(table.erase(name));
    }
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(contentsOf(table).empty());
    EXPECT_EQ(table.find(nameOf(1)), nullptr);
}

// Texts that one UTF-8 form would confuse: a character and the raw bytes of its encoding, a
// lone surrogate and the replacement character, values beyond Unicode.
TEST(NameTable, KeepsApartTextsThatShareAnEncoding) {
    const std::vector<Text> names = {
        U"\u00E9",
        Text{0xDCC3, 0xDCA9},
        Text{0xD800},
        U"\uFFFD",
        Text{0x110000},
        Text{0x7FFFFFFF},
        Text{0xFFFFFFFF},
        U"a\U0010FFFF",
        Text{0x1FFFFF},
        Text{U'a', 0},
        U"a",
        U"",
    };
    NameTable<int> table;
    for (std::size_t i = 0; i < names.size(); ++i) {
        table.set(names[i], static_cast<int>(i));
    }
    ASSERT_EQ(table.size(), names.size());
    std::map<Text, int> expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_NE(table.find(names[i]), nullptr) << i;
        EXPECT_EQ(*table.find(names[i]), static_cast<int>(i));
        expected[names[i]] = static_cast<int>(i);
    }
    EXPECT_EQ(contentsOf(table), expected);
}

} // namespace
} // namespace vantor
