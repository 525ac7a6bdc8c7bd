#pragma once
// Every template macro, described for people, in the order the expander tries their openings:
// the reference that `vantor --macros`, the manual page and the help contents show.
//
// Each macro has an example template and the text it expands to in one sample situation, which
// the help states and a test rebuilds: the file Holiday.jpg in the folder /photos/Summer/, the
// second folder of the run; now is 15.03.2024 19:05:42; the file was last modified on 01.07.2023
// at 08:30:14, created on 02.06.2023 at 10:00:00 and last read on 20.02.2024 at 21:15:08; the
// script variable artist holds "Queen"; and the operator that runs is a digit counter with start
// 1, end %fcount% and three characters, over the first file of the folder.

#include "platform/Words.h"

#include <span>

namespace vantor {

struct MacroInfo {
    const char32_t* syntax; // how it is written: "%date.X%"
    Words meaning;
    const char32_t* example; // a template that uses it
    const char32_t* result;  // what the template gives in the sample situation
    // A random macro: the result is one possible value; every number in it stands for any number
    // and every lower-case letter for any lower-case letter.
    bool random = false;
};

// The macros in the order of the expander's tests.
std::span<const MacroInfo> macroTable();

// The sample situation of the examples, in a sentence.
extern const Words kMacroExampleSituation;

// How a template is read: nesting, unclosed macros, unknown words, letter case.
extern const Words kMacroReading;

} // namespace vantor
