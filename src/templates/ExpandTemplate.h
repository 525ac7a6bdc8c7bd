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
    // The file's name on disk in the source folder during the run, when it is not the
    // temporary prefix + the initial file name; the file-time macros read that file.
    TextView diskName;
};

// The template with every macro replaced. The scan runs from the last character to the first;
// at each position the openings are tried in a fixed order, ASCII case ignored, and a macro is
// replaced by its value in place. A value is not scanned again on its own, but a macro that
// opens further left may take characters from it, so in "%[%name%,1,3]%" the inner macro is
// replaced first.
//
// Fails only when the text would grow past the limit of a script's texts (ScriptTextTooLong,
// see TextLimit.h), also while a nested expansion runs. A macro whose closing mark is missing is
// left as it stands ("%[", "%$",
// "%calc(", "%fdate...", "%ftime...", "%date.", "%time."), except "len(", "%rnd(" and "%dirnum",
// which run to the end of the template. Numbers that cannot be read count as their defaults.
//
// Choices of this program where the macros leave room:
// - %[S,A,B]%: a first part that names no source ("name", "ext", "dir", "$variable") is itself
//   the source, in its own letter case, so "%[%name%,1,3]%" takes the first three characters of
//   the name. An empty start counts as 1 and an empty count runs to the end, as in %[A,B]%; a
//   start or count that is not empty is an expression (EvaluateCalc).
// - %rnd(N)% with a negative N other than -1 gives a number from 0 to |N|-1.
// - Nested expansions (the start value of a counter, the expression of %calc(...)%) go at most
//   eight levels deep, number at most 10000 per call and read and give at most 2^18 characters
//   in all; beyond that the text is used as it stands. A template that refers to itself through a
//   variable or through its own %count% therefore ends.
// - Counter widths are limited to 255 characters (no file name is longer).
// - A digit counter that runs past the largest 32-bit value under "%fcount%" wraps around.
//
// `context.state` supplies variables, counters, the folder number, the random generator and
// the clock; without it variables read as missing, %count% inserts nothing, %rnd(N)% and %rndc%
// insert 0 and "a", and %date%/%time% read the system clock. Without `context.fs` the file-time
// macros insert nothing.
Text ExpandTemplate(TextView templateText, ExpansionContext& context);

// The macro openings, in the order the scan tests them.
enum class MacroOpening {
    None,
    Name,         // %name%
    Extension,    // %ext%
    RandomLetter, // %rndc%
    FileDate,     // %fdate (also %fdatecreate, %fdateaccess)
    FileTime,     // %ftime (also %ftimecreate, %ftimeaccess)
    Date,         // %date% or %date.
    Time,         // %time% or %time.
    Length,       // len(
    LineBreak,    // \n
    RandomNumber, // %rnd(
    Folder,       // %dir%
    FolderNumber, // %dirnum
    Substring,    // %[
    Count,        // %count%
    Variable,     // %$
    Calc,         // %calc(
};

// The opening that `text` continues with at `position`, ASCII case ignored; None when there is
// none. No two openings can both match at one position, and each begins with "%", "l" or "\",
// so the scan looks closer only at those characters.
MacroOpening macroOpeningAt(TextView text, std::size_t position);

} // namespace vantor
