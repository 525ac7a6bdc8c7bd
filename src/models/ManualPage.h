#pragma once
// The manual page vantor(1), written from the same sources as the program's own help: the
// command-line help (its usage forms, options and exit codes, read from the English help text),
// the operator reference and the macro table, with the script format, the files and the
// environment around them. The build runs this through a small generator, so the page cannot
// tell another story than `vantor --help`, `--operators` and `--macros`.

#include "platform/Text.h"

#include <string_view>
#include <vector>

namespace vantor {

// The parts of the command-line help the page is made of. The help has the blocks "Usage:" (the
// forms, each "  vantor ...", with the lines indented deeper describing the form above them),
// "Options:" (each option "  --name VALUE   text", continued on deeper-indented lines), notes
// (paragraphs of their own) and a paragraph "Exit codes: 0 - text, 1 - text, ...".
struct CommandLineHelp {
    struct Entry {
        Text term; // "vantor N c|m skip|over FOLDER [TARGET]", "--mask TEXT"
        Text text; // what it does; may be empty
    };
    std::vector<Entry> forms;
    std::vector<Entry> options;
    std::vector<Entry> exitCodes; // "0", "done"
    std::vector<Text> notes;      // the other paragraphs, each as one text
};

// Reads the blocks; lines it does not recognise are left out.
CommandLineHelp ParseCommandLineHelp(TextView help);

// What the page is made of besides the reference.
struct ManualSources {
    CommandLineHelp help;
    std::string version;             // "0.1.0"
    std::string date;                // "2026-12-24"
    std::vector<Text> sampleScripts; // the names of the shipped sample scripts, in order
};

// The whole page in the man(7) macros, ASCII only (other characters as \[uXXXX]).
std::string ManualPageText(const ManualSources& sources);

} // namespace vantor
