#include "models/OperatorEditorModel.h"

#include "engine/ScriptCompiler.h"
#include "platform/Format.h"
#include "storage/LanguageFile.h"
#include "storage/MessageTable.h"

#include <algorithm>
#include <array>

namespace vantor {

namespace {

using K = OperatorKind;

// The descriptions are kept exactly as the language file's Tips hold them, so a translation
// replaces them one for one.
const std::array<EditorNode, kEditorNodeCount> kNodes = {{
    {U"Регистр", std::nullopt,
     U"\"Регистр\" - содержит операторы для преобразования регистра в имени файла", 0, 1},
    {U"Нижний регистр", K::RegDown,
     U"\"Нижний регистр\" - переводит имя файла в нижний регистр.\\nНапример \"Name.jpg\" -> "
     U"\"name.jpg\"",
     0, 2},
    {U"Верхний регистр", K::RegUp,
     U"\"Верхний регистр\" - переводит имя файла в верхний регистр.\\nНапример \"Name.jpg\" -> "
     U"\"NAME.JPG\"",
     0, 3},
    {U"С большой буквы", K::Capitalize,
     U"\"С большой буквы\" - переводит все имя файла в нижний регистр, а первую букву в верхний "
     U"регистр.\\nНапример \"name.jpg\" -> \"Name.jpg\"",
     0, 4},
    {U"Свой шаблон", K::RegShablon,
     U"\"Свой шаблон\" - переводит регистр по шаблону, заданному пользователем. \"C\" - значит "
     U"заглавную букву, \"s\" - маленькую. Любой другой символ в шаблоне - буква не преобразуется",
     1, 5},
    {U"Кодировка", std::nullopt,
     U"\"Кодировка\" - содержит операторы для преобразования кодировки имени файла", 0, 6},
    {U"Printable Quote -> Windows", K::PrintQuote,
     U"\"Printable Quote -> Windows\" - переводит последовательности в имени файла типа \"%20%21\" "
     U"и \"=20=21\" в \" !\"\\nНапример \"File%20-%20%281%29.jpg\" -> \"File - (1).jpg\"",
     0, 7},
    {U"Русский -> Translit", K::Translite,
     U"\"Русский -> Translit\" - переводит русские названия в транслитерацию (аналог звучания в "
     U"английском алфавите)\\nНапример \"Картинка1.jpg\" -> \"Kartinka1.jpg\"",
     0, 8},
    {U"Translit -> Русский", K::Russian,
     U"\"Translit -> Русский\" - переводит английские транслитерационные названия в "
     U"русские\\nНапример \"Kartinka1.jpg\" -> \"Картинка1.jpg\"",
     0, 9},
    {U"UTF-8 -> Win", K::Utf8,
     U"\"UTF8 -> Русский\" - переводит из Unicode кодировки UTF 8 названия в русские\\nНапример "
     U"\"РЅРѕРІРѕРєСѓР·РЅРµС†РєР°СЏ.jpg\" -> \"новокузнецкая.jpg\"",
     0, 10},
    {U"Преобразования", std::nullopt,
     U"\"Преобразования\" - содержит операторы по различным преобразованиям в названии файла", 0,
     11},
    {U"Добавить", K::Add, U"\"Добавить\" - добавляет к имени файла, с любой стороны любую строку",
     2, 12},
    {U"Удалить", K::Delete, U"\"Удалить\" - удаляет символы из имени файла", 0, 13},
    {U"Вставить", K::Insert,
     U"\"Вставить\" - вставляет с любой позиции в имени файла какую-то строку", 0, 14},
    {U"Заменить", K::Replace,
     U"\"Заменить\" - заменяет одну последовательность символов на другую.\\nНапример заменяем "
     U"\"+\" на \" \"(пробел).\\nПолучаем \"File+1.jpg\" -> \"File 1.jpg\"",
     0, 15},
    {U"RegExp", K::RegExp,
     U"\"Регулярные выражения\" - заменяет одну последовательность символов на другую с учетом "
     U"Perl регулярных выражений.",
     0, 16},
    {U"Счетчики", std::nullopt,
     U"\"Счетчики\" - содержит операторы, управляющие различными счетчиками", 0, 17},
    {U"Цифровой", K::Counter123,
     U"\"Цифровой счетчик\" - счетчик, который пишет цифрами. Нужен, чтобы нумеровать "
     U"файлы.\\nНапример \"File01.jpg\", \"File02.jpg\" ...",
     3, 18},
    {U"Буквенный", K::CounterAbc,
     U"\"Буквенный счетчик\" - счетчик, который пишет буквами. Нужен, чтобы нумеровать "
     U"файлы.\\nНапример \"File_A.jpg\", \"File_B.jpg\" ...",
     3, 19},
    {U"Триггеры", std::nullopt,
     U"\"Триггеры\" - содержит условные операторы, срабатывающие при определенной ситуации", 0, 20},
    {U"При совпадении имени", K::OnNameExis,
     U"\"При совпадении имени\" - срабатывает, если имя уже есть. Позволяет добавить цифру в имя, "
     U"чтобы имя стало уникальным",
     4, 21},
    {U"Медиа", std::nullopt,
     U"\"Медиа\" - содержит операторы, позволяющие добавить к имени специфические данные для "
     U"определенных файлов",
     0, 22},
    {U"Размеры картинки", K::PictSize,
     U"\"Размеры картинки\" - позволяет добавить к имени файла размеры изображения", 5, 23},
    {U"MP3 тэг", K::Mp3Tag,
     U"\"MP3 тэг\" - позволяет добавить данные из MP3 тэга версий от v1.0 до 2.4. Файлы "
     U"*.mp3\\n\\nГалочка \"Только 2.0\" позволяет считывать теги только версии 2.0",
     6, 24},
    {U"Записать MP3 тег", K::ChangeMp3,
     U"\"Записать MP3 тег\" - позволяет изменить тег в файлах MP3. В качестве параметра передается "
     U"переменная, считанная \"MP3tag [Var]: %$var_name%=%all%\"",
     16, 25},
    {U"Удалить MP3 тег", K::DelMp3Tag,
     U"\"Удалить MP3 тег\" - позволяет удалить тег из файлов MP3.", 0, 26},
    {U"Mpeg Audio тег", K::MpegAudio,
     U"\"Mpeg Audio тег\" - позволяет добавлять данные из тега файлов Mpeg Audio. Файлы *.mpa", 8,
     27},
    {U"Mpeg Plus тег", K::MpegPlus,
     U"\"Mpeg Plus тег\" - позволяет добавлять данные из тега файлов Mpeg Plus. Файлы "
     U"*.mpp\\n\\nГалочка \"Только 2.0\" позволяет считывать теги только версии 2.0",
     9, 28},
    // Each node carries its own operator's description (the texts these come from stood two
    // to three places away from their nodes).
    {U"Monkey Аudio тег", K::Monkey,
     U"\"Monkey Audio тег\" - позволяет добавлять данные из тега файлов Monkey Audio. Файлы "
     U"*.ape\\n\\nГалочка \"Только 2.0\" позволяет считывать теги только версии 2.0",
     10, 29},
    {U"OGG Vorbis тег", K::OggTag,
     U"\"OGG Vorbis тег\" - позволяет добавлять данные из тега файлов OGG Vorbis. Файлы *.ogg", 11,
     30},
    {U"AAC тег", K::AacTag,
     U"\"AAC тег\" - позволяет добавлять данные из тега файлов AAC. Файлы *.aac\\n\\nГалочка "
     U"\"Только 2.0\" позволяет считывать теги только версии 2.0",
     17, 31},
    {U"WMA тег", K::WmaTag,
     U"\"WMA тег\" - позволяет добавлять данные из тега файлов Windows Media Audio. Файлы *.wma",
     18, 32},
    {U"APE тег", K::ApeTag,
     U"\"APE тег\" - позволяет добавлять данные из тега файлов APE. Файлы *.ape", 19, 33},
    {U"Twin VQ тег", K::TwinVqTag,
     U"\"TwinVQ тег\" - позволяет добавлять данные из тега файлов TwinVQ. Файлы *.vqf", 12, 34},
    {U"Wav параметры", K::Wav,
     U"\"Wav параметры\" - позволяет добавлять параметры WAV файла. Файлы *.wav", 13, 35},
    {U"HTML/fb2", K::Html,
     U"\"HTML\" - позволяет добавлять заголовок HTML файла или считать значения из раздела "
     U"<description> файлов fb2.\\n\\n%title% - вставить заголовок",
     14, 36},
    {U"Jpeg информация", K::JpegExif,
     U"\"Jpeg информация\" - позволяет добавлять данные записанные в Exif теги JPG файлов. Обычно "
     U"эту информацию пишут цифровые фотокамеры.",
     15, 37},
    // The nodes added after the first 39 take the tips after theirs, so a language file keeps
    // the meaning of its keys.
    {U"Музыкальный тег", K::MusicTag,
     U"\"Музыкальный тег\" - позволяет добавлять теги и параметры звука музыкальных файлов "
     U"всех распространённых форматов: MP3, FLAC, M4A, Ogg Vorbis, Opus, WMA, WAV, AIFF, APE, "
     U"WavPack, Musepack, TrueAudio",
     20, 40},
    {U"Данные снимка", K::PhotoMeta,
     U"\"Данные снимка\" - позволяет добавлять дату съёмки и другие данные Exif фотографий "
     U"любых форматов: JPEG, HEIC, AVIF, TIFF, PNG, WebP и снимков RAW (DNG, CR2, CR3, NEF, ARW, "
     U"ORF, RW2, PEF)",
     21, 41},
    {U"Данные видео", K::VideoMeta,
     U"\"Данные видео\" - позволяет добавлять время записи, длительность, размеры кадра, "
     U"частоту кадров и кодек видеофайлов: MP4, MOV, M4V, 3GP, MKV, WebM, AVI, MTS",
     22, 42},
    {U"Диалоги", std::nullopt,
     U"\"Диалоги\" - содержит операторы, позволяющие общаться с пользователем, при выполнении "
     U"программы",
     0, 38},
    {U"Ввод данных", K::Input,
     U"\"Ввод данных\" - позволяет ввести в переменную данные от пользователя. Галочка \"Один "
     U"раз\" говорит что данные вводятся только один раз, и при следующей работе используется то "
     U"же "
     U"значение.",
     7, 39},
}};

// A group node: no target, no field, and OK disabled.
constexpr EditorLayout kGroupLayout{.defaultTarget = OperatorTarget::All, .okEnabled = false};

// What fills a parameter field of an operator's line.
enum class LineField : std::uint8_t { E1, E2, E3, Flag, Width };

// The editor fields of an operator's line in line order, read from its line format: after the
// target word each "%s" is the next of e1, e2 and e3, and a "%d" is the flag, or the width where
// the layout has a width field.
std::vector<LineField> lineFields(const OperatorInfo& info) {
    constexpr std::array<LineField, 3> kTexts = {LineField::E1, LineField::E2, LineField::E3};
    const TextView format = info.lineFormat;
    std::vector<LineField> fields;
    std::size_t texts = 0;
    bool targetWord = true;
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        const char32_t kind = format[i + 1];
        if (format[i] != U'%' || (kind != U's' && kind != U'd')) {
            continue;
        }
        ++i;
        if (targetWord) {
            targetWord = false;
        } else if (kind == U'd') {
            fields.push_back(info.editor.widthField ? LineField::Width : LineField::Flag);
        } else if (texts < kTexts.size()) {
            fields.push_back(kTexts[texts++]);
        }
    }
    return fields;
}

// The text a field of the line gets from the editor's fields.
Text lineText(LineField field, const EditorFields& fields) {
    switch (field) {
    case LineField::E1:
        return fields.first;
    case LineField::E2:
        return fields.second;
    case LineField::E3:
        return fields.third;
    case LineField::Flag:
        return fields.flag ? U"1" : U"0";
    case LineField::Width:
        return toText(fields.width);
    }
    return Text();
}

// The reverse: a field of a loaded line into the editor's fields. A width that is not an integer
// counts as 3.
void loadLineText(LineField field, const Text& text, EditorFields& fields) {
    switch (field) {
    case LineField::E1:
        fields.first = text;
        return;
    case LineField::E2:
        fields.second = text;
        return;
    case LineField::E3:
        fields.third = text;
        return;
    case LineField::Flag:
        fields.flag = text == U"1";
        return;
    case LineField::Width:
        fields.width = std::clamp(parseInt32Or(text, 3), 0, kWidthFieldMax);
        return;
    }
}

// The node of the operator whose keyword is `keyword`.
std::optional<int> nodeOfKeyword(TextView keyword) {
    for (int i = 0; i < kEditorNodeCount; ++i) {
        const EditorNode& n = kNodes[static_cast<std::size_t>(i)];
        if (n.kind && keyword == operatorInfo(*n.kind).keyword) {
            return i;
        }
    }
    return std::nullopt;
}

OperatorTarget editedTarget(TextView word) {
    if (word == U"all") {
        return OperatorTarget::All;
    }
    if (word == U"name") {
        return OperatorTarget::Name;
    }
    if (word == U"ext") {
        return OperatorTarget::Ext;
    }
    return OperatorTarget::Var;
}

} // namespace

