#include "models/HelpContentsFile.h"

#include "models/OperatorEditorModel.h"
#include "models/ReferenceText.h"
#include "platform/CaseMapping.h"

#include <map>

namespace vantor {

namespace {

TextView say(InterfaceLanguage language, const char32_t* english, const char32_t* russian) {
    return language == InterfaceLanguage::English ? english : russian;
}

// The lines of one section: "line1=...", "line2=...".
class Section {
public:
    explicit Section(TextView name) : m_text(U"[" + Text(name) + U"]\r\n") {}

    void add(TextView line) {
        // A value that begins with "[" would be read as a reference to another section.
        Text value(line);
        if (!value.empty() && value.front() == U'[') {
            value.insert(value.begin(), U' ');
        }
        m_text += U"line" + toText(++m_count) + U"=" + value + U"\r\n";
    }
    void refer(TextView section) {
        m_text += U"line" + toText(++m_count) + U"=[" + Text(section) + U"]\r\n";
    }
    const Text& text() const { return m_text; }

private:
    Text m_text;
    int m_count = 0;
};

void addMacros(Section& section, InterfaceLanguage language) {
    section.add(toUpper(say(language, U"Template macros", U"Макросы шаблона")));
    section.add(kMacroExampleSituation.in(language));
    for (const MacroInfo& macro : macroTable()) {
        section.add(U"- " + Text(macro.syntax) + U" - " + Text(macro.meaning.in(language)) + U". " +
                    Text(say(language, U"Example: ", U"Пример: ")) + macroExample(macro, language));
    }
    section.add(kMacroReading.in(language));
}

void addOperator(Section& section, const OperatorReference& entry, InterfaceLanguage language) {
    section.add(toUpper(entry.title.in(language)) + U" (" + displayKeyword(entry.kind) + U")");
    section.add(entry.summary.in(language));
    section.add(Text(say(language, U"Line: ", U"Строка: ")) +
                trimRight(lineWithParameterNames(entry.kind, language)));
    section.add(Text(say(language, U"Targets: ", U"Действие: ")) +
                targetText(entry.kind, language));
    if (!entry.parameters.empty()) {
        section.add(say(language, U"Parameters:", U"Параметры:"));
        for (const ReferenceParameter& p : entry.parameters) {
            section.add(U"- " + Text(p.name.in(language)) + U" - " + Text(p.meaning.in(language)) +
                        U";");
        }
    }
    if (!entry.placeholders.empty()) {
        section.add(say(language, U"Placeholders:", U"Метки:"));
        for (const ReferencePlaceholder& p : entry.placeholders) {
            section.add(U"- " + Text(p.name) + U" - " + Text(p.meaning.in(language)) + U";");
        }
    }
    for (const Words& paragraph : entry.details) {
        section.add(paragraph.in(language));
    }
    int number = 0;
    for (const ReferenceExample& example : entry.examples) {
        Text head = Text(say(language, U"Example ", U"Пример ")) + toText(++number) + U".";
        if (example.lines.size() == 1) {
            section.add(head + U" " + trimRight(example.lines[0]));
        } else {
            section.add(head);
            for (const char32_t* line : example.lines) {
                section.add(trimRight(line));
            }
        }
        Text results;
        for (const Text& result : exampleResults(example)) {
            results += (results.empty() ? Text() : Text(U"; ")) + result;
        }
        if (const Text given = exampleGiven(example, language); !given.empty()) {
            results += U" " + given;
        }
        if (const TextView note = example.note.in(language); !note.empty()) {
            results += U" (" + Text(note) + U")";
        }
        section.add(results);
    }
    if (entry.kind == OperatorKind::Add) {
        addMacros(section, language);
    }
}

} // namespace

Text HelpContentsFileText(InterfaceLanguage language) {
    // The operators of each topic, in the order of the editor's tree.
    std::map<int, std::vector<OperatorKind>> topics;
    for (const EditorNode& node : editorNodes()) {
        if (node.kind && node.helpTopic > 0) {
            topics[node.helpTopic].push_back(*node.kind);
        }
    }
    Text out = Text(say(language,
                        U"; The help of the operator editor: section \"HelpN\" is one topic, keys "
                        U"line1, line2, ... its lines;\r\n; a value that begins with \"[\" goes on "
                        U"with the section it names. Made from the operator reference.\r\n",
                        U"; Справка редактора операторов: раздел \"HelpN\" - одна тема, ключи "
                        U"line1, line2, ... - её строки;\r\n; значение, которое начинается с "
                        U"\"[\", продолжается разделом, который оно называет. Сделано из "
                        U"справочника операторов.\r\n"));
    for (const auto& [topic, kinds] : topics) {
        Section section(U"Help" + toText(topic));
        std::optional<SharedNote> note;
        for (OperatorKind kind : kinds) {
            if (const OperatorReference* entry = referenceOf(kind)) {
                addOperator(section, *entry, language);
                note = entry->note ? entry->note : note;
            }
        }
        if (note) {
            section.refer(sharedNote(*note).section);
        }
        out += U"\r\n" + section.text();
    }
    for (SharedNote id : {SharedNote::Id3Tags, SharedNote::ReaderRules, SharedNote::Targets}) {
        const ReferenceNoteText& note = sharedNote(id);
        Section section(note.section);
        section.add(toUpper(note.title.in(language)));
        for (const Words& line : note.lines) {
            section.add(line.in(language));
        }
        if (note.next) {
            section.refer(sharedNote(*note.next).section);
        }
        out += U"\r\n" + section.text();
    }
    return out;
}

} // namespace vantor
