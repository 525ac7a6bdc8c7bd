#include "engine/Interpreter.h"

#include "engine/OperatorTable.h"
#include "templates/TextLimit.h"

#include <vector>

namespace vantor {

namespace {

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

namespace {

// Codes without an operator do nothing, but with target "Var " still pass the variable steps.
bool takesVariableReference(const CompiledOperator& op) {
    return op.code >= kOperatorCount ||
           operatorInfo(op.kind()).varRule == VarTargetRule::ReferenceInField1;
}

// The variable pre-step of an operator with target "Var ": parameter 1 "%$name%=rest" names the
// variable, whose value the operator then works on as its name part, and leaves "rest" as
// parameter 1. False when parameter 1 names no variable: the operator is skipped.
bool enterVariable(OperatorRun& run, CompiledOperator& op) {
    Text& p1 = op.params[0];
    if (p1.size() < 3 || p1.compare(0, 2, U"%$") != 0) {
        return false;
    }
    const std::size_t eq = p1.find(U'=');
    // Variable name: from position 3 up to two before the "=" (its closing "%" dropped).
    const std::size_t p = eq == Text::npos ? p1.size() + 1 : eq + 1; // 1-based
    run.variableName = p >= 4 ? p1.substr(2, p - 4) : Text();
    p1 = eq == Text::npos ? Text() : p1.substr(eq + 1);
    run.savedName = run.namePart;
    run.namePart = run.state.GetVariable(run.variableName, {});
    run.variableMode = true;
    return true;
}

// The variable post-step: the variable takes the operator's result and the name part is restored.
void leaveVariable(OperatorRun& run) {
    if (run.state.SetVariable(run.variableName, run.namePart, false) == RunState::SetResult::Full) {
        run.showMessage(MessageKind::Warning, Message::TooManyVariables,
                        {static_cast<int>(RunState::kMaxVariables)});
    }
    run.namePart = run.savedName;
    run.savedName.clear();
    run.variableMode = false;
}

} // namespace

void Interpreter::runOperators(OperatorRun& run, std::vector<CompiledOperator>& ops) {
    for (std::size_t i = 0; i < ops.size(); ++i) {
        CompiledOperator& op = ops[i];
        run.op = &op;
        run.opIndex = i;
        if (op.targetKind() == OperatorTarget::Var && takesVariableReference(op) &&
            !enterVariable(run, op)) {
            continue;
        }
        if (op.code < kOperatorCount) {
            operatorInfo(op.kind()).run(run);
        }
        if (run.stopRequested) {
            break;
        }
        // The name part holds the variable's value while an operator works on a variable.
        CheckScriptTextSize(run.namePart.size() +
                            (run.variableMode ? 0 : 1 + run.extension.size()));
        if (run.variableMode) {
            leaveVariable(run);
        }
    }
}

Text Interpreter::RunScript(TextView fileName, std::span<const CompiledOperator> operators,
                            TextView sourceFolder, TextView destFolder, bool preview,
                            TextView diskName) {
    // The copy goes into the texts the last file's copy left, which are reused; a call made while
    // one runs takes a copy of its own.
    std::vector<CompiledOperator> ownCopy;
    std::vector<CompiledOperator>& ops = m_opsInUse ? ownCopy : m_ops;
    ops.assign(operators.begin(), operators.end());
    const bool outermost = !m_opsInUse;
    m_opsInUse = true;
    struct Release {
        bool& inUse;
        bool outermost;
        ~Release() {
            if (outermost) {
                inUse = false;
            }
        }
    } release{m_opsInUse, outermost};
    OperatorRun run(m_state, m_env, fileName, sourceFolder, destFolder, preview, diskName);
    run.patterns = &m_patterns;
    m_warnings.clear();
    try {
        runOperators(run, ops);
    } catch (const ScriptTextTooLong&) {
        throw FileScriptError(
            m_env.messages.format(Message::NameTooLong, {static_cast<long long>(kMaxScriptText)}));
    } catch (const FileScriptError&) {
        throw;
    } catch (const std::exception& error) {
        // The readers of the naming operators leave their fields empty and warn; what else
        // escapes an operator leaves the file's name unknown.
        throw FileScriptError(
            m_env.messages.format(Message::FileUnreadable, {run.readerError(error)}));
    }
    m_warnings = std::move(run.warnings);

    // name "." extension, cleaned, in one text (an extension that is one blank once cleaned
    // stands for none).
    const bool noExtension = run.extension.size() == 1 &&
                             (run.extension[0] == U' ' || isUnsafeNameCharacter(run.extension[0]));
    const TextView extension = noExtension ? TextView() : TextView(run.extension);
    Text result;
    result.reserve(run.namePart.size() + 1 + extension.size());
    result.append(run.namePart).push_back(U'.');
    result.append(extension);
    for (char32_t& c : result) {
        if (isUnsafeNameCharacter(c)) {
            c = U' ';
        }
    }
    return result;
}

} // namespace vantor