std::span<const EditorNode> editorNodes() {
    return kNodes;
}

const EditorNode& editorNode(int index) {
    if (index < 0 || index >= kEditorNodeCount) {
        return kNodes[0];
    }
    return kNodes[static_cast<std::size_t>(index)];
}

int editorNodeOf(OperatorKind kind) {
    for (int i = 0; i < kEditorNodeCount; ++i) {
        if (kNodes[static_cast<std::size_t>(i)].kind == kind) {
            return i;
        }
    }
    return 0;
}

EditorLayout editorLayout(int node) {
    const EditorNode& n = editorNode(node);
    return n.isGroup() ? kGroupLayout : operatorInfo(*n.kind).editor;
}

EditorFields editorDefaults(int node, const MessageTable& messages) {
    const EditorLayout layout = editorLayout(node);
    EditorFields fields;
    fields.first = layout.firstDefaultMessage != Message::None
                       ? messages.text(layout.firstDefaultMessage)
                       : Text(layout.firstDefault);
    fields.second = layout.secondDefault;
    fields.third = layout.thirdDefault;
    fields.width = layout.widthDefault;
    return fields;
}

Text FormatEditorLine(int node, OperatorTarget target, const EditorFields& fields) {
    const EditorNode& n = editorNode(node);
    if (n.isGroup()) {
        return U"ERROR";
    }
    const OperatorInfo& info = operatorInfo(*n.kind);
    EditorFields shown = fields;
    // A field that is shown only with the "Var " target is not part of a line for another one.
    if (info.editor.firstOnlyWithVar && target != OperatorTarget::Var) {
        shown.first.clear();
    }
    std::array<Text, 4> values;
    const std::vector<LineField> line = lineFields(info);
    for (std::size_t i = 0; i < line.size() && i < values.size(); ++i) {
        values[i] = lineText(line[i], shown);
    }
    return formatMessage(info.lineFormat,
                         {targetWord(target), values[0], values[1], values[2], values[3]});
}

