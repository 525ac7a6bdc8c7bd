#pragma once
// Each operator described once: code, keyword, the line format the operator editor writes, and
// how it treats the "All " target. The compiler, the interpreter and the editor read this table.

#include "engine/ScriptTypes.h"

#include <span>

namespace vantor {

// What an operator does with target 0 ("All ").
enum class AllTargetRule : std::uint8_t {
    WholeName,  // works on name + "." + extension as one text, split again afterwards
    Separately, // works on the name part and on the extension separately
    NoEffect,   // does nothing with target 0
    NamePart,   // ignores the target and writes the name part (or the variable)
    NoName,     // does not touch the name (input, delmp3tag; changemp3 only reads it)
};

struct OperatorInfo {
    OperatorKind kind;
    const char32_t* keyword;    // lower case, as compared
    const char32_t* lineFormat; // "%s" target word then fields; "%d" an integer field
    AllTargetRule allRule;
};

// The description of an operator code (0..31).
const OperatorInfo& operatorInfo(OperatorKind kind);

// Every operator in the order in which the compiler tests the keywords.
std::span<const OperatorInfo* const> keywordTestOrder();

// The four target words, each four characters: "All ", "Name", "Ext ", "Var ".
TextView targetWord(OperatorTarget target);

} // namespace vantor
