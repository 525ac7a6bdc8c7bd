#pragma once
// Script lines typed on a shell. A stored line has fixed columns (the keyword padded to eleven
// characters, "[", the four-character target word, "]: ", the parameters), which nobody counts
// by hand on a command line; --line also takes the loose form
//     KEYWORD [Target]: parameters
// with any blanks before the keyword, between the keyword and "[", around the target word and
// between "]" and ":", and one blank or none after the colon (a second blank is the parameters'
// own, as in the column form). The target word is All, Name, Ext or Var in any letter case.

#include "platform/Text.h"

#include <optional>

namespace vantor {

// The line in columns: a line already in columns is returned unchanged, a loose one is put into
// them, and a line that is neither is returned unchanged too (compiling it reports what is
// wrong). nullopt, with `error` set, when the loose form names a target that does not exist.
std::optional<Text> LineInColumns(const Text& line, Text& error);

// The keyword the compiler reads from a line in columns (its characters 1-11, lower-cased and
// trimmed), and the operator keyword nearest to it by edit distance, as a line writes it
// ("RegUp"); ties go to the operator first in the table.
struct KeywordGuess {
    Text read;
    Text nearest;
};
KeywordGuess NearestKeyword(const Text& line);

} // namespace vantor
