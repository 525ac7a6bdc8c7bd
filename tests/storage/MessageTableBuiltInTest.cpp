#include "storage/MessageTable.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(MessageTable, BuiltInTextsAndKeys) {
    MessageTable table;
    EXPECT_EQ(table.text(0), U"");
    EXPECT_EQ(table.text(MessageTable::kLast + 1), U"");
    EXPECT_EQ(table.text(-1), U"");
    EXPECT_EQ(table.text(1), U"Очистить список папок?");
    EXPECT_EQ(table.text(28), U"Неизвестный оператор");
    EXPECT_EQ(table.text(55), U"Файл \"%s\" уже существует. Перезаписать?");
    EXPECT_EQ(table.text(51), U"Файлы скриптов (*.ini;*.txt)|*.ini;*.txt|Все файлы (*.*)|*.*");
    EXPECT_EQ(MessageTable::key(5), U"Lang05");
    EXPECT_EQ(MessageTable::key(55), U"Lang55");
    for (int i = 1; i <= MessageTable::kCount; ++i) {
        EXPECT_FALSE(table.text(i).empty()) << i;
    }
}

TEST(MessageTable, TenAndEighteenShareATextButAreReplacedApart) {
    MessageTable table;
    EXPECT_EQ(table.text(10), U"Шаблон:");
    EXPECT_EQ(table.text(18), table.text(10));
    table.set(18, U"Template:");
    EXPECT_EQ(table.text(10), U"Шаблон:");
    EXPECT_EQ(table.text(18), U"Template:");
    table.FillMessageTable();
    EXPECT_EQ(table.text(18), U"Шаблон:");
}

TEST(MessageTable, LineBreaksAreRealExceptInMessage35) {
    MessageTable table;
    EXPECT_NE(table.text(4).find(U"'*.*'\nОперация прервана"), Text::npos);
    EXPECT_NE(table.text(35).find(U".\\nВ папке"), Text::npos);
    EXPECT_EQ(table.text(35).find(U'\n'), Text::npos);
    EXPECT_EQ(table.text(40).substr(0, 37), U"Формат запуска в автоматическом режим");
    EXPECT_NE(table.text(40).find(U"\n\nVantor.exe номер_шаблона c|m skip|over"), Text::npos);
}

TEST(MessageTable, FormatsInTheOrderOfThePlaceholders) {
    MessageTable table;
    EXPECT_EQ(table.format(27, {3, table.text(28)}), U"Ошибка в строке 3: Неизвестный оператор");
    EXPECT_EQ(table.format(30, {60}),
              U"Можно задавать только 60 переменных! Текущий запрос будет игнорирован.");
    EXPECT_EQ(table.format(35, {U"a", U"b", U"/t/", U"b"}),
              U"Не могу переименовать файл \"a\" в файл \"b\".\\nВ папке \"/t/\" файл \"b\" уже "
              U"существует!");
}

} // namespace
} // namespace vantor
