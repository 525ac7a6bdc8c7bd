#include "storage/MessageTable.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(MessageTable, BuiltInTextsAndKeys) {
    MessageTable table;
    EXPECT_EQ(table.textAt(0), U"");
    EXPECT_EQ(table.textAt(MessageTable::kLast + 1), U"");
    EXPECT_EQ(table.textAt(-1), U"");
    EXPECT_EQ(table.text(Message::ClearFolderList), U"Очистить список папок?");
    EXPECT_EQ(table.text(Message::UnknownOperator), U"Неизвестный оператор");
    EXPECT_EQ(table.text(Message::OverwriteQuestion), U"Файл \"%s\" уже существует. Перезаписать?");
    EXPECT_EQ(table.text(Message::ScriptFileFilter),
              U"Файлы скриптов (*.ini;*.txt)|*.ini;*.txt|Все файлы (*.*)|*.*");
    EXPECT_EQ(MessageTable::key(5), U"Lang05");
    EXPECT_EQ(MessageTable::key(55), U"Lang55");
    // From 100 on, three digits: no key is that of a message below 100.
    EXPECT_EQ(MessageTable::key(100), U"Lang100");
    EXPECT_EQ(MessageTable::key(MessageTable::kLast), U"Lang" + toText(MessageTable::kLast));
    for (int i = 1; i <= MessageTable::kCount; ++i) {
        EXPECT_FALSE(table.textAt(i).empty()) << i;
    }
}

TEST(MessageTable, TenAndEighteenShareATextButAreReplacedApart) {
    MessageTable table;
    EXPECT_EQ(table.text(Message::TemplateLabel), U"Шаблон:");
    EXPECT_EQ(table.text(Message::CounterTemplateLabel), table.text(Message::TemplateLabel));
    table.set(Message::CounterTemplateLabel, U"Template:");
    EXPECT_EQ(table.text(Message::TemplateLabel), U"Шаблон:");
    EXPECT_EQ(table.text(Message::CounterTemplateLabel), U"Template:");
    table.FillMessageTable();
    EXPECT_EQ(table.text(Message::CounterTemplateLabel), U"Шаблон:");
}

TEST(MessageTable, LineBreaksAreRealExceptInMessage35) {
    MessageTable table;
    EXPECT_NE(table.text(Message::NoMasks).find(U"'*.*'\nОперация прервана"), Text::npos);
    EXPECT_NE(table.text(Message::NameTaken).find(U".\\nВ папке"), Text::npos);
    EXPECT_EQ(table.text(Message::NameTaken).find(U'\n'), Text::npos);
    EXPECT_EQ(table.text(Message::AutomaticModeUsage).substr(0, 37),
              U"Формат запуска в автоматическом режим");
    EXPECT_NE(
        table.text(Message::AutomaticModeUsage).find(U"\n\nVantor.exe номер_шаблона c|m skip|over"),
        Text::npos);
}

TEST(MessageTable, FormatsInTheOrderOfThePlaceholders) {
    MessageTable table;
    EXPECT_EQ(table.format(Message::ErrorInLine, {3, table.text(Message::UnknownOperator)}),
              U"Ошибка в строке 3: Неизвестный оператор");
    EXPECT_EQ(table.format(Message::TooManyVariables, {60}),
              U"Можно задавать только 60 переменных! Текущий запрос будет игнорирован.");
    EXPECT_EQ(table.format(Message::NameTaken, {U"a", U"b", U"/t/", U"b"}),
              U"Не могу переименовать файл \"a\" в файл \"b\".\\nВ папке \"/t/\" файл \"b\" уже "
              U"существует!");
}

} // namespace
} // namespace vantor
