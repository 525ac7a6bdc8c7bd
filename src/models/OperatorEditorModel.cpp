#include "models/OperatorEditorModel.h"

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
     U"\"Регистр\" - содержит операторы для преобразования регистра в имени файла", 0},
    {U"Нижний регистр", K::RegDown,
     U"\"Нижний регистр\" - переводит имя файла в нижний регистр.\\nНапример \"Name.jpg\" -> "
     U"\"name.jpg\"",
     0},
    {U"Верхний регистр", K::RegUp,
     U"\"Верхний регистр\" - переводит имя файла в верхний регистр.\\nНапример \"Name.jpg\" -> "
     U"\"NAME.JPG\"",
     0},
    {U"С большой буквы", K::Capitalize,
     U"\"С большой буквы\" - переводит все имя файла в нижний регистр, а первую букву в верхний "
     U"регистр.\\nНапример \"name.jpg\" -> \"Name.jpg\"",
     0},
    {U"Свой шаблон", K::RegShablon,
     U"\"Свой шаблон\" - переводит регистр по шаблону, заданному пользователем. \"C\" - значит "
     U"заглавную букву, \"s\" - маленькую. Любой другой символ в шаблоне - буква не преобразуется",
     1},
    {U"Кодировка", std::nullopt,
     U"\"Кодировка\" - содержит операторы для преобразования кодировки имени файла", 0},
    {U"Printable Quote -> Windows", K::PrintQuote,
     U"\"Printable Quote -> Windows\" - переводит последовательности в имени файла типа \"%20%21\" "
     U"и \"=20=21\" в \" !\"\\nНапример \"File%20-%20%281%29.jpg\" -> \"File - (1).jpg\"",
     0},
    {U"Русский -> Translit", K::Translite,
     U"\"Русский -> Translit\" - переводит русские названия в транслитерацию (аналог звучания в "
     U"английском алфавите)\\nНапример \"Картинка1.jpg\" -> \"Kartinka1.jpg\"",
     0},
    {U"Translit -> Русский", K::Russian,
     U"\"Translit -> Русский\" - переводит английские транслитерационные названия в "
     U"русские\\nНапример \"Kartinka1.jpg\" -> \"Картинка1.jpg\"",
     0},
    {U"UTF-8 -> Win", K::Utf8,
     U"\"UTF8 -> Русский\" - переводит из Unicode кодировки UTF 8 названия в русские\\nНапример "
     U"\"РЅРѕРІРѕРєСѓР·РЅРµС†РєР°СЏ.jpg\" -> \"новокузнецкая.jpg\"",
     0},
    {U"Преобразования", std::nullopt,
     U"\"Преобразования\" - содержит операторы по различным преобразованиям в названии файла", 0},
    {U"Добавить", K::Add, U"\"Добавить\" - добавляет к имени файла, с любой стороны любую строку",
     2},
    {U"Удалить", K::Delete, U"\"Удалить\" - удаляет символы из имени файла", 0},
    {U"Вставить", K::Insert,
     U"\"Вставить\" - вставляет с любой позиции в имени файла какую то строку", 0},
    {U"Заменить", K::Replace,
     U"\"Заменить\" - заменяет одну последовательность символов на другую.\\nНапример заменяем "
     U"\"+\" на \" \"(пробел).\\nПолучаем \"File+1.jpg\" -> \"File 1.jpg\"",
     0},
    {U"RegExp", K::RegExp,
     U"\"Регулярные выражения\" - заменяет одну последовательность символов на другую с учетом "
     U"Perl регулярных выражений.",
     0},
    {U"Счетчики", std::nullopt,
     U"\"Счетчики\" - содержит операторы, управляющие различными счетчиками", 0},
    {U"Цифровой", K::Counter123,
     U"\"Цифровой счетчик\" - счетчик, который пишет цифрами. Нужен, чтобы нумеровать "
     U"файлы.\\nНапример \"File01.jpg\", \"File02.jpg\" ...",
     3},
    {U"Буквенный", K::CounterAbc,
     U"\"Буквенный счетчик\" - счетчик, который пишет буквами. Нужен, чтобы нумеровать "
     U"файлы.\\nНапример \"File_A.jpg\", \"File_B.jpg\" ...",
     3},
    {U"Триггеры", std::nullopt,
     U"\"Триггеры\" - содержит условные операторы, срабатывающие при определенной ситуации", 0},
    {U"При совпадении имени", K::OnNameExis,
     U"\"При совпадении имени\" - срабатывает, если имя уже есть. Позволяет добавить цифру в имя, "
     U"чтобы имя стало уникальным",
     4},
    {U"Медия", std::nullopt,
     U"\"Медия\" - содержит операторы, позволяющие добавить к имени специфические данные для "
     U"определенных файлов",
     0},
    {U"Размеры картинки", K::PictSize,
     U"\"Размеры картинки\" - позволяет добавить к имени файла размеры изображения", 5},
    {U"MP3 тэг", K::Mp3Tag,
     U"\"MP3 тэг\" - позволяет добавить данные из MP3 тэга версий от v1.0 до 2.4. Файлы "
     U"*.mp3\\n\\nГалочка \"Только 2.0\" позволяет считывать теги только версии 2.0",
     6},
    {U"Записать MP3 тег", K::ChangeMp3,
     U"\"Записать MP3 тег\" - позволяет изменить тег в файлах MP3. В качестве параметра передается "
     U"переменная, считанная \"MP3tag [Var]: %$var_name%=%all%\"",
     16},
    {U"Удалить MP3 тег", K::DelMp3Tag,
     U"\"Удалить MP3 тег\" - позволяет удалить тег из файлов MP3.", 0},
    {U"Mpeg Audio тег", K::MpegAudio,
     U"\"Mpeg Audio тег\" - позволяет добавлять данные из тега файлов Mpeg Audio. Файлы *.mpa", 8},
    {U"Mpeg Plus тег", K::MpegPlus,
     U"\"Mpeg Plus тег\" - позволяет добавлять данные из тега файлов Mpeg Plus. Файлы "
     U"*.mpp\\n\\nГалочка \"Только 2.0\" позволяет считывать теги только версии 2.0",
     9},
    // Each node carries its own operator's description (the texts these come from stood two
    // to three places away from their nodes).
    {U"Monkey Аudio тег", K::Monkey,
     U"\"Monkey Audio тег\" - позволяет добавлять данные из тега файлов Monkey Audio. Файлы "
     U"*.ape\\n\\nГалочка \"Только 2.0\" позволяет считывать теги только версии 2.0",
     10},
    {U"OGG Vorbis тег", K::OggTag,
     U"\"OGG Virbis тег\" - позволяет добавлять данные из тега файлов OGG Vorbis. Файлы *.ogg", 11},
    {U"AAC тег", K::AacTag,
     U"\"AAC тег\" - позволяет добавлять данные из тега файлов AAC. Файлы *.aac\\n\\nГалочка "
     U"\"Только 2.0\" позволяет считывать теги только версии 2.0",
     17},
    {U"WMA тег", K::WmaTag,
     U"\"WMA тег\" - позволяет добавлять данные из тега файлов Windows Meta Audio. Файлы *.wma",
     18},
    {U"APE тег", K::ApeTag,
     U"\"APE тег\" - позволяет добавлять данные из тега файлов APE. Файлы *.ape", 19},
    {U"Twin VQ тег", K::TwinVqTag,
     U"\"TwinVQ тег\" - позволяет добавлять данные из тега файлов TwinVQ. Файлы *.vqf", 12},
    {U"Wav параметры", K::Wav,
     U"\"Wav параметры\" - позволяет добавлять параметры WAV файла. Файлы *.wav", 13},
    {U"HTML/fb2", K::Html,
     U"\"HTML\" - позволяет добавлять заголовок HTML файла или считать значения из раздела "
     U"<description> файлов fb2.\\n\\n%title% - вставить заголовок",
     14},
    {U"Jpeg информация", K::JpegExif,
     U"\"Jpeg информация\" - позволяет добавлять данные записанные в Exif теги JPG файлов. Обычно "
     U"эту информацию пишут цифровые фотокамеры.",
     15},
    {U"Диалоги", std::nullopt,
     U"\"Диалоги\" - содержит операторы, позволяющие общаться с пользователем, при выполнении "
     U"программы",
     0},
    {U"Ввод данных", K::Input,
     U"\"Ввод данных\" - позволяет ввести в переменную данные от пользователя. Галочка \"Один "
     U"раз\" говорит что данные вводятся только один раз, и при следующей работе используется тоже "
     U"значение.",
     7},
}};

