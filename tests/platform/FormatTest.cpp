#include "platform/Format.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(FormatMessage, FillsPlaceholdersInOrderAndCopiesEverythingElse) {
    EXPECT_EQ(formatMessage(U"Ошибка в строке %d: %s", {1, U"Неизвестный оператор"}),
              U"Ошибка в строке 1: Неизвестный оператор");
    EXPECT_EQ(formatMessage(U"%s-%s", {U"a", U"b"}), U"a-b");
    EXPECT_EQ(formatMessage(U"100%% %x %n", {}), U"100%% %x %n");
    EXPECT_EQ(formatMessage(U"%d", {U"text"}), U"text");
    EXPECT_EQ(formatMessage(U"%s", {-42}), U"-42");
}

TEST(FormatMessage, HostileTextsWithTooFewArgumentsStayDefined) {
    // A language file may hold any text: a placeholder without an argument stays as written.
    EXPECT_EQ(formatMessage(U"%n%s%s%s%x%d%d", {U"A"}), U"%nA%s%s%x%d%d");
    EXPECT_EQ(formatMessage(U"%s%d", {}), U"%s%d");
    EXPECT_EQ(formatMessage(U"%", {U"x"}), U"%");
    EXPECT_EQ(formatMessage(U"end %", {}), U"end %");
    // An argument's own "%s" is not filled again.
    EXPECT_EQ(formatMessage(U"%s %s", {U"%s", U"b"}), U"%s b");
}

} // namespace
} // namespace vantor
