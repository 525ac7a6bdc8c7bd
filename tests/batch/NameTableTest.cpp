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

// After a prefix is put before names, the table answers as a map of the prefixed names would,
// while the old names are set anew beside them, entries are renamed and erased by name and by
// handle, the table grows and drops the bytes of names that are gone, and a second prefix is put
// before other names; a handle reaches its entry through all of it.
TEST(NameTable, AnswersUnderAPrefixAsAMapAndKeepsEachHandle) {
    std::mt19937 random(23);
    using Key = NameTable<int>::Key;
    const Text prefix = U"_p_";
    NameTable<int> table;
    std::map<Text, int> expected;
    std::map<int, std::uint32_t> handleOf; // by value: each value stands once
    int nextValue = 0;
    const auto put = [&](const Text& name) {
        const int value = nextValue++;
        handleOf[value] = table.put(name, value);
        expected[name] = value;
    };
    for (unsigned k = 0; k < 1500; ++k) {
        put(numberedName(k));
    }
    ASSERT_TRUE(table.prefixNames(
        Key(prefix), 255, [](int value) { return value % 2 == 0; }, [](int, std::string_view) {}));
    std::map<Text, int> prefixed;
    for (const auto& [name, value] : expected) {
        prefixed[value % 2 == 0 ? prefix + name : name] = value;
    }
    expected = std::move(prefixed);
    ASSERT_EQ(contentsOf(table), expected);

    const auto nameOfValue = [&](int value) {
        for (const auto& [name, v] : expected) {
            if (v == value) {
                return name;
            }
        }
        return Text();
    };
    for (int step = 0; step < 6000; ++step) {
        const unsigned k = static_cast<unsigned>(random() % 1500);
        const Text name = random() % 2 == 0 ? prefix + numberedName(k) : numberedName(k);
        const Text other = numberedName(static_cast<unsigned>(random() % 3000));
        switch (random() % 5) {
        case 0: // an old name set anew beside its prefixed entry
            if (expected.count(name) == 0) {
                put(name);
            }
            break;
        case 1: { // renamed by name
            const bool possible = expected.count(name) != 0 && expected.count(other) == 0;
            ASSERT_EQ(table.rename(Key(name), Key(other)), possible) << step;
            if (possible) {
                expected[other] = expected[name];
                expected.erase(name);
            }
            break;
        }
        case 2: { // renamed by handle
            if (expected.count(name) == 0) {
                break;
            }
            const int value = expected[name];
            const bool possible = expected.count(other) == 0;
            ASSERT_EQ(table.rename(handleOf[value], Key(other)), possible) << step;
            if (possible) {
                expected.erase(name);
                expected[other] = value;
            }
            break;
        }
        case 3: // erased, by name or by handle
            if (expected.count(name) != 0) {
                const int value = expected[name];
                if (step % 2 == 0) {
                    table.erase(handleOf[value]);
                } else {
                    ASSERT_TRUE(table.erase(name));
                }
                expected.erase(name);
                handleOf.erase(value);
            }
            break;
        default: // looked up under both names
            ASSERT_EQ(table.contains(name), expected.count(name) != 0) << step;
            ASSERT_EQ(table.contains(numberedName(k)), expected.count(numberedName(k)) != 0);
            break;
        }
        ASSERT_EQ(table.size(), expected.size()) << step;
        if (step % 500 == 0) {
            ASSERT_EQ(contentsOf(table), expected) << step;
            for (const auto& [value, handle] : handleOf) {
                const int* there = table.valueOf(handle);
                ASSERT_NE(there, nullptr) << step;
                ASSERT_EQ(*there, value) << step;
                ASSERT_EQ(table.find(nameOfValue(value)), there) << step;
            }
        }
    }
    // A second prefix writes the first out: every name is then what it was, with the new prefix
    // before the chosen ones.
    const Text second = U"_q_";
    ASSERT_TRUE(table.prefixNames(
        Key(second), 255, [](int value) { return value % 3 == 0; }, [](int, std::string_view) {}));
    std::map<Text, int> twice;
    for (const auto& [name, value] : expected) {
        twice[value % 3 == 0 ? second + name : name] = value;
    }
    EXPECT_EQ(contentsOf(table), twice);
    for (const auto& [name, value] : twice) {
        ASSERT_NE(table.find(name), nullptr) << toUtf8Lossless(name);
        EXPECT_EQ(table.find(name), table.valueOf(handleOf[value]));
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
