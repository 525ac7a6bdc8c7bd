#pragma once
// Computes the new name of one file by running the compiled script over its name.

#include "engine/OperatorRun.h"

#include <span>

namespace vantor {

class Interpreter {
public:
    Interpreter(RunState& state, EngineEnvironment& env) : m_state(state), m_env(env) {}

    // The new name (no folder) of the file `fileName` (as listed, "name." for a file without
    // extension) in `sourceFolder`, or "%stop%.%now%" when the user cancelled or an error
    // stopped the script. The operators are copied, so the caller's array never changes.
    // Errors that no operator handles (a reader that throws) propagate to the caller.
    // `diskName` is the file's name on disk during the run when it is not the temporary prefix
    // + `fileName` (a name too long for the prefix, or a prefixed name that was taken).
    Text RunScript(TextView fileName, std::span<const CompiledOperator> operators,
                   TextView sourceFolder, TextView destFolder, bool preview,
                   TextView diskName = {});

private:
    RunState& m_state;
    EngineEnvironment& m_env;
};

// The final clean-up: codes 1-31, the double quote and each of */:<>?\| become a blank.
Text CleanName(TextView text);

} // namespace vantor
