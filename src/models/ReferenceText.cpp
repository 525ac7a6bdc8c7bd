#include "models/ReferenceText.h"

namespace vantor {

namespace {

constexpr std::size_t kWidth = 79;

// A heading and its words in both languages.
TextView say(InterfaceLanguage language, const char32_t* english, const char32_t* russian) {
    return language == InterfaceLanguage::English ? english : russian;
}

void appendWrapped(Text& out, TextView text, std::size_t indent, std::size_t hanging = 0) {
    const Text margin(indent, U' ');
    for (const Text& line : wrapWords(text, kWidth - indent, hanging)) {
        out += margin + line + U"\n";
    }
}

// "label   text", the text wrapped under itself.
void appendLabelled(Text& out, TextView label, TextView text, std::size_t indent,
                    std::size_t column) {
    Text head = Text(indent, U' ') + Text(label);
    if (head.size() + 1 > column) {
        out += head + U"\n";
        head = Text(column, U' ');
    } else {
        head.resize(column, U' ');
    }
    const std::vector<Text> lines = wrapWords(text, kWidth - column);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += (i == 0 ? head : Text(column, U' ')) + lines[i] + U"\n";
    }
    if (lines.empty()) {
        out += trimRight(head) + U"\n";
    }
}

Text visible(TextView text) {
    Text out;
    for (char32_t c : text) {
        out += c == U'\n' ? U'↵' : c;
    }
    return out;
}

// "label   text" with the text as it stands (a script line keeps its columns).
void appendVerbatim(Text& out, TextView label, TextView text, std::size_t indent,
                    std::size_t column) {
    Text head = Text(indent, U' ') + Text(label);
    head.resize(std::max(column, label.empty() ? head.size() : head.size() + 1), U' ');
    Text line = head + Text(text);
    // The blank after "]:" of a line without parameters is not shown; any other blank of a
    // script line is part of it.
    if (line.ends_with(U"]: ")) {
        line.pop_back();
    }
    out += trimRight(head).size() == line.size() ? trimRight(line) + U"\n" : line + U"\n";
}

void appendExample(Text& out, const ReferenceExample& example, InterfaceLanguage language,
                   std::size_t indent) {
    const Text margin(indent, U' ');
    for (const char32_t* line : example.lines) {
        appendVerbatim(out, {}, line, indent, indent);
    }
    for (const Text& result : exampleResults(example)) {
        appendWrapped(out, result, indent + 4, 4);
    }
    if (const Text given = exampleGiven(example, language); !given.empty()) {
        appendWrapped(out, given, indent + 4, 1);
    }
    if (const TextView note = example.note.in(language); !note.empty()) {
        appendWrapped(out, U"(" + Text(note) + U")", indent + 4, 1);
    }
}

void appendNote(Text& out, const ReferenceNoteText& note, InterfaceLanguage language) {
    out += U"\n" + Text(note.title.in(language)) + U":\n";
    for (const Words& line : note.lines) {
        appendWrapped(out, line.in(language), 2, 2);
    }
}

} // namespace

std::vector<Text> wrapWords(TextView text, std::size_t width, std::size_t indent) {
    std::vector<Text> lines;
    Text line;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == U' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(U' ', at);
        if (end == TextView::npos) {
            end = text.size();
        }
        const TextView word = text.substr(at, end - at);
        const std::size_t room = lines.empty() ? width : width - std::min(width, indent);
        if (!line.empty() && line.size() + 1 + word.size() > room) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) {
            line += U' ';
        }
        line += word;
        at = end;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        lines[i] = Text(indent, U' ') + lines[i];
    }
    return lines;
}

