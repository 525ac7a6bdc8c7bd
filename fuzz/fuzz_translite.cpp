// The transliteration table translite.txt on arbitrary bytes, read by the operator that uses it:
// a file name (the input up to its first lone backslash, as FuzzedDataProvider cuts it) is run
// through "Translite  [All ]" with the rest of the input as the table in the data folder.
// Checks that a table whose lines differ in length is refused with its message and leaves the
// name as it was, that otherwise no character grows into more than two, that the name's own
// ASCII characters come through in order, and that a second file gets the same treatment.

#include "FuzzSupport.h"
#include "engine/Interpreter.h"
#include "engine/ScriptCompiler.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

// The name without what the final clean-up or the extension logic would change.
Text plainName(TextView raw) {
    Text out;
    for (char32_t c : raw) {
        if (c > U' ' && c != U'.' && CleanName(TextView(&c, 1)) == TextView(&c, 1)) {
            out.push_back(c);
        }
    }
    return out.empty() ? Text(U"x") : out;
}

bool isSubsequence(TextView part, TextView whole) {
    std::size_t at = 0;
    for (char32_t c : whole) {
        if (at < part.size() && part[at] == c) {
            ++at;
        }
    }
    return at == part.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const Text name = plainName(fromUtf8Lossless(provider.ConsumeRandomLengthString(120)));
    const std::string table = provider.ConsumeRemainingBytesAsString();

    static const MessageTable messages;
    fuzz::SilentPrompter prompter;
    InMemoryFileSystem fs;
    fs.putFile(U"/data/translite.txt", table);
    EngineEnvironment env{messages, prompter, fs, U"/data/", nullptr};
    const std::vector<Text> lines{U"Translite  [All ]: "};
    const CompiledScript script = CompileScript(lines, messages, prompter);
    check(script.runnable());

    RunState state;
    Interpreter interpreter(state, env);
    const Text fileName = name + U".txt";
    const Text first =
        interpreter.RunScript(fileName, script.records, U"/music/", U"/music/", true);
    const std::size_t shown = prompter.messages.size();
    const bool refused = shown > 0;
    if (refused) {
        for (const Text& message : prompter.messages) {
            check(message == messages.text(Message::TranslitTableError));
        }
        check(first == fileName);
    } else {
        check(first.size() <= 2 * fileName.size());
        Text ascii;
        for (char32_t c : fileName) {
            if (c < 0x80) {
                ascii.push_back(c);
            }
        }
        check(isSubsequence(ascii, first));
    }
    const Text second =
        interpreter.RunScript(fileName, script.records, U"/music/", U"/music/", true);
    check(second == first);
    check(prompter.messages.size() == 2 * shown);
    return 0;
}