EditRequest SplitScriptLine(TextView line) {
    const auto columns = [&](std::size_t first, std::size_t count) {
        return first < line.size() ? line.substr(first, count) : TextView();
    };
    EditRequest request;
    request.keyword = asciiLower(trim(columns(0, 11)));
    request.target = asciiLower(trim(columns(12, 4)));
    request.params = Text(columns(19, TextView::npos));
    return request;
}

std::optional<EditorLoad> LoadEditorLine(const EditRequest& request) {
    const std::optional<int> node = nodeOfKeyword(request.keyword);
    if (!node) {
        return std::nullopt;
    }
    EditorLoad load;
    load.node = *node;
    load.target = editedTarget(request.target);

    const std::array<Text, 4> f = splitParameterFields(request.params);
    // The tag remover's line has no field of its own; the first field still takes the first one.
    load.fields.first = f[0];
    const std::vector<LineField> line = lineFields(operatorInfo(*editorNode(*node).kind));
    for (std::size_t i = 0; i < line.size() && i < f.size(); ++i) {
        loadLineText(line[i], f[i], load.fields);
    }
    return load;
}

std::size_t PlaceEditorLine(std::vector<Text>& lines, Text line,
                            std::optional<std::size_t> editIndex,
                            std::optional<std::size_t> selected) {
    if (editIndex && *editIndex < lines.size()) {
        lines[*editIndex] = std::move(line);
        return *editIndex;
    }
    if (lines.empty()) {
        lines.push_back(std::move(line));
        return 0;
    }
    const std::size_t at = selected && *selected < lines.size() ? *selected + 1 : 0;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    return at;
}

Text EditorDescription(int node, const std::optional<Text>& languageTip) {
    if (languageTip) {
        return *languageTip;
    }
    return withLineBreaks(editorNode(node).description);
}

} // namespace vantor
