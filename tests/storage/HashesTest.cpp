#include "storage/Hashes.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(TStringHash, ExactCaseKeysReplaceOnSetAndKeepFirstSetOrder) {
    TStringHash table;
    EXPECT_TRUE(table.set(U"last-name", U"Ivanov"));
    EXPECT_TRUE(table.set(U"Last-Name", U"other"));
    EXPECT_TRUE(table.set(U"book-title", U"Book"));
    EXPECT_TRUE(table.set(U"last-name", U"Petrov"));

    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.get(U"last-name"), Text(U"Petrov"));
    EXPECT_EQ(table.get(U"Last-Name"), Text(U"other"));
    EXPECT_FALSE(table.contains(U"LAST-NAME"));
    EXPECT_EQ(table.get(U"missing"), std::nullopt);
    EXPECT_EQ(table.value(U"missing"), U"");
    EXPECT_EQ(table.keys(), (std::vector<Text>{U"last-name", U"Last-Name", U"book-title"}));

    // An empty value is a value; an empty key is refused.
    EXPECT_TRUE(table.set(U"empty", U""));
    EXPECT_TRUE(table.contains(U"empty"));
    EXPECT_FALSE(table.set(U"", U"x"));
    EXPECT_FALSE(table.contains(U""));
    EXPECT_EQ(table.size(), 4u);

    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(table.contains(U"last-name"));
    EXPECT_TRUE(table.set(U"last-name", U"again"));
    EXPECT_EQ(table.value(U"last-name"), U"again");
}

} // namespace
} // namespace vantor
