// The input operator: asks the user for the value of a script variable.

#include "engine/Operators.h"

namespace vantor::operators {

void Input(OperatorRun& run) {
    const Text& variableName = run.param(2);
    // A variable asked once (or set by another operator) is not asked again.
    if (!run.state.AskFlag(variableName)) {
        return;
    }
    const auto answer = run.env.prompter.input(run.env.messages.text(Message::InputCaption),
                                               run.expand(run.param(1)), Text());
    if (!answer) {
        run.stop();
        return;
    }
    const bool askEveryFile = run.param(3) == U"0";
    if (run.state.SetVariable(variableName, *answer, askEveryFile) == RunState::SetResult::Full) {
        run.showMessage(MessageKind::Warning, Message::TooManyVariables,
                        {static_cast<int>(RunState::kMaxVariables)});
    }
}

} // namespace vantor::operators