constexpr TargetSet kNameExtVar = targetBit(OperatorTarget::Name) | targetBit(OperatorTarget::Ext) |
                                  targetBit(OperatorTarget::Var);
constexpr TargetSet kNameExt = targetBit(OperatorTarget::Name) | targetBit(OperatorTarget::Ext);

bool hasFlag(K kind) {
    switch (kind) {
    case K::Capitalize:
    case K::Mp3Tag:
    case K::MpegPlus:
    case K::Monkey:
    case K::AacTag:
    case K::Input:
        return true;
    default:
        return false;
    }
}

Text tagTemplate(K kind) {
    switch (kind) {
    case K::PictSize:
        return U"%name%_%width%x%height%";
    case K::TwinVqTag:
        return U"%author% - %title%";
    case K::Wav:
        return U"%name%_(%bitrate%Hz_%bps%Bps)";
    case K::Html:
        return U"%name%_(%title%)";
    case K::JpegExif:
        return U"%name%_%datetime%";
    default:
        return U"%artist% - %title%";
    }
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
    EditorLayout layout;
    const EditorNode& n = editorNode(node);
    if (n.isGroup()) {
        layout.defaultTarget = OperatorTarget::All;
        layout.okEnabled = false;
        return layout;
    }
    switch (*n.kind) {
    case K::RegDown:
    case K::RegUp:
    case K::Capitalize:
    case K::PrintQuote:
    case K::Translite:
    case K::Russian:
    case K::Utf8:
        layout.enabledTargets = kAllTargets;
        layout.defaultTarget = OperatorTarget::All;
        layout.e1Label = Message::VariableLabel;
        layout.e1OnlyWithVar = true;
        if (*n.kind == K::Capitalize) {
            layout.cb1Label = Message::EveryWordLabel;
        }
        break;
    case K::RegShablon:
        layout.enabledTargets = kAllTargets;
        layout.e1Label = Message::TemplateLabel;
        break;
    case K::Add:
    case K::PictSize:
    case K::Mp3Tag:
    case K::MpegAudio:
    case K::MpegPlus:
    case K::Monkey:
    case K::OggTag:
    case K::AacTag:
    case K::WmaTag:
    case K::ApeTag:
    case K::TwinVqTag:
    case K::Wav:
    case K::Html:
    case K::JpegExif:
        layout.enabledTargets = kNameExtVar;
        layout.defaultTarget = OperatorTarget::Name;
        layout.e1Label = Message::TemplateLabel;
        layout.e1Default = *n.kind == K::Add ? Text(U"%name%") : tagTemplate(*n.kind);
        if (hasFlag(*n.kind)) {
            layout.cb1Label = Message::OnlyV2Label;
        }
        break;
    case K::OnNameExis:
        layout.enabledTargets = kNameExt;
        layout.defaultTarget = OperatorTarget::Name;
        layout.e1Label = Message::TemplateLabel;
        layout.e1Default = U"%name%[%cnt%]";
        break;
    case K::ChangeMp3:
        layout.enabledTargets = 0;
        layout.defaultTarget = OperatorTarget::Var;
        layout.targetFrameEnabled = false;
        layout.e1Label = Message::VariableLabel;
        break;
    case K::Delete:
        layout.enabledTargets = kAllTargets;
        layout.defaultTarget = OperatorTarget::Name;
        layout.e1Label = Message::DeleteFromLabel;
        layout.e2Label = Message::CountLabel;
        layout.e1Default = U"0";
        layout.e2Default = U"0";
        break;
    case K::Insert:
        layout.enabledTargets = kAllTargets;
        layout.defaultTarget = OperatorTarget::Name;
        layout.e1Label = Message::InsertTextLabel;
        layout.e2Label = Message::InsertAtLabel;
        layout.e2Default = U"0";
        break;
    case K::Replace:
        layout.enabledTargets = kAllTargets;
        layout.defaultTarget = OperatorTarget::All;
        layout.e1Label = Message::FindLabel;
        layout.e2Label = Message::ReplaceByLabel;
        break;
    case K::RegExp:
        layout.enabledTargets = kAllTargets;
        layout.defaultTarget = OperatorTarget::All;
        layout.e1Label = Message::RegExpLabel;
        layout.e2Label = Message::RegExpByLabel;
        break;
    case K::Input:
        layout.enabledTargets = targetBit(OperatorTarget::Var);
        layout.defaultTarget = OperatorTarget::Var;
        layout.e1Label = Message::PromptLabel;
        layout.e2Label = Message::VariableNameLabel;
        layout.cb1Label = Message::OnceLabel;
        layout.e1Message = Message::InputDefaultLabel;
        break;
    case K::Counter123:
    case K::CounterAbc:
        layout.enabledTargets = kNameExt;
        layout.defaultTarget = OperatorTarget::Name;
        layout.e1Label = Message::StartLabel;
        layout.e2Label = Message::EndLabel;
        layout.e3Label = Message::CounterTemplateLabel;
        layout.widthField = true;
        layout.e1Default = *n.kind == K::Counter123 ? U"0" : U"A";
        layout.e2Default = *n.kind == K::Counter123 ? U"9999" : U"ZZZZ";
        layout.e3Default = U"%name%_%count%";
        layout.widthDefault = 3;
        break;
    case K::DelMp3Tag:
        layout.enabledTargets = 0;
        layout.defaultTarget = OperatorTarget::All;
        break;
    }
    return layout;
}

