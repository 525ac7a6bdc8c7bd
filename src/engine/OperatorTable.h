#pragma once
// Each operator described once: its code, keyword, the line format the operator editor writes, how
// it treats the "All " and "Var " targets, the function that runs it and how the operator editor
// lays itself out for it. The compiler, the interpreter and the editor read this table and no other
// list of operators.

#include "engine/ScriptTypes.h"
#include "storage/MessageTable.h"

#include <optional>
#include <span>

namespace vantor {

class OperatorRun;

// What an operator does with target 0 ("All ").
enum class AllTargetRule : std::uint8_t {
    WholeName,  // works on name + "." + extension as one text, split again afterwards
    Separately, // works on the name part and on the extension separately
    NoEffect,   // does nothing with target 0
    NamePart,   // ignores the target and writes the name part (or the variable)
    NoName,     // does not touch the name (input, delmp3tag; changemp3 only reads it)
};

// Where an operator with target 3 ("Var ") finds its variable.
enum class VarTargetRule : std::uint8_t {
    // Parameter 1 begins with "%$name%=": the operator works on that variable's value, with the
    // rest of parameter 1 as its parameter.
    ReferenceInField1,
    // The operator names its variable itself and takes parameter 1 whole (input: parameter 2).
    OwnField,
};

// A set of targets, one bit per OperatorTarget.
using TargetSet = std::uint8_t;
inline constexpr TargetSet targetBit(OperatorTarget t) {
    return static_cast<TargetSet>(1u << static_cast<unsigned>(t));
}
inline constexpr TargetSet kAllTargets = 0x0F;

// How the operator editor looks for an operator. Labels are messages of the message table;
// Message::None hides the field.
//
// The parameter fields of the line follow from the line format: after the target word each "%s"
// takes the next of e1, e2 and e3, and a "%d" the flag (0 or 1), or the width where the layout
// has a width field.
struct EditorLayout {
    TargetSet enabledTargets = 0;
    // The target selected when the node is selected; nullopt keeps the current one.
    std::optional<OperatorTarget> defaultTarget = std::nullopt;
    // False for the tag writer: its only target is chosen and cannot be changed.
    bool targetFrameEnabled = true;
    Message firstLabel = Message::None;
    Message secondLabel = Message::None;
    Message thirdLabel = Message::None; // the counters' template
    Message flagLabel = Message::None;  // the flag parameter
    bool widthField = false;
    // e1 is shown (and kept) only while the "Var " target is selected.
    bool firstOnlyWithVar = false;
    bool okEnabled = true;

    // Defaults written when the node is selected. firstDefaultMessage, when set, takes the first
    // field's default from the message table instead of firstDefault.
    const char32_t* firstDefault = U"";
    Message firstDefaultMessage = Message::None;
    const char32_t* secondDefault = U"";
    const char32_t* thirdDefault = U"";
    int widthDefault = 0;

    constexpr bool firstVisible(OperatorTarget target) const {
        return firstLabel != Message::None && (!firstOnlyWithVar || target == OperatorTarget::Var);
    }
};

// Runs one operator over the working state of a file.
using OperatorFunction = void (*)(OperatorRun&);

struct OperatorInfo {
    OperatorKind kind;
    const char32_t* keyword;    // lower case, as compared
    const char32_t* lineFormat; // "%s" target word then fields; "%d" an integer field
    AllTargetRule allRule;
    OperatorFunction run;
    EditorLayout editor;
    VarTargetRule varRule = VarTargetRule::ReferenceInField1;
};

// The description of an operator code (0 .. kOperatorCount - 1).
const OperatorInfo& operatorInfo(OperatorKind kind);

// Every operator, row N holding code N.
std::span<const OperatorInfo> operatorTable();

// The four target words, each four characters: "All ", "Name", "Ext ", "Var ".
TextView targetWord(OperatorTarget target);

} // namespace vantor
