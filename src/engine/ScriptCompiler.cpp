#include "engine/ScriptCompiler.h"

#include "engine/OperatorTable.h"

#include <algorithm>

namespace vantor {

std::array<Text, 4> splitParameterFields(TextView params) {
    std::array<Text, 4> fields;
    std::size_t field = 0;
    for (char32_t c : params) {
        if (c == U'|') {
            if (++field >= fields.size()) {
                break;
            }
        } else {
            fields[field].push_back(c);
        }
    }
    return fields;
}

bool CompileLine(TextView line, CompiledOperator& record) {
    record.params = {};
    const Text keyword = trim(asciiLower(line.substr(0, 11)));
    const auto known =
        std::find_if(operatorTable().begin(), operatorTable().end(),
                     [&keyword](const OperatorInfo& info) { return keyword == info.keyword; });
    if (known == operatorTable().end()) {
        return false;
    }
    const Text target = line.size() > 12 ? asciiLower(line.substr(12, 4)) : Text();
    std::uint8_t targetCode = 0;
    if (target == U"name") {
        targetCode = 1;
    } else if (target == U"ext ") {
        targetCode = 2;
    } else if (target == U"var ") {
        targetCode = 3;
    }
    record.code = static_cast<std::uint8_t>(known->kind);
    record.target = targetCode;
    if (line.size() > 19) {
        record.params = splitParameterFields(line.substr(19));
    }
    return true;
}

std::optional<std::size_t> CompileScript(std::span<const ScriptLine> lines,
                                         std::span<CompiledOperator> records,
                                         const MessageTable& messages, Prompter& prompter) {
    const std::size_t count = std::min(lines.size(), records.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!CompileLine(lines[i], records[i])) {
            records[0].code = kCompileFailed;
            prompter.message(
                MessageKind::Information,
                messages.format(Message::ErrorInLine, {static_cast<long long>(i),
                                                       messages.text(Message::UnknownOperator)}));
            return i;
        }
    }
    return std::nullopt;
}

CompiledScript CompileScript(std::span<const ScriptLine> lines, const MessageTable& messages,
                             Prompter& prompter) {
    CompiledScript script;
    script.records.resize(lines.size());
    script.failedLine = CompileScript(lines, script.records, messages, prompter);
    return script;
}

} // namespace vantor
