#include "models/OperatorReference.h"

#include <algorithm>

namespace vantor {

namespace {

using K = OperatorKind;
using N = SharedNote;

// The field that names the variable of the case and character operators.
const ReferenceParameter kVariableField{
    {U"variable", U"переменная"},
    {U"only with the Var target: %$name%= names the variable whose value is changed; empty "
     U"otherwise",
     U"только с действием Var: %$имя%= называет переменную, значение которой меняется; иначе "
     U"пусто"}};

const ReferenceParameter kTemplateField{
    {U"template", U"шаблон"},
    {U"the new name: its macros are expanded first, then the placeholders below are filled",
     U"новое имя: сначала раскрываются его макросы, затем заполняются метки ниже"}};

const ReferenceParameter kV2OnlyField{
    {U"v2only", U"только_v2"},
    {U"1: take the tag values from the ID3v2 tag only; 0: an empty ID3v2 value is taken from "
     U"the ID3v1 tag",
     U"1: брать значения только из тега ID3v2; 0: пустое значение ID3v2 берётся из тега ID3v1"}};

// The placeholders of the ID3 tags, as the ID3 tag operators fill them.
std::vector<ReferencePlaceholder> id3Placeholders(bool withGenreId) {
    std::vector<ReferencePlaceholder> list = {
        {U"%title%", {U"title", U"название"}},
        {U"%artist%", {U"artist", U"исполнитель"}},
        {U"%album%", {U"album", U"альбом"}},
        {U"%year%", {U"year", U"год"}},
        {U"%comment%", {U"comment", U"комментарий"}},
        {U"%track%", {U"track number, without leading zeros", U"номер трека, без ведущих нулей"}},
        {U"%genre%",
         {U"genre (for ID3v1 the name of its genre number)",
          U"жанр (для ID3v1 - название жанра по его номеру)"}},
    };
    if (withGenreId) {
        list.push_back({U"%genreid%",
                        {U"the genre number of the ID3v1 tag, 255 without one",
                         U"номер жанра тега ID3v1, 255 без него"}});
    }
    for (ReferencePlaceholder p : std::initializer_list<ReferencePlaceholder>{
             {U"%composer%", {U"composer (ID3v2 only)", U"композитор (только ID3v2)"}},
             {U"%encoder%", {U"encoded by (ID3v2 only)", U"кодировщик (только ID3v2)"}},
             {U"%copyright%", {U"copyright (ID3v2 only)", U"авторские права (только ID3v2)"}},
             {U"%language%", {U"language (ID3v2 only)", U"язык (только ID3v2)"}},
             {U"%link%", {U"link (ID3v2 only)", U"ссылка (только ID3v2)"}},
         }) {
        list.push_back(p);
    }
    return list;
}

// What the operators over the media libraries do with a file they cannot read.
const Words kMediaFailures{
    U"The template is always applied: a file the library cannot read, or one without the data "
    U"the template asks for, gets empty placeholders, and a warning names the first such file of "
    U"the run; the run goes on.",
    U"Шаблон применяется всегда: если библиотека не может прочитать файл или в нём нет данных, "
    U"которые просит шаблон, метки становятся пустыми, а первый такой файл запуска называется в "
    U"предупреждении; запуск продолжается."};

// What PhotoMeta and VideoMeta say about the order by date taken.
const Words kTakenOrder{
    U"To order photos and videos by when they were taken, choose the sort by date taken "
    U"(--sort taken): files without that time take their place by their modification date.",
    U"Чтобы упорядочить снимки и видео по времени съёмки, выберите сортировку \"По дате "
    U"съёмки\" (--sort taken): файлы без этого времени встают в общий ряд по дате изменения."};

// The placeholders of a stream that several readers share.
const ReferencePlaceholder kDuration{
    U"%duration%",
    {U"duration in seconds (a real number)", U"длительность в секундах (дробное число)"}};
const ReferencePlaceholder kChanMode{
    U"%chanmode%",
    {U"channel mode (Mono, Stereo, Joint Stereo)", U"режим каналов (Mono, Stereo, Joint Stereo)"}};
const ReferencePlaceholder kSampleRate{U"%samplerate%",
                                       {U"sample rate, Hz", U"частота дискретизации, Гц"}};
const ReferencePlaceholder kBitRate{U"%bitrate%", {U"bit rate, kbit/s", U"битрейт, кбит/с"}};

std::vector<ReferencePlaceholder> id3AndStream(bool withGenreId,
                                               std::vector<ReferencePlaceholder> stream) {
    std::vector<ReferencePlaceholder> list = id3Placeholders(withGenreId);
    list.insert(list.end(), stream.begin(), stream.end());
    return list;
}

const std::vector<ReferenceParameter> kCounterFields = {
    {{U"start", U"начало"},
     {U"the first value (may hold macros): a number for digits, letters for letters",
      U"первое значение (можно с макросами): число у цифрового, буквы у буквенного"}},
    {{U"end", U"конец"},
     {U"the last value of the digit counter, or %fcount%: no end, but again from the start "
      U"in every folder; not used by the letter counter",
      U"последнее значение цифрового счётчика или %fcount%: без конца, но в каждой папке "
      U"заново; у буквенного не используется"}},
    {{U"width", U"ширина"},
     {U"how many characters the value takes at least: digits get leading zeros, letters "
      U"leading A's",
      U"сколько символов как минимум занимает значение: цифры дополняются нулями слева, "
      U"буквы - буквами A"}},
    {{U"template", U"шаблон"},
     {U"the new name, in which %count% stands for the value",
      U"новое имя, в котором %count% заменяется значением"}}};
const Words kCounterShared{
    U"All counters of a script share one value, which starts again at every run; two %count% "
    U"in one template are two steps. The files are counted in the order of the chosen sort. "
    U"With All or Var the counter changes nothing but sets the kind (digits or letters) of "
    U"a later %count% in other operators.",
    U"Все счётчики скрипта делят одно значение, которое начинается заново при каждом "
    U"запуске; два %count% в одном шаблоне - два шага. Файлы считаются в порядке выбранной "
    U"сортировки. С действием All или Var счётчик ничего не меняет, но задаёт вид (цифры или "
    U"буквы) для последующего %count% в других операторах."};
const Words kCounterInDebugger{
    U"In the script debugger every step is a run of its own, so the counter moves on with every "
    U"step; Reset starts the count again.",
    U"В окне отладки каждый шаг - это отдельный запуск скрипта, поэтому счётчик продвигается с "
    U"каждым шагом; кнопка \"Сброс\" начинает счёт заново."};

// Every entry, in the order of the operator table.
const std::vector<OperatorReference> kReference = [] {
    std::vector<OperatorReference> r = {
        {K::RegDown,
         {U"Lower case", U"Нижний регистр"},
         {U"Turns every letter into lower case, in every alphabet.",
          U"Переводит все буквы в нижний регистр, в любом алфавите."},
         {kVariableField},
         {},
         {},
         {{{U"RegDown    [All ]: "}, {U"My Photo.JPG"}, {U"my photo.jpg"}},
          {{U"RegDown    [Name]: "}, {U"ОТЧЁТ 2024.PDF"}, {U"отчёт 2024.PDF"}}},
         N::Targets},
        {K::RegUp,
         {U"Upper case", U"Верхний регистр"},
         {U"Turns every letter into upper case, in every alphabet.",
          U"Переводит все буквы в верхний регистр, в любом алфавите."},
         {kVariableField},
         {},
         {},
         {{{U"RegUp      [Name]: "}, {U"invoice_7.pdf"}, {U"INVOICE_7.pdf"}},
          {{U"RegUp      [Ext ]: "}, {U"фото.jpg"}, {U"фото.JPG"}}},
         N::Targets},
        {K::Capitalize,
         {U"Capital letters", U"С большой буквы"},
         {U"Turns the text into lower case and then its first letter, or the first letter of "
          U"every word, into upper case.",
          U"Переводит текст в нижний регистр, а затем его первую букву или первую букву каждого "
          U"слова - в верхний."},
         {kVariableField,
          {{U"everyword", U"каждое_слово"},
           {U"0: only the first letter of the text; 1: the first letter of every word",
            U"0: только первая буква текста; 1: первая буква каждого слова"}}},
         {},
         {{U"A word begins after a blank, a digit, a punctuation mark, \"[\", \"]\" or \"_\"; an "
           U"apostrophe belongs to its word (O'neil). With All the name and the extension are "
           U"capitalized each on its own.",
           U"Слово начинается после пробела, цифры, знака препинания, \"[\", \"]\" или \"_\"; "
           U"апостроф относится к своему слову (O'neil). С действием All имя и расширение "
           U"обрабатываются каждое отдельно."}},
         {{{U"Capitalize [Name]: |0"}, {U"my PHOTO.JPG"}, {U"My photo.JPG"}},
          {{U"Capitalize [Name]: |1"},
           {U"the_beatles-let it be.mp3"},
           {U"The_Beatles-Let It Be.mp3"}}},
         N::Targets},
        {K::RegShablon,
         {U"Own case pattern", U"Свой шаблон регистра"},
         {U"Changes the case of the letters by a pattern, position by position.",
          U"Меняет регистр букв по шаблону, позиция за позицией."},
         {{{U"pattern", U"шаблон"},
           {U"one character for each character of the text: C (a capital Latin C) makes that "
            U"letter upper case, s (a small Latin s) lower case, any other character (S, c, a "
            U"dot, a blank) leaves it as it is",
            U"по символу на каждый символ текста: C (заглавная латинская C) делает букву "
            U"заглавной, s (строчная латинская s) - строчной, любой другой символ (S, c, точка, "
            U"пробел) оставляет её как есть"}}},
         {},
         {{U"Characters beyond the end of the pattern stay as they are; extra characters of the "
           U"pattern do nothing. The pattern is taken as written: macros in it are not expanded. "
           U"With All the pattern covers the name, the dot and the extension.",
           U"Символы дальше конца шаблона не меняются; лишние символы шаблона ничего не делают. "
           U"Шаблон берётся как написан, макросы в нём не раскрываются. С действием All шаблон "
           U"накладывается на имя вместе с точкой и расширением."},
          {U"To make only the first letter a capital and leave the rest alone, a pattern of one "
           U"letter is enough: C.",
           U"Чтобы только первая буква стала заглавной, а остальное не менялось, достаточно "
           U"шаблона из одной буквы: C."}},
         {{{U"RegShablon [Name]: CsC"},
           {U"abcd.txt"},
           {U"AbCd.txt"},
           {},
           {U"the fourth letter lies beyond the pattern", U"четвёртая буква вне шаблона"}},
          {{U"RegShablon [All ]: Cssss...CCC"},
           {U"PHOTO01.jpg"},
           {U"Photo01.JPG"},
           {},
           {U"the three dots pass over 01 and the dot of the name",
            U"три точки шаблона пропускают 01 и точку имени"}}},
         N::Targets},
        {K::PrintQuote,
         {U"Escapes to characters", U"Printable Quote -> Windows"},
         {U"Turns the escapes %XX and =XX of web addresses and mail headers into the characters "
          U"they stand for.",
          U"Переводит последовательности %XX и =XX из веб-адресов и почтовых заголовков в "
          U"символы, которые они обозначают."},
         {kVariableField},
         {},
         {{U"Each %XX, =XX and \\'XX (XX two hexadecimal digits) becomes the byte XX, and the "
           U"bytes are read as Windows-1251 text; an \"=\" at the end of a line (a soft line "
           U"break) "
           U"is dropped. A percent-encoded UTF-8 name therefore needs UTF8 after this operator.",
           U"Каждая последовательность %XX, =XX и \\'XX (XX - две шестнадцатеричные цифры) "
           U"становится байтом XX, а байты читаются как текст Windows-1251; \"=\" в конце строки "
           U"(мягкий перенос) убирается. Имени в UTF-8, записанному через %XX, после этого "
           U"оператора нужен оператор UTF8."}},
         {{{U"PrintQuote [Name]: "}, {U"File%20-%20%281%29.jpg"}, {U"File - (1).jpg"}},
          {{U"PrintQuote [Name]: "}, {U"Report=20final.doc"}, {U"Report final.doc"}},
          {{U"PrintQuote [Name]: ", U"UTF8       [Name]: "},
           {U"%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82.txt"},
           {U"Привет.txt"}}},
         N::Targets},
        {K::Translite,
         {U"Cyrillic to Latin", U"Русский -> Translit"},
         {U"Writes Russian letters with Latin letters.", U"Записывает русские буквы латинскими."},
         {kVariableField},
         {},
         {{U"The built-in table writes ж zh, х h, ц c, ч ch, ш and щ sh, й iy, ё ie, ю iu, я ia, "
           U"э e, ъ '' and ь '; other characters stay. A file translite.txt in the data folder "
           U"replaces the table: its first line lists the letters, its second line what they "
           U"become, and a letter followed by a blank in the first line becomes two characters.",
           U"Встроенная таблица пишет ж как zh, х - h, ц - c, ч - ch, ш и щ - sh, й - iy, ё - "
           U"ie, ю - iu, я - ia, э - e, ъ - '' и ь - '; прочие символы остаются. Файл "
           U"translite.txt в папке данных заменяет таблицу: в первой строке буквы, во второй - "
           U"во что они превращаются, а буква, за которой в первой строке стоит пробел, "
           U"превращается в два символа."}},
         {{{U"Translite  [Name]: "}, {U"Картинка1.jpg"}, {U"Kartinka1.jpg"}},
          {{U"Translite  [All ]: "}, {U"Щука и жук.txt"}, {U"Shuka i zhuk.txt"}}},
         N::Targets},
        {K::Russian,
         {U"Latin to Cyrillic", U"Translit -> Русский"},
         {U"Turns a Russian name written in Latin letters back into Russian letters.",
          U"Переводит русское название, записанное латинскими буквами, обратно в русские буквы."},
         {kVariableField},
         {},
         {{U"Pairs are read first: zh ж, kh х, tz ц, ch ч, sh ш, hh щ, jo ё, eh э, ju and yu ю, "
           U"ja and ya я, jj and iy й; then single letters: c ц, j й, x х, w щ, y ы, ' ь, ` ъ. "
           U"A word followed by a blank, a digit or a punctuation mark is corrected: ет, поет, "
           U"дуел, екс, ео, електр and щаст at its start become эт, поэт, дуэл, экс, эо, электр "
           U"and счаст, and ыи, йу, йа at its end become ый, ию, ия (the last word of the text "
           U"is never corrected; the first word, when corrected, starts with a capital).",
           U"Сначала читаются пары: zh - ж, kh - х, tz - ц, ch - ч, sh - ш, hh - щ, jo - ё, eh - "
           U"э, ju и yu - ю, ja и ya - я, jj и iy - й; затем одиночные буквы: c - ц, j - й, x - "
           U"х, w - щ, y - ы, ' - ь, ` - ъ. Слово, за которым стоит пробел, цифра или знак "
           U"препинания, исправляется: ет, поет, дуел, екс, ео, електр и щаст в начале "
           U"становятся эт, поэт, дуэл, экс, эо, электр и счаст, а ыи, йу, йа в конце - ый, "
           U"ию, ия (последнее слово текста не исправляется; первое слово после исправления "
           U"начинается с заглавной)."}},
         {{{U"Russian    [Name]: "}, {U"Kartinka1.jpg"}, {U"Картинка1.jpg"}},
          {{U"Russian    [Name]: "}, {U"poet i novyi dom.txt"}, {U"поэт и новый дом.txt"}}},
         N::Targets},
        {K::Add,
         {U"Text from a template", U"Добавить"},
         {U"Replaces the name, the extension or a variable's value by a text built from a "
          U"template.",
          U"Заменяет имя, расширение или значение переменной текстом, построенным по шаблону."},
         {{{U"template", U"шаблон"},
           {U"the new text with template macros (see vantor --macros)",
            U"новый текст с макросами шаблона (см. vantor --macros)"}}},
         {},
         {{U"The old name is not kept unless the template puts it in, so adding a text to the "
           U"name is a template such as %name%_text or text_%name%. Macros may be written in any "
           U"letter case; everything that is not a macro is taken as it stands. With All the "
           U"operator does nothing: choose Name, Ext or Var.",
           U"Прежнее имя не сохраняется, если шаблон сам его не вставляет, поэтому \"добавить\" "
           U"текст к имени - это шаблон вида %name%_текст или текст_%name%. Макросы пишутся в "
           U"любом регистре; всё, что не макрос, переносится как есть. С действием All оператор "
           U"ничего не делает: выберите Name, Ext или Var."}},
         {{{U"Add        [Name]: %dir% - %name%"},
           {U"Holiday.jpg"},
           {U"Summer - Holiday.jpg"},
           {{U"folder", U"Summer"}}},
          {{U"Add        [Name]: %[name,1,len(name)-4]%"}, {U"Holiday.jpg"}, {U"Hol.jpg"}},
          {{U"Add        [Ext ]: jpg"}, {U"Scan.JPEG"}, {U"Scan.jpg"}}},
         N::Targets},
        {K::Delete,
         {U"Delete characters", U"Удалить символы"},
         {U"Deletes a number of characters from a position.",
          U"Удаляет несколько символов с заданной позиции."},
         {{{U"from", U"с"},
           {U"the position of the first character to delete, 1 for the first; a sum of numbers "
            U"and macros, as in %calc()%",
            U"позиция первого удаляемого символа, 1 - первый; выражение из чисел и макросов, "
            U"как в %calc()%"}},
          {{U"count", U"сколько"},
           {U"how many characters, also a sum", U"сколько символов, тоже выражение"}}},
         {},
         {{U"Nothing is deleted when the position is below 1 or past the end, or when the count "
           U"is below 1; a count past the end deletes up to the end.",
           U"Ничего не удаляется, если позиция меньше 1 или за концом текста, или если число "
           U"символов меньше 1; число за конец текста удаляет до конца."}},
         {{{U"Delete     [Name]: 1|4"}, {U"IMG_0042.jpg"}, {U"0042.jpg"}},
          {{U"Delete     [Name]: len(name)-4|5"}, {U"Holiday 2024.jpg"}, {U"Holiday.jpg"}}},
         N::Targets},
        {K::Insert,
         {U"Insert text", U"Вставить текст"},
         {U"Inserts a text before the character at a position.",
          U"Вставляет текст перед символом в заданной позиции."},
         {{{U"text", U"текст"},
           {U"the text to insert, taken as written (macros are not expanded)",
            U"вставляемый текст, как написан (макросы не раскрываются)"}},
          {{U"position", U"позиция"},
           {U"1 puts the text in front; a sum of numbers and macros",
            U"1 - в начало; выражение из чисел и макросов"}}},
         {},
         {{U"A position past the end puts the text before the last character, and a position "
           U"below 1 in front; to append a text at the end use Add with %name%text.",
           U"Позиция за концом текста вставляет перед последним символом, позиция меньше 1 - в "
           U"начало; чтобы дописать текст в конец, служит Add с шаблоном %name%текст."}},
         {{{U"Insert     [Name]: 2024 |1"}, {U"Holiday.jpg"}, {U"2024 Holiday.jpg"}},
          {{U"Insert     [Name]: -|3"}, {U"Holiday.jpg"}, {U"Ho-liday.jpg"}}},
         N::Targets},
        {K::Replace,
         {U"Replace text", U"Заменить текст"},
         {U"Replaces every occurrence of one text by another.",
          U"Заменяет каждое вхождение одного текста другим."},
         {{{U"find", U"найти"}, {U"the text to find (a template)", U"искомый текст (шаблон)"}},
          {{U"replacement", U"заменить"},
           {U"what it becomes (a template); empty deletes it",
            U"на что заменить (шаблон); пусто - удалить"}}},
         {},
         {{U"A lower-case letter of the text to find matches both cases, an upper-case letter "
           U"only upper case: img finds IMG and img, IMG only IMG. Matches do not overlap and "
           U"the replacement is not searched again.",
           U"Строчная буква искомого текста совпадает с буквой в любом регистре, заглавная - "
           U"только с заглавной: img находит IMG и img, IMG - только IMG. Совпадения не "
           U"перекрываются, и замена повторно не просматривается."}},
         {{{U"Replace    [Name]: img_|photo-"},
           {U"IMG_0042.jpg", U"img_0043.jpg"},
           {U"photo-0042.jpg", U"photo-0043.jpg"}},
          {{U"Replace    [Name]: _| "},
           {U"my_holiday_photo.jpg"},
           {U"my holiday photo.jpg"},
           {},
           {U"a blank stands after the |", U"после | стоит пробел"}}},
         N::Targets},

        {K::Counter123,
         {U"Digit counter", U"Цифровой счётчик"},
         {U"Numbers the files: the name is built from a template in which %count% is the next "
          U"number.",
          U"Нумерует файлы: имя строится по шаблону, в котором %count% - очередное число."},
         kCounterFields,
         {{U"%count%", {U"the next value", U"очередное значение"}}},
         {{U"The counter counts up when the start is not above the end, else down. A value past "
           U"the end starts again from the start: start 1 and end 3 give 1, 2, 3, 1, 2, 3. With "
           U"the end %fcount% it counts without end and starts again in every folder.",
           U"Счётчик считает вверх, если начало не больше конца, иначе вниз. Значение за концом "
           U"начинает счёт заново: начало 1 и конец 3 дают 1, 2, 3, 1, 2, 3. С концом %fcount% "
           U"он считает без конца и в каждой папке начинает заново."},
          kCounterShared,
          kCounterInDebugger},
         {{{U"Counter123 [Name]: 1|%fcount%|3|%name%_%count%"},
           {U"a.jpg", U"b.jpg", U"c.jpg"},
           {U"a_001.jpg", U"b_002.jpg", U"c_003.jpg"}},
          {{U"Counter123 [Name]: 5|3|2|Photo %count%"},
           {U"a.jpg", U"b.jpg", U"c.jpg", U"d.jpg"},
           {U"Photo 05.jpg", U"Photo 04.jpg", U"Photo 03.jpg", U"Photo 05.jpg"}}}},
        {K::CounterAbc,
         {U"Letter counter", U"Буквенный счётчик"},
         {U"Names the files A, B, C, ...: the name is built from a template in which %count% is "
          U"the next letters.",
          U"Называет файлы A, B, C, ...: имя строится по шаблону, в котором %count% - очередные "
          U"буквы."},
         kCounterFields,
         {{U"%count%", {U"the next letters", U"очередные буквы"}}},
         {{U"The start is turned into capitals and padded with A's to the width (an empty start "
           U"is A); then the letters step like an odometer: A, B, ..., Z, AA becomes AB, AZ "
           U"becomes BA, and ZZ becomes AA (the carry out of the first letter is dropped).",
           U"Начало переводится в заглавные буквы и дополняется слева буквами A до ширины (пустое "
           U"начало - это A); дальше буквы шагают как одометр: A, B, ..., Z, AA -> AB, AZ -> BA, "
           U"а ZZ переходит в AA (лишний разряд отбрасывается)."},
          kCounterShared,
          kCounterInDebugger},
         {{{U"CounterABC [Name]: a|ZZZZ|2|%count%"},
           {U"x.jpg", U"y.jpg", U"z.jpg"},
           {U"AA.jpg", U"AB.jpg", U"AC.jpg"}},
          {{U"CounterABC [Name]: y|ZZZZ|1|Vol_%count%"},
           {U"a.pdf", U"b.pdf", U"c.pdf", U"d.pdf"},
           {U"Vol_Y.pdf", U"Vol_Z.pdf", U"Vol_A.pdf", U"Vol_B.pdf"}}}},
        {K::OnNameExis,
         {U"On a taken name", U"При совпадении имени"},
         {U"Acts only when a file with the name built so far is already in the folder: then the "
          U"name becomes the template, with %cnt% counting 1, 2, 3, ... until the name is free.",
          U"Срабатывает, только если файл с уже полученным именем есть в папке: тогда имя "
          U"заменяется шаблоном, в котором %cnt% - число 1, 2, 3, ..., пока имя не станет "
          U"свободным."},
         {{{U"template", U"шаблон"},
           {U"the new name with %cnt% in it, such as %name%[%cnt%] or %name% (%cnt%); expanded "
            U"again at every try",
            U"новое имя с %cnt%, например %name%[%cnt%] или %name% (%cnt%); раскрывается "
            U"заново на каждой попытке"}}},
         {{U"%cnt%", {U"1, 2, 3, ... without leading zeros", U"1, 2, 3, ... без ведущих нулей"}}},
         {{U"The name counts with its extension, which stays as it is. Files that got their new "
           U"names earlier in the run count as taken; the file itself does not. A candidate equal "
           U"to the current name ends the search, and so does the hundred thousandth try. Put "
           U"this operator last, after the operators that build the name.",
           U"Имя учитывается вместе с расширением, которое не меняется. Файлы, уже получившие "
           U"новые имена в этом запуске, считаются занятыми; сам файл себя не находит. Кандидат, "
           U"равный текущему имени, заканчивает поиск, как и стотысячная попытка. Ставьте этот "
           U"оператор последним, после операторов, которые строят имя."},
          {U"In the script debugger the names the other files of the list got count as taken.",
           U"В окне отладки занятыми считаются имена, полученные в других строках списка."}},
         {{{U"Add        [Name]: a", U"OnNameExis [Name]: %name%[%cnt%]"},
           {U"photo.jpg"},
           {U"a[2].jpg"},
           {{U"taken", U"a.jpg"}, {U"taken", U"a[1].jpg"}}},
          {{U"OnNameExis [Name]: %name% (%cnt%)"},
           {U"x.txt"},
           {U"x.txt"},
           {},
           {U"no file is called x.txt yet: the name stays",
            U"файла x.txt ещё нет: имя остаётся"}}}},
        {K::PictSize,
         {U"Picture size", U"Размеры картинки"},
         {U"Puts the width and height of a picture into the name.",
          U"Вставляет в имя ширину и высоту изображения в точках."},
         {kTemplateField},
         {{U"%width%", {U"width in pixels", U"ширина в точках"}},
          {U"%height%", {U"height in pixels", U"высота в точках"}}},
         {{U"The format follows the extension, in any letter case: jpg and jpeg, bmp, gif, ico, "
           U"wmf, emf. The size is read from the file's header; the picture is not decoded. "
           U"Another extension (png among them) or a file that is not such a picture is left "
           U"alone, the template too.",
           U"Формат определяется по расширению, в любом регистре: jpg и jpeg, bmp, gif, ico, "
           U"wmf, emf. Размеры читаются из заголовка файла, сама картинка не декодируется. "
           U"Другое расширение (в том числе png) или файл, который не читается как картинка, "
           U"остаются как были - шаблон тоже не применяется."}},
         {{{U"PictSize   [Name]: %name%_%width%x%height%"},
           {U"img.jpg"},
           {U"img_640x480.jpg"},
           {{U"%width%", U"640"}, {U"%height%", U"480"}}},
          {{U"PictSize   [Name]: %width%x%height% %name%"}, {U"notes.txt"}, {U"notes.txt"}}},
         N::ReaderRules},
        {K::Mp3Tag,
         {U"MP3 tag", U"MP3 тег"},
         {U"Builds the name of an MP3 file from its ID3v1 and ID3v2 tags (versions 1.0 to 2.4).",
          U"Строит имя файла *.mp3 из его тегов ID3v1 и ID3v2 (версии от 1.0 до 2.4)."},
         {kTemplateField, kV2OnlyField},
         [] {
             auto list = id3Placeholders(true);
             list.push_back(
                 {U"%all%",
                  {U"when the file has a tag: the whole name becomes thirteen lines with the tag's "
                   U"contents (title, artist, album, year, comment, track, ID3v1 genre number, "
                   U"ID3v2 genre, composer, encoder, copyright, language, link); such a text is "
                   U"put into a variable, edited and written back with ChangeMP3",
                   U"если в файле есть тег: всё имя становится тринадцатью строками с содержимым "
                   U"тега (название, исполнитель, альбом, год, комментарий, трек, номер жанра "
                   U"ID3v1, жанр ID3v2, композитор, кодировщик, авторские права, язык, ссылка); "
                   U"такой текст записывают в переменную, правят и возвращают в файл оператором "
                   U"ChangeMP3"}});
             return list;
         }(),
         {{U"Only files with the extension mp3 (any letter case). The template applies even when "
           U"the file has no tag: its placeholders then just vanish.",
           U"Только файлы с расширением mp3 (в любом регистре). Шаблон применяется, даже если "
           U"тегов в файле нет: тогда метки просто исчезают."}},
         {{{U"MP3tag     [Name]: %artist% - %title%"},
           {U"01.mp3"},
           {U"Queen - Innuendo.mp3"},
           {{U"%artist%", U"Queen"}, {U"%title%", U"Innuendo"}}},
          {{U"MP3tag     [Name]: %track% %title%"},
           {U"01.mp3"},
           {U"7 Innuendo.mp3"},
           {{U"%track%", U"7"}, {U"%title%", U"Innuendo"}}}},
         N::Id3Tags},
        {K::Input,
         {U"Ask for a value", U"Ввод данных"},
         {U"Asks the user for a value and keeps it in a script variable; the name itself is not "
          U"changed.",
          U"Спрашивает у пользователя значение и записывает его в переменную скрипта; само имя "
          U"файла не меняется."},
         {{{U"prompt", U"запрос"},
           {U"the question (macros work in it: Author of %name%:)",
            U"текст вопроса (в нём работают макросы: Автор для %name%:)"}},
          {{U"variable", U"имя"},
           {U"the variable's name, without % and $ (letter case does not matter)",
            U"имя переменной, без % и $ (регистр не важен)"}},
          {{U"once", U"один_раз"},
           {U"1: ask for the first file only and use the same value for the others; 0: ask for "
            U"every file",
            U"1: спросить только для первого файла и дальше использовать то же значение; 0: "
            U"спрашивать для каждого файла"}}},
         {},
         {{U"Cancel (or closing the box) stops the whole run: the files not reached keep their "
           U"names. A variable that another operator has set already is not asked for. A run can "
           U"hold up to 60 variables. Without a window (vantor on the command line) nobody can "
           U"answer, and the run stops at the first question.",
           U"Кнопка \"Отмена\" (или закрытие окна) останавливает весь запуск: файлы, до которых "
           U"очередь не дошла, не переименовываются. Переменная, которую уже задал другой "
           U"оператор, не спрашивается. В одном запуске может быть до 60 переменных. Без окна "
           U"(vantor в командной строке) отвечать некому, и запуск останавливается на первом "
           U"вопросе."}},
         {{{U"Input      [Var ]: Album:|album|1", U"Add        [Name]: %$album% - %name%"},
           {U"01.mp3", U"02.mp3"},
           {U"Summer - 01.mp3", U"Summer - 02.mp3"},
           {{U"answer", U"Summer"}}}}},
        {K::MpegAudio,
         {U"MPEG audio tag", U"MPEG Audio тег"},
         {U"Builds the name of an MPEG 1/2 audio file (*.mpa) from its ID3v1 and ID3v2 tags.",
          U"Строит имя файлов *.mpa (MPEG 1/2 Audio) из их тегов ID3v1 и ID3v2."},
         {kTemplateField},
         id3Placeholders(false),
         {{U"The name changes only when the file holds a valid MPEG audio stream. There is no "
           U"v2only flag: an ID3v1 value is taken whenever the ID3v2 value is empty.",
           U"Имя меняется, только если в файле найден правильный MPEG-поток. Флага \"только v2\" "
           U"у этого оператора нет: значение из ID3v1 берётся всякий раз, когда в ID3v2 оно "
           U"пустое."}},
         {{{U"MpegAudio  [Name]: %artist% - %album% - %title%"},
           {U"track.mpa"},
           {U"Queen - Innuendo - Innuendo.mpa"},
           {{U"%artist%", U"Queen"}, {U"%album%", U"Innuendo"}, {U"%title%", U"Innuendo"}}}},
         N::Id3Tags},
        {K::MpegPlus,
         {U"Musepack tag", U"MPEG Plus тег"},
         {U"Builds the name of a Musepack file (*.mpp) from its ID3v1 and ID3v2 tags and its "
          U"stream.",
          U"Строит имя файлов *.mpp (Musepack) из их тегов ID3v1 и ID3v2 и параметров потока."},
         {kTemplateField, kV2OnlyField},
         id3AndStream(false, {kDuration,
                              {U"%profile%",
                               {U"quality profile (Standard, Extreme, ...)",
                                U"профиль качества (Standard, Extreme, ...)"}},
                              kChanMode,
                              kBitRate}),
         {{U"The name changes only when the Musepack header is valid.",
           U"Имя меняется, только если заголовок Musepack в файле правильный."}},
         {{{U"MpegPlus   [Name]: %artist% - %title% (%profile%)"},
           {U"01.mpp"},
           {U"Queen - Innuendo (Standard).mpp"},
           {{U"%artist%", U"Queen"}, {U"%title%", U"Innuendo"}, {U"%profile%", U"Standard"}}}},
         N::Id3Tags},
        {K::Monkey,
         {U"Monkey's Audio tag", U"Monkey Audio тег"},
         {U"Builds the name of a Monkey's Audio file (*.ape) from its ID3v1 and ID3v2 tags and "
          U"its stream.",
          U"Строит имя файлов *.ape (Monkey's Audio) из их тегов ID3v1 и ID3v2 и параметров "
          U"потока."},
         {kTemplateField, kV2OnlyField},
         id3AndStream(false,
                      {kDuration,
                       kChanMode,
                       {U"%bits%", {U"bits per sample (16, 24)", U"разрядность отсчёта (16, 24)"}},
                       {U"%ratio%",
                        {U"compression, in per cent of the original size",
                         U"степень сжатия, в процентах от исходного размера"}},
                       {U"%peak%",
                        {U"peak level, in per cent of the largest",
                         U"пиковый уровень, в процентах от максимального"}}}),
         {{U"The name changes only when the Monkey's Audio header is valid. The APE tag of the "
           U"same files is read by APEtag; both operators may stand in one script.",
           U"Имя меняется, только если заголовок Monkey's Audio в файле правильный. Тег APE тех "
           U"же файлов читает оператор APEtag; оба оператора можно поставить в один скрипт."}},
         {{{U"Monkey     [Name]: %name% (%bits% bit, %chanmode%)"},
           {U"song.ape"},
           {U"song (16 bit, Stereo).ape"},
           {{U"%bits%", U"16"}, {U"%chanmode%", U"Stereo"}}}},
         N::Id3Tags},
        {K::OggTag,
         {U"Ogg Vorbis tag", U"OGG Vorbis тег"},
         {U"Builds the name of an Ogg Vorbis file (*.ogg) from its comments and its stream.",
          U"Строит имя файлов *.ogg из комментариев Vorbis и параметров потока."},
         {kTemplateField},
         {{U"%title%", {U"title", U"название"}},
          {U"%artist%", {U"artist", U"исполнитель"}},
          {U"%album%", {U"album", U"альбом"}},
          {U"%year%", {U"date (the DATE field)", U"дата (поле DATE)"}},
          {U"%comment%", {U"comment", U"комментарий"}},
          {U"%track%", {U"track number", U"номер трека"}},
          {U"%genre%", {U"genre", U"жанр"}},
          {U"%vendor%", {U"the encoder that wrote the file", U"кодировщик, записавший файл"}},
          kChanMode,
          kSampleRate,
          {U"%bitrate%", {U"average bit rate, kbit/s", U"средний битрейт, кбит/с"}},
          {U"%bitratenom%", {U"nominal bit rate, kbit/s", U"номинальный битрейт, кбит/с"}},
          kDuration},
         {{U"The name changes only when the file is a valid Ogg Vorbis stream.",
           U"Имя меняется, только если файл - правильный поток Ogg Vorbis."}},
         {{{U"OGGtag     [Name]: %name% (%samplerate% Hz, %bitratenom% kbps)"},
           {U"song.ogg"},
           {U"song (16000 Hz, 24 kbps).ogg"},
           {{U"%samplerate%", U"16000"}, {U"%bitratenom%", U"24"}}}},
         N::ReaderRules},
        {K::TwinVqTag,
         {U"TwinVQ tag", U"TwinVQ тег"},
         {U"Builds the name of a TwinVQ file (*.vqf) from its text fields and its stream.",
          U"Строит имя файлов *.vqf (TwinVQ) из их текстовых полей и параметров потока."},
         {kTemplateField},
         {{U"%title%", {U"title", U"название"}},
          {U"%author%", {U"author", U"автор"}},
          {U"%comment%", {U"comment", U"комментарий"}},
          {U"%copyright%", {U"copyright", U"авторские права"}},
          {U"%origname%",
           {U"the original file name stored in the file", U"исходное имя файла, записанное в нём"}},
          kChanMode,
          kBitRate,
          kSampleRate,
          kDuration},
         {{U"The name changes only when the TwinVQ header is valid. %origname% gives a file back "
           U"the name it was encoded from.",
           U"Имя меняется, только если заголовок TwinVQ в файле правильный. %origname% "
           U"возвращает файлу имя, с которым он был закодирован."}},
         {{{U"TwinVQtag  [Name]: %author% - %title%"},
           {U"001.vqf"},
           {U"Vivaldi - Spring.vqf"},
           {{U"%author%", U"Vivaldi"}, {U"%title%", U"Spring"}}}},
         N::ReaderRules},
        {K::Wav,
         {U"WAV parameters", U"WAV параметры"},
         {U"Puts the sound parameters of a WAV file (*.wav) into its name.",
          U"Добавляет в имя файлов *.wav параметры их звука."},
         {kTemplateField},
         {{U"%format%", {U"sound format (Windows PCM, ...)", U"формат звука (Windows PCM, ...)"}},
          {U"%chanmode%", {U"channel mode (Mono, Stereo)", U"режим каналов (Mono, Stereo)"}},
          {U"%channumber%", {U"number of channels", U"число каналов"}},
          kSampleRate,
          {U"%bytespersec%", {U"bytes per second", U"байт в секунду"}},
          {U"%bitspersample%", {U"bits per sample", U"бит на отсчёт"}},
          {U"%blockalign%", {U"block size in bytes", U"размер блока отсчётов в байтах"}},
          kDuration},
         {{U"The name changes only when the WAV header is valid. The template the operator "
           U"editor offers, %name%_(%bitrate%Hz_%bps%Bps), holds %bitrate% and %bps%, which this "
           U"operator does not fill: write %samplerate% and %bitspersample% instead.",
           U"Имя меняется, только если заголовок WAV в файле правильный. В шаблоне, который "
           U"предлагает редактор, %name%_(%bitrate%Hz_%bps%Bps), метки %bitrate% и %bps% этим "
           U"оператором не заполняются: пишите вместо них %samplerate% и %bitspersample%."}},
         {{{U"WAV        [Name]: %name%_(%samplerate%Hz_%bitspersample%bit)"},
           {U"voice.wav"},
           {U"voice_(8000Hz_8bit).wav"},
           {{U"%samplerate%", U"8000"}, {U"%bitspersample%", U"8"}}}},
         N::ReaderRules},
        {K::Html,
         {U"HTML/FB2 title", U"HTML/FB2"},
         {U"Names web pages after their title and FB2 books after the data of their description.",
          U"Называет веб-страницы по их заголовку, а книги FB2 - по данным из раздела описания "
          U"книги."},
         {kTemplateField},
         {{U"%title%",
           {U"of a page: the text from the title tag to the next \"<\" (the tag is found in any "
            U"letter case); a page without a title keeps the placeholder",
            U"у страницы: текст от тега title до следующего знака \"<\" (тег ищется без учёта "
            U"регистра); если заголовка нет, метка остаётся в имени"}},
          {U"%last-name%",
           {U"of a book: every element inside description by its path with hyphens, "
            U"%title-info-author-last-name%, and by every shorter tail of it: %last-name%, "
            U"%first-name%, %book-title%, %genre%, %date%, %lang%, ...",
            U"у книги: каждый элемент внутри description по своему пути через дефис, "
            U"%title-info-author-last-name%, и по каждому более короткому его концу: "
            U"%last-name%, %first-name%, %book-title%, %genre%, %date%, %lang%, ..."}},
          {U"%last-name2%",
           {U"a repeated element gets a number: the second author's %last-name2%, "
            U"%first-name2%; attributes of empty elements (such as image) are "
            U"%element-attribute%",
            U"повторный элемент получает номер: второй автор - %last-name2%, %first-name2%; "
            U"атрибуты пустых элементов (таких как image) - %элемент-атрибут%"}}},
         {{U"Files whose extension holds htm (htm, html, shtml) or fb2. The file is read whole; "
           U"when it declares its charset as UTF-8 (charset=UTF-8\"), the text is decoded from "
           U"UTF-8 first. p tags inside values are removed; entities such as &amp; are kept as "
           U"written.",
           U"Файлы, расширение которых содержит htm (htm, html, shtml) или fb2. Файл читается "
           U"целиком; если в нём объявлена кодировка UTF-8 (charset=UTF-8\"), текст сначала "
           U"перекодируется. Теги p внутри значений убираются, а ссылки вида &amp; не "
           U"раскрываются."}},
         {{{U"HTML       [Name]: %title%"},
           {U"index.html"},
           {U"My Page.html"},
           {{U"%title%", U"My Page"}}},
          {{U"HTML       [Name]: %last-name% %first-name% - %book-title%"},
           {U"book.fb2"},
           {U"Petrov Ivan - The Book.fb2"},
           {{U"%last-name%", U"Petrov"},
            {U"%first-name%", U"Ivan"},
            {U"%book-title%", U"The Book"}}}},
         N::ReaderRules},
        {K::JpegExif,
         {U"JPEG Exif data", U"JPEG информация"},
         {U"Builds the name of a photograph (*.jpg, *.jpeg) from the Exif data a camera wrote "
          U"into it.",
          U"Строит имя фотографий *.jpg и *.jpeg из данных Exif, которые записывают цифровые "
          U"камеры."},
         {kTemplateField},
         {{U"%datetime%", {U"date and time the file was written", U"дата и время записи файла"}},
          {U"%datetimeorig%", {U"date and time the photo was taken", U"дата и время съёмки"}},
          {U"%datetimedig%", {U"date and time of digitizing", U"дата и время оцифровки"}},
          {U"%make%", {U"camera maker", U"производитель камеры"}},
          {U"%model%", {U"camera model", U"модель камеры"}},
          {U"%orient%", {U"orientation in words", U"ориентация снимка словами"}},
          {U"%imagedesk%", {U"image description", U"описание снимка"}},
          {U"%copyright%", {U"copyright", U"авторские права"}},
          {U"%usercomment%", {U"user comment", U"комментарий пользователя"}}},
         {{U"The name changes only when the file holds an Exif block. An Exif date reads "
           U"2004:05:01 10:20:30; colons cannot stay in a name and become blanks at the end. To "
           U"order photos by the date taken, choose the sort by Exif data (--sort exif).",
           U"Имя меняется, только если в файле есть блок Exif. Дата в Exif выглядит так: "
           U"2004:05:01 10:20:30; двоеточия в имени недопустимы и в конце становятся пробелами. "
           U"Чтобы упорядочить снимки по дате съёмки, выберите сортировку по данным Exif "
           U"(--sort exif)."}},
         {{{U"JpegExif   [Name]: %datetimeorig%"},
           {U"IMG_0001.jpg"},
           {U"2004 05 01 10 20 30.jpg"},
           {{U"%datetimeorig%", U"2004:05:01 10:20:30"}}},
          {{U"JpegExif   [Var ]: %$d%=%datetimeorig%",
            U"Add        [Name]: %[$d,1,4]%-%[$d,6,2]%-%[$d,9,2]%_%name%"},
           {U"IMG_0001.jpg"},
           {U"2004-05-01_IMG_0001.jpg"},
           {{U"%datetimeorig%", U"2004:05:01 10:20:30"}},
           {U"the date goes into the variable d first, then the name is built from its parts",
            U"сначала дата записывается в переменную d, потом имя собирается по частям"}},
          {{U"JpegExif   [Name]: %make% %model% %name%"},
           {U"IMG_0001.jpg"},
           {U"Canon EOS 300D IMG_0001.jpg"},
           {{U"%make%", U"Canon"}, {U"%model%", U"EOS 300D"}}}},
         N::ReaderRules},
        {K::ChangeMp3,
         {U"Write MP3 tag", U"Записать MP3 тег"},
         {U"Writes the ID3v1 and ID3v2 tags of an MP3 file from a variable; the name is not "
          U"changed.",
          U"Записывает теги ID3v1 и ID3v2 в файл *.mp3 из переменной; имя файла не меняется."},
         {{{U"variable", U"перем"},
           {U"the variable as %$name%; the operator always has the Var target",
            U"переменная в виде %$имя%; оператор всегда работает с действием Var"}}},
         {},
         {{U"The variable must hold exactly thirteen lines, in the order of the %all% placeholder "
           U"of MP3tag: title, artist, album, year, comment, track, ID3v1 genre number, ID3v2 "
           U"genre, composer, encoder, copyright, language, link; with another number of lines "
           U"nothing is written. The first six go into both tags (cut to the ID3v1 field sizes), "
           U"the genre number into ID3v1, the rest into ID3v2 only; the ID3v2 tag is written as "
           U"version 2.3. A dry run and the script debugger write nothing.",
           U"Переменная должна содержать ровно тринадцать строк - в том порядке, в каком их "
           U"даёт метка %all% оператора MP3tag: название, исполнитель, альбом, год, "
           U"комментарий, номер трека, номер жанра ID3v1, жанр ID3v2, композитор, кодировщик, "
           U"авторские права, язык, ссылка; при другом числе строк ничего не записывается. "
           U"Первые шесть значений пишутся в оба тега (в ID3v1 обрезаются до его длины полей), "
           U"номер жанра - в ID3v1, остальные - только в ID3v2; тег ID3v2 записывается в версии "
           U"2.3. Пробный запуск (--dry-run) и окно отладки ничего не пишут."}},
         {{{U"MP3tag     [Var ]: %$tag%=%all%", U"Replace    [Var ]: %$tag%=Queen|QUEEN",
            U"ChangeMP3  [Var ]: %$tag%", U"MP3tag     [Name]: %artist% - %title%"},
           {U"01.mp3"},
           {U"QUEEN - Innuendo.mp3"},
           {{U"%artist%", U"Queen"}, {U"%title%", U"Innuendo"}},
           {U"the tag is read into the variable tag, edited and written back; the last line "
            U"shows the new artist",
            U"тег читается в переменную tag, правится и записывается обратно; последняя строка "
            U"показывает нового исполнителя"}}}},
        {K::DelMp3Tag,
         {U"Remove MP3 tags", U"Удалить MP3 тег"},
         {U"Removes the ID3v1 and ID3v2 tags from an MP3 file; the name is not changed.",
          U"Удаляет теги ID3v1 и ID3v2 из файла *.mp3; имя файла не меняется."},
         {},
         {},
         {{U"The line has no parameters. A dry run and the script debugger remove nothing.",
           U"У строки нет параметров. Пробный запуск (--dry-run) и окно отладки ничего не "
           U"удаляют."}},
         {{{U"DelMP3tag  [All ]", U"MP3tag     [Name]: %name% [%artist%]"},
           {U"01.mp3"},
           {U"01 [].mp3"},
           {{U"%artist%", U"Queen"}},
           {U"after the removal the artist is empty", U"после удаления исполнитель пуст"}}}},
        {K::AacTag,
         {U"AAC tag", U"AAC тег"},
         {U"Builds the name of an AAC file (*.aac) from its ID3v1 and ID3v2 tags and its stream.",
          U"Строит имя файлов *.aac из их тегов ID3v1 и ID3v2 и параметров потока."},
         {kTemplateField, kV2OnlyField},
         id3AndStream(false, {kDuration,
                              {U"%profile%",
                               {U"AAC profile (AAC Main, AAC LC, AAC SSR, AAC LTP)",
                                U"профиль AAC (AAC Main, AAC LC, AAC SSR, AAC LTP)"}},
                              {U"%channels%", {U"number of channels", U"число каналов"}},
                              kSampleRate,
                              {U"%bitrate%",
                               {U"the kind of bit rate: CBR (constant) or VBR (variable)",
                                U"вид битрейта словом: CBR (постоянный) или VBR (переменный)"}}}),
         {{U"The name changes only when the AAC header (ADIF or ADTS) is valid.",
           U"Имя меняется, только если заголовок AAC (ADIF или ADTS) в файле правильный."}},
         {{{U"AACtag     [Name]: %name% (%profile%, %samplerate% Hz)"},
           {U"song.aac"},
           {U"song (AAC LC, 16000 Hz).aac"},
           {{U"%profile%", U"AAC LC"}, {U"%samplerate%", U"16000"}}}},
         N::Id3Tags},
        {K::WmaTag,
         {U"WMA tag", U"WMA тег"},
         {U"Builds the name of a Windows Media Audio file (*.wma) from its tags and its stream.",
          U"Строит имя файлов *.wma (Windows Media Audio) из их тегов и параметров потока."},
         {kTemplateField},
         {{U"%title%", {U"title", U"название"}},
          {U"%artist%", {U"artist", U"исполнитель"}},
          {U"%album%", {U"album", U"альбом"}},
          {U"%year%", {U"year", U"год"}},
          {U"%comment%", {U"comment", U"комментарий"}},
          {U"%track%", {U"track number", U"номер трека"}},
          {U"%genre%", {U"genre", U"жанр"}},
          kChanMode,
          kSampleRate,
          kBitRate,
          kDuration},
         {{U"The name changes only when the file is a valid ASF file.",
           U"Имя меняется, только если файл - правильный ASF-файл."}},
         {{{U"WMAtag     [Name]: %name% (%bitrate% kbps)"},
           {U"song.wma"},
           {U"song (24 kbps).wma"},
           {{U"%bitrate%", U"24"}}}},
         N::ReaderRules},
        {K::ApeTag,
         {U"APE tag", U"APE тег"},
         {U"Builds the name of a file with an APE tag (versions 1 and 2, *.ape) from the tag.",
          U"Строит имя файлов *.ape из их тега APE (версий 1 и 2)."},
         {kTemplateField},
         {{U"%title%", {U"title", U"название"}},
          {U"%artist%", {U"artist", U"исполнитель"}},
          {U"%album%", {U"album", U"альбом"}},
          {U"%year%", {U"year", U"год"}},
          {U"%comment%", {U"comment", U"комментарий"}},
          {U"%track%", {U"track number", U"номер трека"}},
          {U"%genre%", {U"genre", U"жанр"}},
          {U"%copyright%", {U"copyright", U"авторские права"}}},
         {{U"The name changes only when the file holds an APE tag. The sound parameters of "
           U"Monkey's Audio files come from Monkey.",
           U"Имя меняется, только если в файле есть тег APE. Параметры звука файлов Monkey's "
           U"Audio даёт оператор Monkey."}},
         {{{U"APEtag     [Name]: %artist% - %title%"},
           {U"file.ape"},
           {U"Bach - Air.ape"},
           {{U"%artist%", U"Bach"}, {U"%title%", U"Air"}}}},
         N::ReaderRules},
        {K::RegExp,
         {U"Regular expression", U"Регулярное выражение"},
         {U"Replaces every match of a Perl-style regular expression by a replacement that may use "
          U"the matched groups.",
          U"Заменяет каждое совпадение регулярного выражения в стиле Perl на замену, которая "
          U"может ссылаться на найденные группы."},
         {{{U"expression", U"выражение"},
           {U"the regular expression, taken as written; it cannot hold \"|\", which separates "
            U"the fields",
            U"регулярное выражение, как написано; в нём не может быть \"|\", который разделяет "
            U"поля"}},
          {{U"replacement", U"замена"},
           {U"$1 ... $14 or ${1} insert a group, $& the whole match, \\ takes the next "
            U"character as it is; the result is then expanded as a template",
            U"$1 ... $14 или ${1} вставляют группу, $& - всё совпадение, \\ берёт следующий "
            U"символ как есть; затем результат раскрывается как шаблон"}}},
         {},
         {{U"Matching is case-sensitive; (?i) at the start ignores case. \".\" also matches a "
           U"line break, and ^ and $ stand for the start and end of the whole text. Inside a "
           U"class, а-я and А-Я hold all 33 Russian letters with ё and Ё. An invalid expression "
           U"stops the run with a message.",
           U"Сравнение учитывает регистр; (?i) в начале его отключает. \".\" совпадает и с "
           U"переводом строки, а ^ и $ означают начало и конец всего текста. Внутри класса а-я "
           U"и А-Я включают все 33 русские буквы с ё и Ё. Неверное выражение останавливает "
           U"запуск с сообщением."}},
         {{{U"RegExp     [Name]: (\\d+)-(\\d+)|$2-$1"}, {U"12-345.txt"}, {U"345-12.txt"}},
          {{U"RegExp     [Name]: ^\\d+\\s*-\\s*|"}, {U"01 - Intro.mp3"}, {U"Intro.mp3"}},
          {{U"RegExp     [Name]: (?i)^img_|Photo "}, {U"IMG_0042.jpg"}, {U"Photo 0042.jpg"}}},
         N::Targets},
        {K::Utf8,
         {U"Repair UTF-8 read as Windows-1251", U"UTF-8 -> Win"},
         {U"Repairs names whose UTF-8 bytes were read as Windows-1251 text (mojibake).",
          U"Исправляет имена, байты UTF-8 которых были прочитаны как текст Windows-1251."},
         {kVariableField},
         {},
         {{U"Characters that do not form UTF-8 in this reading stay as they are, so a name that "
           U"is already right is left alone.",
           U"Символы, которые при таком чтении не складываются в UTF-8, остаются как есть, "
           U"поэтому правильное имя не меняется."}},
         {{{U"UTF8       [All ]: "}, {U"РЅРѕРІРѕ.jpg"}, {U"ново.jpg"}},
          {{U"UTF8       [Name]: "}, {U"Привет.txt"}, {U"Привет.txt"}}},
         N::Targets},
        {K::MusicTag,
         {U"Music tags", U"Музыкальный тег"},
         {U"Builds the name of a music file of any common format (MP3, FLAC, M4A, Ogg Vorbis, "
          U"Opus, WMA, WavPack and more) from its tags and its stream, as TagLib reads them.",
          U"Строит имя музыкального файла любого распространённого формата (MP3, FLAC, M4A, Ogg "
          U"Vorbis, Opus, WMA, WavPack и других) из его тегов и параметров звука, которые читает "
          U"TagLib."},
         {kTemplateField},
         {{U"%title%", {U"title", U"название"}},
          {U"%artist%", {U"artist", U"исполнитель"}},
          {U"%album%", {U"album", U"альбом"}},
          {U"%albumartist%", {U"album artist", U"исполнитель альбома"}},
          {U"%year%", {U"year", U"год"}},
          {U"%track%", {U"track number, without leading zeros", U"номер трека, без ведущих нулей"}},
          {U"%disc%", {U"disc number", U"номер диска"}},
          {U"%genre%", {U"genre", U"жанр"}},
          {U"%composer%", {U"composer", U"композитор"}},
          {U"%comment%", {U"comment", U"комментарий"}},
          kDuration,
          kBitRate,
          kSampleRate,
          {U"%channels%", {U"number of channels", U"число каналов"}}},
         {{U"Files *.mp3, *.mp2, *.flac, *.m4a, *.m4b, *.mp4, *.ogg, *.oga, *.opus, *.spx, "
           U"*.wma, *.asf, *.wav, *.aif, *.aiff, *.aifc, *.ape, *.wv, *.mpc, *.mpp and *.tta. The "
           U"format is recognised by the extension, or by the file's content when the extension "
           U"names none. The sound parameters are read only when the template holds one of "
           U"their placeholders.",
           U"Файлы *.mp3, *.mp2, *.flac, *.m4a, *.m4b, *.mp4, *.ogg, *.oga, *.opus, *.spx, "
           U"*.wma, *.asf, *.wav, *.aif, *.aiff, *.aifc, *.ape, *.wv, *.mpc, *.mpp и *.tta. "
           U"Формат определяется по расширению, а если оно ни одного не называет - по "
           U"содержимому файла. Параметры звука читаются, только если в шаблоне есть их метки."},
          kMediaFailures},
         {{{U"MusicTag   [Name]: %artist% - %title%"},
           {U"01.flac"},
           {U"Queen - Innuendo.flac"},
           {{U"%artist%", U"Queen"}, {U"%title%", U"Innuendo"}}},
          {{U"MusicTag   [Name]: %track% %title% (%duration% s)"},
           {U"song.opus"},
           {U"7 Innuendo (1 s).opus"},
           {{U"%track%", U"7"}, {U"%title%", U"Innuendo"}, {U"%duration%", U"1"}}}},
         N::ReaderRules},
        {K::PhotoMeta,
         {U"Photo data", U"Данные снимка"},
         {U"Builds the name of a photograph of any common format (JPEG, HEIC, AVIF, TIFF, PNG, "
          U"WebP, raw pictures) from its Exif data: when it was taken, the camera, the lens, the "
          U"exposure and the place.",
          U"Строит имя фотографии любого распространённого формата (JPEG, HEIC, AVIF, TIFF, PNG, "
          U"WebP, снимки RAW) из её данных Exif: когда она снята, камера, объектив, экспозиция и "
          U"место."},
         {kTemplateField},
         {{U"%datetimeorig%", {U"date and time the photo was taken", U"дата и время съёмки"}},
          {U"%make%", {U"camera maker", U"производитель камеры"}},
          {U"%model%", {U"camera model", U"модель камеры"}},
          {U"%lens%", {U"lens", U"объектив"}},
          {U"%iso%", {U"ISO speed", U"светочувствительность ISO"}},
          {U"%exposure%",
           {U"exposure time in seconds (a real number: 0.008 for 1/125)",
            U"выдержка в секундах (дробное число: 0.008 для 1/125)"}},
          {U"%fnumber%", {U"f-number (a real number)", U"диафрагменное число (дробное)"}},
          {U"%focal%", {U"focal length, mm", U"фокусное расстояние, мм"}},
          {U"%orient%", {U"orientation in words", U"ориентация снимка словами"}},
          {U"%width%", {U"width in pixels", U"ширина в точках"}},
          {U"%height%", {U"height in pixels", U"высота в точках"}},
          {U"%lat%",
           {U"latitude in degrees, south negative (six decimal places)",
            U"широта в градусах, южная - со знаком минус (шесть знаков после запятой)"}},
          {U"%lon%",
           {U"longitude in degrees, west negative (six decimal places)",
            U"долгота в градусах, западная - со знаком минус (шесть знаков после запятой)"}}},
         {{U"Files *.jpg, *.jpeg, *.heic, *.heif, *.avif, *.tif, *.tiff, *.dng, *.cr2, *.cr3, "
           U"*.nef, *.arw, *.orf, *.rw2, *.pef, *.png and *.webp; the format is recognised by "
           U"the file's content. Exiv2 reads the data, libheif the container of HEIF and AVIF "
           U"pictures. The date reads as in JpegExif, 2004:05:01 10:20:30 (a picture that keeps "
           U"it only in its XMP data gives it in the same form); the size is the picture's own.",
           U"Файлы *.jpg, *.jpeg, *.heic, *.heif, *.avif, *.tif, *.tiff, *.dng, *.cr2, *.cr3, "
           U"*.nef, *.arw, *.orf, *.rw2, *.pef, *.png и *.webp; формат определяется по "
           U"содержимому файла. Данные читает Exiv2, контейнер снимков HEIF и AVIF - libheif. "
           U"Дата выглядит как в JpegExif: 2004:05:01 10:20:30 (если снимок хранит её только в "
           U"данных XMP, она даётся в том же виде); размеры - самого изображения."},
          kMediaFailures,
          kTakenOrder},
         {{{U"PhotoMeta  [Name]: %datetimeorig% %model%"},
           {U"IMG_0001.jpg"},
           {U"2004 05 01 10 20 30 D70.jpg"},
           {{U"%datetimeorig%", U"2004:05:01 10:20:30"}, {U"%model%", U"D70"}}},
          {{U"PhotoMeta  [Name]: %make% %model% f%fnumber% %exposure%s ISO%iso%"},
           {U"IMG_0002.heic"},
           {U"Nikon D70 f5.6 0.008s ISO200.heic"},
           {{U"%make%", U"Nikon"},
            {U"%fnumber%", U"5.6"},
            {U"%exposure%", U"0.008"},
            {U"%iso%", U"200"}}},
          {{U"PhotoMeta  [Name]: %name% (%lat%, %lon%)"},
           {U"DSC_0003.png"},
           {U"DSC_0003 (55.755833, 37.617222).png"},
           {{U"%lat%", U"55.755833"}, {U"%lon%", U"37.617222"}}}},
         N::ReaderRules},
        {K::VideoMeta,
         {U"Video data", U"Данные видео"},
         {U"Builds the name of a video (MP4, MOV, M4V, 3GP, MKV, WebM, AVI, MTS) from what "
          U"MediaInfo finds in its container: when it was recorded, how long it runs, its "
          U"picture size, frame rate and codec.",
          U"Строит имя видеофайла (MP4, MOV, M4V, 3GP, MKV, WebM, AVI, MTS) из того, что "
          U"MediaInfo находит в его контейнере: когда он записан, сколько длится, размеры кадра, "
          U"частота кадров и кодек."},
         {kTemplateField},
         {{U"%recorded%",
           {U"date and time of recording, local time, written as Exif dates are "
            U"(2022:07:08 09:10:11)",
            U"дата и время записи, местное время, в том виде, в каком пишутся даты Exif "
            U"(2022:07:08 09:10:11)"}},
          kDuration,
          {U"%width%", {U"picture width in pixels", U"ширина кадра в точках"}},
          {U"%height%", {U"picture height in pixels", U"высота кадра в точках"}},
          {U"%fps%", {U"frames a second (a real number)", U"кадров в секунду (дробное число)"}},
          {U"%codec%",
           {U"the video format (AVC, HEVC, MPEG-4 Visual, ...)",
            U"формат видео (AVC, HEVC, MPEG-4 Visual, ...)"}}},
         {{U"Files *.mp4, *.mov, *.m4v, *.3gp, *.3g2, *.mkv, *.webm, *.avi, *.mts and *.m2ts. "
           U"The recording time is the camera's own clock where the file keeps it (the QuickTime "
           U"creation date phones write); otherwise the container's time, which is UTC, turned "
           U"into local time. MediaInfo reads only the header of the container.",
           U"Файлы *.mp4, *.mov, *.m4v, *.3gp, *.3g2, *.mkv, *.webm, *.avi, *.mts и *.m2ts. "
           U"Время записи - по часам самой камеры, если файл их хранит (дата создания QuickTime, "
           U"которую пишут телефоны); иначе - время контейнера, которое записано по UTC и "
           U"переводится в местное. MediaInfo читает только заголовок контейнера."},
          kMediaFailures,
          kTakenOrder},
         {{{U"VideoMeta  [Name]: %recorded%"},
           {U"IMG_0001.mov"},
           {U"2021 03 04 05 06 07.mov"},
           {{U"%recorded%", U"2021:03:04 05:06:07"}}},
          {{U"VideoMeta  [Name]: %name% %width%x%height% %fps%fps %codec%"},
           {U"VID_0002.mp4"},
           {U"VID_0002 32x24 10fps MPEG-4 Visual.mp4"},
           {{U"%width%", U"32"},
            {U"%height%", U"24"},
            {U"%fps%", U"10"},
            {U"%codec%", U"MPEG-4 Visual"}}}},
         N::ReaderRules},
    };
    std::sort(r.begin(), r.end(), [](const OperatorReference& x, const OperatorReference& y) {
        return x.kind < y.kind;
    });
    return r;
}();

const ReferenceNoteText kId3Tags{
    U"ID3Set",
    {U"ID3 tags", U"Метки тегов ID3"},
    {{U"Which tag counts: when the file has an ID3v2 tag and its value is not empty, that value; "
      U"otherwise the ID3v1 value (not with v2only). A track number of an ID3v2 tag without one "
      U"gives 0.",
      U"Какой тег берётся: если тег ID3v2 есть и значение в нём не пустое, берётся оно; иначе - "
      U"значение из ID3v1 (но не с флагом \"только v2\"). Номер трека из ID3v2 без номера даёт "
      U"0."},
     {U"%genreid% (the ID3v1 genre number) is filled by MP3tag only; %composer%, %encoder%, "
      U"%copyright%, %language% and %link% come from the ID3v2 tag only.",
      U"%genreid% (номер жанра ID3v1) заполняет только MP3tag; %composer%, %encoder%, "
      U"%copyright%, %language% и %link% берутся только из тега ID3v2."}},
    SharedNote::ReaderRules};

const ReferenceNoteText kReaderRules{
    U"TagRules",
    {U"Operators that read the file", U"Общее для операторов, читающих файл"},
    {{U"The file is read under the name it had before the script started, even when earlier "
      U"operators changed the name already.",
      U"Файл читается под тем именем, которое у него было до запуска скрипта, даже если "
      U"предыдущие операторы уже изменили имя."},
     {U"The extension is compared in any letter case: SONG.MP3 is read like song.mp3. With "
      U"another extension or a missing file the name does not change; when no data is found in "
      U"the file, neither does it, except with MusicTag, PhotoMeta and VideoMeta, which then "
      U"apply the template with empty placeholders.",
      U"Расширение сравнивается без учёта регистра: SONG.MP3 обрабатывается так же, как "
      U"song.mp3. Если расширение не то или файла нет, имя не меняется; если данные в файле не "
      U"найдены - тоже, кроме операторов MusicTag, PhotoMeta и VideoMeta, которые тогда "
      U"применяют шаблон с пустыми метками."},
     {U"The result always becomes the name without its extension, whatever the target; the "
      U"extension stays. With Var the result goes into the variable: the parameter is written "
      U"%$name%=template, such as %$t%=%title%.",
      U"Результат всегда становится именем файла без расширения, какое бы действие ни было "
      U"выбрано; расширение не меняется. С действием Var результат записывается в переменную: "
      U"параметр пишется как %$имя%=шаблон, например %$t%=%title%."},
     {U"The ordinary macros of the template are expanded first (see vantor --macros), then the "
      U"placeholders are filled. Placeholders may be written in any letter case (%TITLE% is "
      U"%title%); one with an empty value vanishes; those of other operators stay as they are.",
      U"В шаблоне сначала раскрываются обычные макросы (см. vantor --macros), затем метки "
      U"заменяются значениями. Метки можно писать в любом регистре (%TITLE% - то же, что "
      U"%title%); метка с пустым значением исчезает; метки другого оператора остаются в имени "
      U"как есть."},
     {U"Numbers have no leading zeros; real numbers use the decimal separator of the locale.",
      U"Числа вставляются без ведущих нулей, дробные - с десятичным разделителем системы."},
     {U"At the end, characters that cannot stand in a file name (\\ / : * ? \" < > |) and line "
      U"breaks become blanks.",
      U"В конце символы, недопустимые в имени файла (\\ / : * ? \" < > |), и переводы строк "
      U"становятся пробелами."}},
    SharedNote::Targets};

const ReferenceNoteText kTargets{
    U"Targets",
    {U"Targets (what an operator works on)", U"Действие (с чем работает оператор)"},
    {{U"All - the whole name: name, dot and extension; after the operator the name is split "
      U"again at its last dot;",
      U"All (\"На все\") - полное имя файла: имя, точка, расширение; после оператора имя снова "
      U"делится по последней точке;"},
     {U"Name - the part before the last dot;",
      U"Name (\"На имя файла\") - часть имени до последней точки;"},
     {U"Ext - the part after the last dot;",
      U"Ext (\"На расширение\") - часть после последней точки;"},
     {U"Var - the value of a script variable. The first parameter is then written "
      U"%$name%=parameter: %$x%=%name% works on the variable x with %name% as the operator's "
      U"parameter. The result goes back into the variable; the file name does not change.",
      U"Var (\"На переменную\") - значение переменной скрипта. Первый параметр тогда пишется "
      U"как %$имя%=параметр: например %$x%=%name% работает с переменной x, а параметром "
      U"оператора служит %name%. Результат записывается обратно в переменную, имя файла не "
      U"меняется."},
     {U"In a line the target word stands in columns 13 to 16, four characters: All, Ext and Var "
      U"are followed by a blank.",
      U"В строке слово действия стоит в колонках 13-16, ровно четыре символа: после All, Ext и "
      U"Var стоит пробел."}},
    std::nullopt};

} // namespace

const std::vector<OperatorReference>& operatorReference() {
    return kReference;
}

const OperatorReference* referenceOf(OperatorKind kind) {
    const auto& all = operatorReference();
    const auto it = std::find_if(all.begin(), all.end(),
                                 [kind](const OperatorReference& r) { return r.kind == kind; });
    return it == all.end() ? nullptr : &*it;
}

const ReferenceNoteText& sharedNote(SharedNote note) {
    switch (note) {
    case SharedNote::Id3Tags:
        return kId3Tags;
    case SharedNote::ReaderRules:
        return kReaderRules;
    case SharedNote::Targets:
        break;
    }
    return kTargets;
}

std::optional<OperatorKind> operatorNamed(TextView keyword) {
    const Text lower = asciiLower(trim(keyword));
    for (const OperatorInfo& info : operatorTable()) {
        if (lower == info.keyword) {
            return info.kind;
        }
    }
    return std::nullopt;
}

Text displayKeyword(OperatorKind kind) {
    const TextView format = operatorInfo(kind).lineFormat;
    return Text(format.substr(0, format.find(U' ')));
}

} // namespace vantor
