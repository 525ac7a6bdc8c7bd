#pragma once
// Turns script lines into compiled operator records.

#include "engine/ScriptTypes.h"
#include "platform/Prompter.h"
#include "storage/MessageTable.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace vantor {

// Compiles `lines` into `records`, which must hold one record per line (the caller makes them
// empty). On an unknown keyword (an empty or blank line included) compiling stops at that line:
// the first record's code becomes 255, message 27 with the line's zero-based index and message
// 28 is shown as information, and the index of the failing line is returned so the caller can
// select it. Lines after it are not looked at.
//
// A line holds at most four parameter fields; the text after a fourth "|" is ignored.
std::optional<std::size_t> CompileScript(std::span<const ScriptLine> lines,
                                         std::span<CompiledOperator> records,
                                         const MessageTable& messages, Prompter& prompter);

// Convenience: compiles into a new array of the right size.
struct CompiledScript {
    std::vector<CompiledOperator> records;
    std::optional<std::size_t> failedLine;
    // The script may run: not empty and not failed.
    bool runnable() const { return !records.empty() && records.front().code != kCompileFailed; }
};
CompiledScript CompileScript(std::span<const ScriptLine> lines, const MessageTable& messages,
                             Prompter& prompter);

// Compiles one line into a record; false when the keyword is not known.
bool CompileLine(TextView line, CompiledOperator& record);

// The parameter text of a line (column 20 to the end) cut at every "|" into fields 1-4; fields
// the text does not reach stay empty and the text after a fourth "|" is ignored.
std::array<Text, 4> splitParameterFields(TextView params);

} // namespace vantor