EditorFields editorDefaults(int node, const MessageTable& messages) {
    const EditorLayout layout = editorLayout(node);
    EditorFields fields;
    fields.e1 =
        layout.e1Message != Message::None ? messages.text(layout.e1Message) : layout.e1Default;
    fields.e2 = layout.e2Default;
    fields.e3 = layout.e3Default;
    fields.width = layout.widthDefault;
    return fields;
}

Text FormatEditorLine(int node, OperatorTarget target, const EditorFields& fields) {
    const EditorNode& n = editorNode(node);
    if (n.isGroup()) {
        return U"ERROR";
    }
    const TextView format = operatorInfo(*n.kind).lineFormat;
    const TextView word = targetWord(target);
    const int flag = fields.cb1 ? 1 : 0;
    // A field that is shown only with the "Var " target is not part of a line for another one.
    const bool e1Shown = !editorLayout(node).e1OnlyWithVar || target == OperatorTarget::Var;
    const Text e1 = e1Shown ? fields.e1 : Text();
    switch (*n.kind) {
    case K::Capitalize:
    case K::Mp3Tag:
    case K::MpegPlus:
    case K::Monkey:
    case K::AacTag:
        return formatMessage(format, {word, e1, flag});
    case K::Delete:
    case K::Insert:
    case K::Replace:
    case K::RegExp:
        return formatMessage(format, {word, e1, fields.e2});
    case K::Counter123:
    case K::CounterAbc:
        return formatMessage(format, {word, e1, fields.e2, fields.width, fields.e3});
    case K::DelMp3Tag:
        return formatMessage(format, {word});
    case K::Input:
        return formatMessage(format, {word, e1, fields.e2, flag});
    default:
        return formatMessage(format, {word, e1});
    }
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
    std::optional<int> node;
    for (int i = 0; i < kEditorNodeCount && !node; ++i) {
        const EditorNode& n = kNodes[static_cast<std::size_t>(i)];
        if (n.kind &&
            asciiLower(trimRight(TextView(operatorInfo(*n.kind).lineFormat).substr(0, 11))) ==
                request.keyword) {
            node = i;
        }
    }
    if (!node) {
        return std::nullopt;
    }
    EditorLoad load;
    load.node = *node;
    if (request.target == U"all") {
        load.target = OperatorTarget::All;
    } else if (request.target == U"name") {
        load.target = OperatorTarget::Name;
    } else if (request.target == U"ext") {
        load.target = OperatorTarget::Ext;
    } else {
        load.target = OperatorTarget::Var;
    }

    std::array<Text, 4> f;
    std::size_t field = 0;
    for (char32_t c : request.params) {
        if (c == U'|') {
            if (++field == f.size()) {
                break;
            }
        } else {
            f[field].push_back(c);
        }
    }

    EditorFields& out = load.fields;
    switch (*editorNode(load.node).kind) {
    case K::Capitalize:
    case K::Mp3Tag:
    case K::MpegPlus:
    case K::Monkey:
    case K::AacTag:
        out.e1 = f[0];
        out.cb1 = f[1] == U"1";
        break;
    case K::Delete:
    case K::Insert:
    case K::Replace:
    case K::RegExp:
        out.e1 = f[0];
        out.e2 = f[1];
        break;
    case K::Counter123:
    case K::CounterAbc:
        out.e1 = f[0];
        out.e2 = f[1];
        out.e3 = f[3];
        out.width = std::clamp(parseInt32Or(f[2], 3), 0, kWidthFieldMax);
        break;
    case K::Input:
        out.e1 = f[0];
        out.e2 = f[1];
        out.cb1 = f[2] == U"1";
        break;
    default:
        out.e1 = f[0];
        break;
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
