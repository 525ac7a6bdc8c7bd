#pragma once
// Computes the new name of one file by running the compiled script over its name.

#include "engine/OperatorRun.h"

#include <span>

namespace vantor {

class Interpreter {
public:
    // `patterns`: where the regular expressions of the script stay compiled from one call to
    // the next; by default the interpreter's own, so they last as long as it does.
    Interpreter(RunState& state, EngineEnvironment& env, CompiledPatterns* patterns = nullptr)
        : m_state(state), m_env(env), m_patterns(patterns != nullptr ? *patterns : m_ownPatterns) {}
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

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
    CompiledPatterns m_ownPatterns;
    CompiledPatterns& m_patterns;
};

// The final clean-up: codes 1-31, the double quote and each of */:<>?\| become a blank.
Text CleanName(TextView text);

} // namespace vantor
