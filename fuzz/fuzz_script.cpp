// Compiles arbitrary script lines and runs them over an arbitrary name: the first line of the
// input is the file name, the rest are script lines. Checks the result is a name the run can
// use (no character the final clean-up removes) or the stop value, or the file's failure with
// its reason (a text of the script past the limit). Every input must end quickly (the fuzz
// script's per-input timeout): a script that would grow a name without bound stops at the
// limit.

#include "FuzzSupport.h"
#include "engine/Interpreter.h"
#include "engine/ScriptCompiler.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantor;
    const Text input =
        fromUtf8Lossless(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<Text> lines;
    std::size_t start = 0;
    while (start <= input.size() && lines.size() < 40) {
        std::size_t end = input.find(U'\n', start);
        if (end == Text::npos) {
            end = input.size();
        }
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() < 2) {
        return 0;
    }
    const Text name = lines.front();
    lines.erase(lines.begin());

    static MessageTable messages;
    fuzz::SilentPrompter prompter;
    RunState state;
    state.seedRandom(1);
    InMemoryFileSystem fs; // no file: the operators that read files find none
    EngineEnvironment env{messages, prompter, fs, U"/nonexistent/"_t, nullptr};
    const CompiledScript script = CompileScript(lines, messages, prompter);
    if (!script.runnable()) {
        return 0;
    }
    Interpreter interpreter(state, env);
    for (int file = 0; file < 2; ++file) {
        Text result;
        try {
            result = interpreter.RunScript(name, script.records, U"/nonexistent/folder/",
                                           U"/nonexistent/folder/", true);
        } catch (const FileScriptError& error) {
            // The file keeps its name (a text past the limit); the run goes on with the next.
            if (error.reason().empty()) {
                std::abort();
            }
            continue;
        }
        if (result == kStopResult) {
            break;
        }
        for (char32_t c : result) {
            if ((c >= 1 && c < 32) || c == U'/' || c == U'\\' || c == U'|' || c == U'"') {
                std::abort();
            }
        }
    }
    return 0;
}