Text lineWithParameterNames(OperatorKind kind, InterfaceLanguage language) {
    const OperatorInfo& info = operatorInfo(kind);
    const OperatorReference* entry = referenceOf(kind);
    const TextView format = info.lineFormat;
    const OperatorTarget target = info.editor.defaultTarget.value_or(OperatorTarget::Name);
    Text out;
    std::size_t field = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == U'%' && i + 1 < format.size()) {
            if (field == 0) {
                out += targetWord(target);
            } else if (entry != nullptr && field - 1 < entry->parameters.size() &&
                       !(field == 1 && info.editor.firstOnlyWithVar)) {
                out += entry->parameters[field - 1].name.in(language);
            }
            ++field;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

Text targetText(OperatorKind kind, InterfaceLanguage language) {
    const OperatorInfo& info = operatorInfo(kind);
    if (info.varRule == VarTargetRule::OwnField) {
        return Text(say(language, U"Var (the variable is named in its own field)",
                        U"Var (переменная называется в своём поле)"));
    }
    switch (info.allRule) {
    case AllTargetRule::WholeName:
        return Text(say(language, U"All (the whole name as one text), Name, Ext, Var",
                        U"All (всё имя как один текст), Name, Ext, Var"));
    case AllTargetRule::Separately:
        return Text(say(language,
                        U"All (the name and the extension, each on its own), Name, Ext, Var",
                        U"All (имя и расширение, каждое отдельно), Name, Ext, Var"));
    case AllTargetRule::NoEffect:
        return Text(say(language, U"Name, Ext, Var (All does nothing)",
                        U"Name, Ext, Var (All ничего не делает)"));
    case AllTargetRule::NamePart:
        return Text(say(language, U"any; the result becomes the name part (Var: the variable)",
                        U"любое; результат становится именем без расширения (Var: переменной)"));
    case AllTargetRule::NoName:
        break;
    }
    if (info.editor.defaultTarget == OperatorTarget::Var) {
        return Text(
            say(language, U"Var only; the name does not change", U"только Var; имя не меняется"));
    }
    return Text(say(language, U"any; the name does not change", U"любое; имя не меняется"));
}

std::vector<Text> exampleResults(const ReferenceExample& example) {
    std::vector<Text> out;
    for (std::size_t i = 0; i < example.before.size(); ++i) {
        out.push_back(Text(example.before[i]) + U" -> " +
                      (i < example.after.size() ? Text(example.after[i]) : Text()));
    }
    return out;
}

Text exampleGiven(const ReferenceExample& example, InterfaceLanguage language) {
    if (example.given.empty()) {
        return {};
    }
    Text out = Text(say(language, U"(given: ", U"(дано: "));
    for (std::size_t i = 0; i < example.given.size(); ++i) {
        const ReferenceFact& fact = example.given[i];
        const TextView what = fact.what;
        if (i > 0) {
            out += U", ";
        }
        if (what == U"folder") {
            out += say(language, U"the folder ", U"папка ");
        } else if (what == U"answer") {
            out += say(language, U"the answer ", U"ответ ");
        } else if (what == U"taken") {
            out += say(language, U"a file ", U"уже есть файл ");
        } else {
            out += Text(what) + U" = ";
        }
        out += fact.value;
    }
    return out + U")";
}

Text macroExample(const MacroInfo& macro, InterfaceLanguage language) {
    Text out = Text(macro.example) + U" -> " + visible(macro.result);
    if (macro.random) {
        out += say(language, U" (for example)", U" (например)");
    }
    return out;
}

Text OperatorListText(InterfaceLanguage language) {
    Text out;
    appendWrapped(out,
                  say(language,
                      U"The operators of a script line (vantor --operators KEYWORD shows one in "
                      U"full; vantor --macros lists the template macros):",
                      U"Операторы строки скрипта (vantor --operators КЛЮЧЕВОЕ_СЛОВО показывает "
                      U"один подробно; vantor --macros перечисляет макросы шаблонов):"),
                  0);
    for (const OperatorReference& entry : operatorReference()) {
        out += U"\n" + displayKeyword(entry.kind) + U" - " + Text(entry.title.in(language)) + U"\n";
        appendVerbatim(out, say(language, U"line", U"строка"),
                       lineWithParameterNames(entry.kind, language), 2, 11);
        appendLabelled(out, say(language, U"targets", U"действие"),
                       targetText(entry.kind, language), 2, 11);
        const ReferenceExample& example = entry.examples.front();
        for (std::size_t i = 0; i < example.lines.size(); ++i) {
            appendVerbatim(out, i == 0 ? say(language, U"example", U"пример") : TextView(),
                           example.lines[i], 2, 11);
        }
        for (const Text& result : exampleResults(example)) {
            appendWrapped(out, result, 11, 4);
        }
    }
    return out;
}

Text OperatorDetailText(OperatorKind kind, InterfaceLanguage language) {
    const OperatorReference* entry = referenceOf(kind);
    if (entry == nullptr) {
        return {};
    }
    Text out = displayKeyword(kind) + U" - " + Text(entry->title.in(language)) + U"\n";
    appendWrapped(out, entry->summary.in(language), 0);
    out += U"\n";
    appendVerbatim(out, say(language, U"Line:", U"Строка:"), lineWithParameterNames(kind, language),
                   0, 12);
    appendLabelled(out, say(language, U"Targets:", U"Действие:"), targetText(kind, language), 0,
                   12);
    if (!entry->parameters.empty()) {
        out += U"\n" + Text(say(language, U"Parameters:", U"Параметры:")) + U"\n";
        for (const ReferenceParameter& p : entry->parameters) {
            appendLabelled(out, p.name.in(language), p.meaning.in(language), 2, 16);
        }
    }
    if (!entry->placeholders.empty()) {
        out += U"\n" + Text(say(language, U"Placeholders:", U"Метки:")) + U"\n";
        for (const ReferencePlaceholder& p : entry->placeholders) {
            appendLabelled(out, p.name, p.meaning.in(language), 2, 18);
        }
    }
    for (const Words& paragraph : entry->details) {
        out += U"\n";
        appendWrapped(out, paragraph.in(language), 0);
    }
    out += U"\n" + Text(say(language, U"Examples:", U"Примеры:")) + U"\n";
    for (const ReferenceExample& example : entry->examples) {
        appendExample(out, example, language, 2);
    }
    for (std::optional<SharedNote> note = entry->note; note; note = sharedNote(*note).next) {
        appendNote(out, sharedNote(*note), language);
    }
    return out;
}

Text MacroListText(InterfaceLanguage language) {
    Text out;
    appendWrapped(out,
                  say(language,
                      U"Template macros: the operators that take a template replace them by their "
                      U"values for each file.",
                      U"Макросы шаблонов: операторы, принимающие шаблон, заменяют их значениями "
                      U"для каждого файла."),
                  0);
    out += U"\n";
    appendWrapped(out, kMacroExampleSituation.in(language), 0);
    for (const MacroInfo& macro : macroTable()) {
        out += U"\n" + Text(macro.syntax) + U"\n";
        appendWrapped(out, macro.meaning.in(language), 4);
        appendWrapped(out, macroExample(macro, language), 4, 4);
    }
    out += U"\n";
    appendWrapped(out, kMacroReading.in(language), 0);
    return out;
}

std::optional<Text> ReferenceForCommandLine(bool operators, TextView keyword, bool macros,
                                            InterfaceLanguage language) {
    Text out;
    if (operators && !keyword.empty()) {
        const auto kind = operatorNamed(keyword);
        if (!kind) {
            return std::nullopt;
        }
        out = OperatorDetailText(*kind, language);
    } else if (operators) {
        out = OperatorListText(language);
    }
    if (macros) {
        out += (out.empty() ? Text() : Text(U"\n")) + MacroListText(language);
    }
    return out;
}

} // namespace vantor
