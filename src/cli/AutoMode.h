#pragma once
// The command line: the automatic mode (script-number c|m skip|over folder [target-folder]),
// which renames without any window, and the options that begin with "--". Options are taken
// out before the positional arguments are read, so every call without them keeps its meaning.

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <optional>
#include <vector>

namespace vantor {

// What the program was asked to do.
struct CommandLine {
    std::vector<Text> positional; // the arguments that are not options
    bool dryRun = false;
    bool undo = false;
    bool help = false;
    bool version = false;
    bool recover = false;
    bool operators = false; // --operators [KEYWORD]: the operator reference
    bool macros = false;    // --macros: the template macros

    // What a run takes, beyond the positional grammar.
    std::optional<Text> mask;        // --mask TEXT
    std::optional<Text> sort;        // --sort MODE (number or name)
    std::optional<Text> sortParam;   // --sort-param VALUE
    std::optional<Text> foldersFile; // --folders FILE
    std::vector<Text> folders;       // the arguments after "--"
    bool nested = false;             // --nested
    bool renameFolders = false;      // --rename-folders
    bool done = false;               // --done
    std::optional<Text> scriptFile;  // --script-file FILE
    std::optional<Text> scriptIndex; // --script N (in the script file)
    std::vector<Text> lines;         // --line TEXT, repeatable
    bool json = false;               // --json
    bool quiet = false;              // --quiet
    bool verbose = false;            // --verbose

    Text error; // the first thing wrong with the options (unknown option, missing value)

    // The script comes from the options, so the positional script number is left out.
    bool scriptFromOptions() const { return scriptFile.has_value() || !lines.empty(); }
};

CommandLine ParseCommandLine(const std::vector<Text>& arguments);

// Whether the command line asks for a run without the window: two or more arguments, or any
// "--" option.
bool IsAutomatic(const CommandLine& line);

// Exit codes of the automatic mode.
enum ExitCode : int {
    kExitOk = 0,           // the run completed (kept names and folders without files included)
    kExitRejected = 1,     // the arguments were rejected
    kExitSomeFailed = 2,   // the run completed but some files could not be renamed
    kExitNotCompleted = 3, // the run did not run or was stopped
};

// Runs the automatic mode over the file system and returns the exit code. Writes nothing to the
// settings file.
int RunAutomatic(const CommandLine& line, FileSystem& fs);

// The folders of a --folders file: one folder a line (decoded as a text file), each without
// the blanks and control characters at its end (so also without a CR), blank lines passed over.
std::vector<Text> ParseFolderList(std::string_view bytes);

// A text as a JSON string: bytes that are not UTF-8 (raw-byte characters U+DC80..U+DCFF) are
// written as the escapes \udc80..\udcff, so a reader that decodes with surrogate escapes (as
// Python's os.fsencode does) gets the exact bytes of the name back.
std::string JsonString(TextView text);

} // namespace vantor
