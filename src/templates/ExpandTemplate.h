#pragma once
// The template macro expander: replaces %name%, %ext%, %date%, %[...]%, %calc(...)%, %count% and
// the other macros of a template by their values for the file being processed.

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "templates/RunState.h"

#include <array>

namespace vantor {

// What the expander reads of the interpreter's state for the file being processed.
struct ExpansionContext {
    TextView workingText;     // the text the running operator works on
    TextView savedName;       // the name part while an operator works on a variable, else empty
    TextView extension;       // without the dot; " " for a file without extension
    TextView sourceFolder;    // ending in "/"
    TextView initialFileName; // the file's name as listed when the run began
    TextView tempPrefix;      // "_tmp_out_" in a batch run, empty in preview
    const std::array<Text, 4>* operatorParams = nullptr; // the running operator's parameters
    bool counterDigits = true;                           // digits or letters for %count%
    RunState* state = nullptr;
    FileSystem* fs = nullptr;
};

// The template with every macro replaced. Never fails: a macro that is not closed is left as
// it stands (see the documentation of each macro).
Text ExpandTemplate(TextView templateText, ExpansionContext& context);

} // namespace vantor
