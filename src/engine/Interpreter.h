#pragma once
// Computes the new name of one file by running the compiled script over its name.

#include "engine/OperatorRun.h"

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantor {

// Why the script could give one file no name: its script made a text longer than the limit
// (TextLimit.h), or an operator failed on the file in a way it could not take as missing data
// (a naming operator's reader that fails only warns: see Interpreter::warnings). The file keeps
// its name and the run goes on; `reason()` says why, in the interface language.
class FileScriptError : public std::runtime_error {
public:
    explicit FileScriptError(Text reason)
        : std::runtime_error(toUtf8Lossless(reason)), m_reason(std::move(reason)) {}
    const Text& reason() const { return m_reason; }

private:
    Text m_reason;
};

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
    // Throws FileScriptError when the script cannot name this file (a text past the limit);
    // the state of the run stays usable for the next file.
    // `diskName` is the file's name on disk during the run when it is not the temporary prefix
    // + `fileName` (a name too long for the prefix, or a prefixed name that was taken).
    Text RunScript(TextView fileName, std::span<const CompiledOperator> operators,
                   TextView sourceFolder, TextView destFolder, bool preview,
                   TextView diskName = {});

    // What the operators warned about the file of the last RunScript call that returned a name
    // (a reader that could not read it, whose placeholders were left empty), each once, in the
    // interface language; empty when nothing went wrong.
    const std::vector<Text>& warnings() const { return m_warnings; }

private:
    void runOperators(OperatorRun& run, std::vector<CompiledOperator>& ops);

    RunState& m_state;
    EngineEnvironment& m_env;
    CompiledPatterns m_ownPatterns;
    CompiledPatterns& m_patterns;
    std::vector<Text> m_warnings;
    std::vector<CompiledOperator> m_ops; // the operators' copy for the file being named
    bool m_opsInUse = false;
};

// The final clean-up: codes 1-31, the double quote and each of */:<>?\| become a blank.
Text CleanName(TextView text);

} // namespace vantor
