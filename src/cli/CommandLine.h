#pragma once
// The command line as the program was given it: the positional arguments of the automatic mode
// (script-number c|m skip|over folder [target-folder]) and the options. Options are read with
// getopt_long: long ones as "--name value" or "--name=value", short ones (-n, -h, -V, -q, -v, -0)
// alone or together ("-nv"), in any place before a "--"; the arguments after "--" are folders.
// A word that begins with "-" before the "--" is always an option, or an error, never a folder.

#include "platform/Text.h"

#include <optional>
#include <vector>

namespace vantor {

// What the program was asked to do.
struct CommandLine {
    std::vector<Text> positional; // the arguments that are not options
    bool dryRun = false;          // --dry-run, -n
    bool undo = false;            // --undo [N]: N is the first positional argument
    bool history = false;         // --history: the runs the undo history holds
    bool help = false;            // --help, -h
    bool version = false;         // --version, -V
    bool recover = false;
    bool operators = false; // --operators [KEYWORD]: the operator reference
    bool macros = false;    // --macros: the template macros

    // What a run takes, beyond the positional grammar.
    std::optional<Text> mask;        // --mask TEXT
    std::optional<Text> sort;        // --sort MODE (number or name)
    std::optional<Text> sortParam;   // --sort-param VALUE
    std::optional<Text> foldersFile; // --folders FILE
    std::optional<Text> filesFrom;   // --files-from FILE ("-": standard input)
    bool nulSeparated = false;       // --null, -0: the lists are separated by zero bytes
    std::vector<Text> folders;       // the arguments after "--"
    bool nested = false;             // --nested
    bool renameFolders = false;      // --rename-folders
    bool done = false;               // --done
    std::optional<Text> scriptFile;  // --script-file FILE
    std::optional<Text> scriptIndex; // --script N (in the script file)
    std::vector<Text> lines;         // --line TEXT, repeatable
    std::optional<Text> planOut;     // --plan-out FILE: the plan written, nothing moved
    std::optional<Text> apply;       // --apply FILE: a plan written before, carried out
    bool json = false;               // --json
    bool quiet = false;              // --quiet, -q
    bool verbose = false;            // --verbose, -v

    // The first thing wrong with the options (an unknown option, a missing value), without the
    // program's name in front.
    Text error;

    // The script comes from the options, so the positional script number is left out.
    bool scriptFromOptions() const { return scriptFile.has_value() || !lines.empty(); }

    bool operator==(const CommandLine&) const = default;
};

CommandLine ParseCommandLine(const std::vector<Text>& arguments);

// Whether the command line asks for a run without the window: two or more arguments, any
// option, or an error in the options.
bool IsAutomatic(const CommandLine& line);

} // namespace vantor
