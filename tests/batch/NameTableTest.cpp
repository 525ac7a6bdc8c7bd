// The table of a simulated folder's names: it must answer exactly as a map of texts would,
// through growth, erased names and the dropping of their bytes, and must never take two
// different texts for one name.

#include "batch/NameTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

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

std::vector<std::pair<Text, int>> inOrder(const NameTable<int>& table) {
    std::vector<std::pair<Text, int>> out;
    table.forEach([&](Text name, int value) { out.emplace_back(std::move(name), value); });
    return out;
}

Text numberedName(unsigned k) {
    return U"n" + Text(1, static_cast<char32_t>(U'a' + k % 26)) + toText(static_cast<int>(k)) +
           (k % 5 == 0 ? U".\u00E9" : U".t");
}

// Renaming an entry leaves the table exactly as erasing it and setting it under the new name
// would: the same answers and the same order of entries, through growth, erased slots and the
// dropping of the bytes of names that are gone; a rename onto a taken name or from a free one
// changes nothing.
TEST(NameTable, RenameLeavesWhatEraseAndSetWould) {
    std::mt19937 random(11);
    NameTable<int> renamed;
    NameTable<int> reference;
    using Key = NameTable<int>::Key;
    for (unsigned k = 0; k < 2000; k += 2) {
        renamed.set(Key(numberedName(k)), static_cast<int>(k));
        reference.set(numberedName(k), static_cast<int>(k));
    }
    for (int step = 0; step < 30000; ++step) {
        const Key from(numberedName(static_cast<unsigned>(random() % 3000)));
        const Key to(numberedName(static_cast<unsigned>(random() % 3000)));
        if (random() % 8 == 0) {
            const int value = step;
            renamed.set(from, value);
            reference.set(name_table::textOfKey(from.bytes()), value);
        } else if (random() % 8 == 0) {
            ASSERT_EQ(renamed.erase(from), reference.erase(name_table::textOfKey(from.bytes())));
        } else {
            const Text fromName = name_table::textOfKey(from.bytes());
            const Text newName = name_table::textOfKey(to.bytes());
            const int* value = reference.find(fromName);
            const bool possible = value != nullptr && !reference.contains(newName);
            if (possible) {
                const int kept = *value;
                reference.erase(fromName);
                reference.set(newName, kept);
            }
            ASSERT_EQ(renamed.rename(from, to), possible) << step;
        }
        ASSERT_EQ(renamed.size(), reference.size()) << step;
        ASSERT_EQ(renamed.contains(from), reference.contains(name_table::textOfKey(from.bytes())));
        const int* there = renamed.find(to);
        const int* expected = reference.find(name_table::textOfKey(to.bytes()));
        ASSERT_EQ(there != nullptr, expected != nullptr) << step;
        if (there != nullptr) {
            ASSERT_EQ(*there, *expected) << step;
        }
        if (step % 1000 == 0) {
            ASSERT_EQ(inOrder(renamed), inOrder(reference)) << step;
        }
    }
    EXPECT_EQ(inOrder(renamed), inOrder(reference));
}

// Putting a prefix before the chosen names in one pass leaves what renaming them one after
// another would; it is refused, changing nothing, when a name already has the prefix (it
// could be taken, or be another entry's new name) or a new name would be too long.
TEST(NameTable, PrefixesChosenNamesAsRenamingEachWould) {
    const Text prefix = U"_p_";
    const NameTable<int>::Key prefixKey(prefix);
    const auto filled = [](NameTable<int>& table) {
        for (unsigned k = 0; k < 3000; ++k) {
            table.set(numberedName(k), static_cast<int>(k));
        }
        for (unsigned k = 0; k < 3000; k += 3) {
            table.erase(numberedName(k)); // erased slots and bytes to drop
        }
    };
    const auto chosen = [](int value) { return value % 2 == 0; };

    NameTable<int> table;
    filled(table);
    NameTable<int> reference;
    filled(reference);
    std::map<Text, int> told;
    ASSERT_TRUE(table.prefixNames(prefixKey, 255, chosen, [&](int value, std::string_view key) {
        EXPECT_TRUE(told.emplace(name_table::textOfKey(key), value).second);
    }));
    std::map<Text, int> expectedTold;
    for (const auto& [name, value] : inOrder(reference)) {
        if (chosen(value)) {
            ASSERT_TRUE(
                reference.rename(NameTable<int>::Key(name), NameTable<int>::Key(prefix + name)));
            expectedTold[prefix + name] = value;
        }
    }
    EXPECT_EQ(inOrder(table), inOrder(reference));
    EXPECT_EQ(told, expectedTold);
    for (unsigned k = 0; k < 3000; ++k) {
        const int* old = table.find(numberedName(k));
        const int* prefixed = table.find(prefix + numberedName(k));
        EXPECT_EQ(old != nullptr, k % 3 != 0 && k % 2 != 0) << k;
        EXPECT_EQ(prefixed != nullptr, k % 3 != 0 && k % 2 == 0) << k;
    }
    // The table still grows and finds after it.
    for (unsigned k = 3000; k < 6000; ++k) {
        table.set(numberedName(k), static_cast<int>(k));
    }
    EXPECT_EQ(table.size(), reference.size() + 3000);
    EXPECT_NE(table.find(prefix + numberedName(2)), nullptr);

    struct Refusal {
        const char* why;
        Text extraName;
        std::size_t longest;
    };
    const std::vector<Refusal> refusals = {
        {"a name that is not chosen has the prefix", prefix + U"x", 255},
        {"a chosen name has the prefix", prefix + numberedName(4), 255},
        {"a new name is too long", Text(253, U'x'), 255},
        {"the prefix alone is too long", U"y", 2},
    };
    for (const Refusal& refusal : refusals) {
        NameTable<int> refused;
        filled(refused);
        refused.set(refusal.extraName, 4000); // chosen: an even value
        const auto before = inOrder(refused);
        bool called = false;
        EXPECT_FALSE(refused.prefixNames(prefixKey, refusal.longest, chosen,
                                         [&](int, std::string_view) { called = true; }))
            << refusal.why;
        EXPECT_FALSE(called) << refusal.why;
        EXPECT_EQ(inOrder(refused), before) << refusal.why;
    }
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
