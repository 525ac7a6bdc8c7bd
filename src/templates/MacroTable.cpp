#include "templates/MacroTable.h"

#include <array>

namespace vantor {

namespace {

constexpr std::array<MacroInfo, 23> kMacros = {{
    {U"%name%",
     {U"the file's name without its extension; while an operator works on a variable, still the "
      U"file's name, not the variable's value",
      U"имя файла без расширения; при работе с переменной - имя файла, а не значение переменной"},
     U"%name%_small",
     U"Holiday_small"},
    {U"%ext%",
     {U"the extension without the dot; a file without an extension has one blank here, which is "
      U"dropped at the end",
      U"расширение без точки; у файла без расширения это один пробел, который в конце убирается"},
     U"%name%.%ext%.bak",
     U"Holiday.jpg.bak"},
    {U"%rndc%",
     {U"one random lower-case Latin letter, a to z",
      U"одна случайная строчная латинская буква от a до z"},
     U"%name%_%rndc%%rndc%",
     U"Holiday_qk",
     true},
    {U"%fdate%",
     {U"the date the file was last modified, dd.mm.yyyy",
      U"дата последнего изменения файла, дд.мм.гггг"},
     U"%fdate%",
     U"01.07.2023"},
    {U"%fdate.X%",
     {U"a part of that date by the letter X: d day, m month, y year in four digits, s year in two "
      U"digits (only the first letter after the dot counts; another letter inserts nothing)",
      U"часть этой даты по букве X: d - день, m - месяц, y - год четырьмя цифрами, s - год двумя "
      U"цифрами (важна только первая буква после точки; другая буква не вставляет ничего)"},
     U"%fdate.y%-%fdate.m%-%fdate.d%",
     U"2023-07-01"},
    {U"%fdatecreate%, %fdatecreate.X%",
     {U"the same for the date the file was created", U"то же для даты создания файла"},
     U"%fdatecreate.y%",
     U"2023"},
    {U"%fdateaccess%, %fdateaccess.X%",
     {U"the same for the date the file was last read",
      U"то же для даты последнего обращения к файлу"},
     U"%fdateaccess%",
     U"20.02.2024"},
    {U"%ftime%",
     {U"the time the file was last modified, hh_nn_ss (file times have even seconds)",
      U"время последнего изменения файла, чч_мм_сс (секунды у времени файла всегда чётные)"},
     U"%ftime%",
     U"08_30_14"},
    {U"%ftime.X%",
     {U"a part of that time by the letter X: h hour 00 to 23, m minutes, s seconds",
      U"часть этого времени по букве X: h - час от 00 до 23, m - минуты, s - секунды"},
     U"%ftime.h%h%ftime.m%",
     U"08h30"},
    {U"%ftimecreate%, %ftimeaccess% (.X)",
     {U"the same for the times the file was created and last read; a file that is not found (and "
      U"every folder in the folder-renaming mode) gives nothing for all file-time macros",
      U"то же для времени создания и последнего обращения; для файла, которого нет (и для папки в "
      U"режиме переименования папок), макросы времени файла не вставляют ничего"},
     U"%ftimecreate%",
     U"10_00_00"},
    {U"%date%, %date.X%",
     {U"today's date, dd.mm.yyyy, or its part by the letter X as for %fdate.X%",
      U"сегодняшняя дата, дд.мм.гггг, или её часть по букве X, как у %fdate.X%"},
     U"%name% %date.y%-%date.m%-%date.d%",
     U"Holiday 2024-03-15"},
    {U"%time%, %time.X%",
     {U"the time now, hh_nn_ss, or its part by the letter X as for %ftime.X%",
      U"текущее время, чч_мм_сс, или его часть по букве X, как у %ftime.X%"},
     U"%time%",
     U"19_05_42"},
    {U"len(X)",
     {U"the number of characters of X, written without percent signs: len(name), len(ext), "
      U"len(dir) (the folder's name), len($v) (the value of variable v); blanks inside the "
      U"brackets give 0",
      U"число символов X, пишется без знаков процента: len(name), len(ext), len(dir) (название "
      U"папки), len($v) (значение переменной v); пробелы в скобках дают 0"},
     U"len(name)",
     U"7"},
    {U"\\n",
     {U"a line break (useful in variables; in a file name it becomes a blank at the end)",
      U"перевод строки (полезен в переменных; в имени файла в конце становится пробелом)"},
     U"one\\ntwo",
     U"one\ntwo"},
    {U"%rnd(N)%",
     {U"a random whole number from 0 to N-1; 255 is taken when N is not a number",
      U"случайное целое число от 0 до N-1; если N не число, берётся 255"},
     U"%name%_%rnd(100)%",
     U"Holiday_42",
     true},
    {U"%dir%",
     {U"the name of the file's folder (the last part of its path); in the folder-renaming mode the "
      U"name of the folder itself; empty for /",
      U"название папки файла (последняя часть пути); в режиме переименования папок - название "
      U"самой папки; для / - пусто"},
     U"%dir% - %name%",
     U"Summer - Holiday"},
    {U"%dirnum%, %dirnum(N)%",
     {U"the number of the folder in the run's folder list (the first is 1), padded with zeros to "
      U"N digits (at most 10)",
      U"номер папки в списке папок запуска (первая - 1), дополненный нулями слева до N цифр (не "
      U"больше 10)"},
     U"%dirnum(3)%_%name%",
     U"002_Holiday"},
    {U"%[S,A,B]%",
     {U"B characters of the text S from character A: S is name, ext, dir or $v (the value of "
      U"variable v; %NoData% when there is no such variable); A and B are sums as in %calc()%; "
      U"without B the rest of the text",
      U"B символов текста S с символа A: S - это name, ext, dir или $v (значение переменной v; "
      U"%NoData%, если её нет); A и B - выражения, как в %calc()%; без B - до конца текста"},
     U"%[name,2,3]% %[name,1,len(name)-4]%",
     U"oli Hol"},
    {U"%[A,B]%",
     {U"the same from the text the operator works on",
      U"то же из текста, с которым работает оператор"},
     U"%[2]%",
     U"oliday"},
    {U"%[S,'text',B]%",
     {U"a text in apostrophes in A or B stands for the position where it first occurs in S "
      U"(letter case ignored)",
      U"текст в апострофах в A или B заменяется позицией, с которой он впервые встречается в S "
      U"(без учёта регистра)"},
     U"%[name,'d',100]%",
     U"day"},
    {U"%count%",
     {U"the counter's next value, by the start, end and width of the counter operator it stands "
      U"in (see the operators Counter123 and CounterABC)",
      U"следующее значение счётчика, по началу, концу и ширине оператора-счётчика, в котором он "
      U"стоит (см. операторы Counter123 и CounterABC)"},
     U"%name%_%count%",
     U"Holiday_001"},
    {U"%$V%",
     {U"the value of the script variable V (empty when there is none); the input operator and the "
      U"operators with the Var target set variables",
      U"значение переменной скрипта V (пусто, если её нет); переменные задают оператор Input и "
      U"операторы с действием Var"},
     U"%$artist% - %name%",
     U"Queen - Holiday"},
    {U"%calc(E)%",
     {U"the value of the sum E in whole numbers: + - * / strictly from left to right, without "
      U"precedence or brackets; division rounds to the nearest number (halves to the even one); a "
      U"text that is not a number counts as 0; other macros may stand inside",
      U"значение выражения E в целых числах: + - * / строго слева направо, без старшинства и "
      U"скобок; деление округляет до ближайшего целого (половины - к чётному); не число считается "
      U"нулём; внутри можно писать другие макросы"},
     U"%calc(2+3*4)% %calc(len(name)-4)%",
     U"20 3"},
}};

} // namespace

const Words kMacroExampleSituation{
    U"The examples are for the file Holiday.jpg in the folder /photos/Summer/, the second folder "
    U"of the run, on 15.03.2024 at 19:05:42; the file was last modified on 01.07.2023 at 08:30:14, "
    U"created on 02.06.2023 at 10:00:00 and last read on 20.02.2024 at 21:15:08; the variable "
    U"artist holds Queen; the operator is a digit counter with start 1, end %fcount% and three "
    U"characters.",
    U"Примеры даны для файла Holiday.jpg в папке /photos/Summer/, второй папке запуска, 15.03.2024 "
    U"в 19:05:42; файл изменён 01.07.2023 в 08:30:14, создан 02.06.2023 в 10:00:00, последнее "
    U"обращение 20.02.2024 в 21:15:08; переменная artist содержит Queen; оператор - цифровой "
    U"счётчик с началом 1, концом %fcount% и тремя знаками."};

const Words kMacroReading{
    U"A template is read from right to left, so a macro inside another one is replaced first and "
    U"the outer one sees its value: %[%name%,1,3]% takes the first three characters of the name. "
    U"Two macros cannot share a percent sign. A macro without its closing mark stays as it is, and "
    U"so do unknown words in percent signs (%width%, %title%), which particular operators fill. "
    U"Macros may be written in any letter case: %NAME% is %name%.",
    U"Шаблон читается справа налево, поэтому макрос внутри другого раскрывается первым, а внешний "
    U"видит уже его значение: %[%name%,1,3]% - первые три символа имени. Два макроса не могут "
    U"делить один знак процента. Незакрытый макрос остаётся как есть, как и неизвестные слова в "
    U"процентах (%width%, %title%), которые заполняют особые операторы. Макросы пишутся в любом "
    U"регистре: %NAME% - то же, что %name%."};

std::span<const MacroInfo> macroTable() {
    return kMacros;
}

} // namespace vantor
