#pragma once
// The operator reference and the macro table as plain text for a terminal, 79 columns wide:
// what `vantor --operators`, `vantor --operators KEYWORD` and `vantor --macros` print.

#include "models/OperatorReference.h"
#include "templates/MacroTable.h"

#include <optional>
#include <vector>

namespace vantor {

// Every operator: its keyword and title, its line with the parameter names, its targets and one
// example.
Text OperatorListText(InterfaceLanguage language);

// One operator in full: line, targets, parameters, placeholders, details, worked examples and the
// notes it shares with others.
Text OperatorDetailText(OperatorKind kind, InterfaceLanguage language);

// Every template macro with its meaning and an example.
Text MacroListText(InterfaceLanguage language);

// What `vantor --operators [KEYWORD]` and `vantor --macros` print: the operator list, one
// operator in full (KEYWORD in any letter case), the macros, or the list followed by the macros
// when both are asked for; nullopt for a KEYWORD that names no operator.
std::optional<Text> ReferenceForCommandLine(bool operators, TextView keyword, bool macros,
                                            InterfaceLanguage language);

// The pieces the texts above, the manual page and the help contents are made of.

// The operator's line with its default target and the names of its parameters:
// "MP3tag     [Name]: template|v2only" (the variable field that only the Var target fills is
// left empty: "Capitalize [All ]: |everyword").
Text lineWithParameterNames(OperatorKind kind, InterfaceLanguage language);
// Which targets the operator takes and what All does: "All (the whole name as one text), Name,
// Ext, Var".
Text targetText(OperatorKind kind, InterfaceLanguage language);
// "old -> new" for each file of the example.
std::vector<Text> exampleResults(const ReferenceExample& example);
// What the example takes as given, "(given: %artist% = Queen, ...)"; empty without facts.
Text exampleGiven(const ReferenceExample& example, InterfaceLanguage language);
// A macro example: "%name%_small -> Holiday_small", a line break of the result shown as "↵".
Text macroExample(const MacroInfo& macro, InterfaceLanguage language);

// `text` broken into lines of at most `width` characters at blanks (a longer word stands
// alone), every line after the first indented by `indent` blanks; the first line is not
// indented. No line ends in a blank.
std::vector<Text> wrapWords(TextView text, std::size_t width, std::size_t indent = 0);

} // namespace vantor
