#include "engine/ScriptCompiler.h"

#include "engine/OperatorTable.h"

namespace vantor {

bool CompileLine(TextView line, CompiledOperator& record) {
    record.params = {};
    const Text keyword = trim(asciiLower(line.substr(0, 11)));
    const Text target = line.size() > 12 ? asciiLower(line.substr(12, 4)) : Text();
    std::uint8_t targetCode = 0;
    if (target == U"name") {
        targetCode = 1;
    } else if (target == U"ext ") {
        targetCode = 2;
    } else if (target == U"var ") {
        targetCode = 3;
    }
    for (const OperatorInfo* info : keywordTestOrder()) {
        if (keyword == info->keyword) {
            record.code = static_cast<std::uint8_t>(info->kind);
            record.target = targetCode;
            if (line.size() > 19) {
                std::size_t field = 0;
                for (char32_t c : line.substr(19)) {
                    if (c == U'|') {
                        if (++field >= record.params.size()) {
                            break;
                        }
                    } else {
                        record.params[field].push_back(c);
                    }
                }
            }
            return true;
        }
    }
    return false;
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
