#include "engine/Interpreter.h"

#include "engine/Operators.h"

#include <vector>

namespace vantor {

namespace {

using OperatorFunction = void (*)(OperatorRun&);

constexpr OperatorFunction kFunctions[kOperatorCount] = {
    operators::RegDown,    operators::RegUp,      operators::Capitalize, operators::RegShablon,
    operators::PrintQuote, operators::Translite,  operators::Russian,    operators::Add,
    operators::Delete,     operators::Insert,     operators::Replace,    operators::Counter123,
    operators::CounterAbc, operators::OnNameExis, operators::PictSize,   operators::Mp3Tag,
    operators::Input,      operators::MpegAudio,  operators::MpegPlus,   operators::Monkey,
    operators::OggTag,     operators::TwinVqTag,  operators::Wav,        operators::Html,
    operators::JpegExif,   operators::ChangeMp3,  operators::DelMp3Tag,  operators::AacTag,
    operators::WmaTag,     operators::ApeTag,     operators::RegExp,     operators::Utf8,
};

bool isUnsafeNameCharacter(char32_t c) {
    if (c >= 1 && c <= 31) {
        return true;
    }
    switch (c) {
    case U'"':
    case U'*':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'\\':
    case U'|':
        return true;
    default:
        return false;
    }
}

} // namespace

Text CleanName(TextView text) {
    Text out(text);
    for (auto& c : out) {
        if (isUnsafeNameCharacter(c)) {
            c = U' ';
        }
    }
    return out;
}

Text Interpreter::RunScript(TextView fileName, std::span<const CompiledOperator> operators,
                            TextView sourceFolder, TextView destFolder, bool preview,
                            TextView diskName) {
    std::vector<CompiledOperator> ops(operators.begin(), operators.end());
    OperatorRun run(m_state, m_env, fileName, sourceFolder, destFolder, preview, diskName);

    for (std::size_t i = 0; i < ops.size(); ++i) {
        CompiledOperator& op = ops[i];
        run.op = &op;
        run.opIndex = i;

        if (op.targetKind() == OperatorTarget::Var && op.kind() != OperatorKind::Input) {
            Text& p1 = op.params[0];
            if (p1.size() < 3 || p1.compare(0, 2, U"%$") != 0) {
                continue;
            }
            const std::size_t eq = p1.find(U'=');
            // Variable name: from position 3 up to two before the "=" (its closing "%" dropped).
            const std::size_t p = eq == Text::npos ? p1.size() + 1 : eq + 1; // 1-based
            run.variableName = p >= 4 ? p1.substr(2, p - 4) : Text();
            p1 = eq == Text::npos ? Text() : p1.substr(eq + 1);
            run.savedName = run.namePart;
            run.namePart = m_state.GetVariable(run.variableName, {});
            run.variableMode = true;
        }

        if (op.code < kOperatorCount) {
            kFunctions[op.code](run);
        }
        if (run.stopRequested) {
            break;
        }

        if (run.variableMode) {
            if (m_state.SetVariable(run.variableName, run.namePart, false) ==
                RunState::SetResult::Full) {
                run.showMessage(MessageKind::Warning, Message::TooManyVariables,
                                {static_cast<int>(RunState::kMaxVariables)});
            }
            run.namePart = run.savedName;
            run.savedName.clear();
            run.variableMode = false;
        }
    }

    Text name = CleanName(run.namePart);
    Text extension = CleanName(run.extension);
    if (extension == U" ") {
        extension.clear();
    }
    return name + U"." + extension;
}

} // namespace vantor
