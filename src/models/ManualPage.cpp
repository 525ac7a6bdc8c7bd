#include "models/ManualPage.h"

#include "models/OperatorReference.h"
#include "models/ReferenceText.h"
#include "templates/MacroTable.h"

#include <cstdio>

namespace vantor {

namespace {

constexpr InterfaceLanguage kEnglish = InterfaceLanguage::English;

// ---- reading the help ------------------------------------------------------------------------

std::vector<Text> splitLines(TextView text) {
    std::vector<Text> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == TextView::npos) {
            end = text.size();
        }
        lines.push_back(trimRight(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

std::size_t indentOf(const Text& line) {
    const std::size_t first = line.find_first_not_of(U' ');
    return first == Text::npos ? line.size() : first;
}

// "  --mask TEXT          file masks": the term up to the first run of two blanks.
CommandLineHelp::Entry splitEntry(const Text& line) {
    const Text body = trim(line);
    const std::size_t gap = body.find(U"  ");
    if (gap == Text::npos) {
        return {body, {}};
    }
    return {body.substr(0, gap), trim(body.substr(gap))};
}

void appendText(Text& to, const Text& more) {
    to += (to.empty() ? Text() : Text(U" ")) + more;
}

void readExitCodes(TextView paragraph, CommandLineHelp& help) {
    const std::size_t colon = paragraph.find(U':');
    if (colon == TextView::npos) {
        return;
    }
    // "0 - done, 1 - wrong arguments, ...": a piece begins where a digit and " - " follow ", ".
    Text rest = trim(paragraph.substr(colon + 1));
    if (!rest.empty() && rest.back() == U'.') {
        rest.pop_back();
    }
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 3 < rest.size(); ++i) {
        const bool atPiece = i == 0 || (rest[i - 1] == U' ' && i >= 2 && rest[i - 2] == U',');
        if (atPiece && rest[i] >= U'0' && rest[i] <= U'9' && rest.compare(i + 1, 3, U" - ") == 0) {
            starts.push_back(i);
        }
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] - 2 : rest.size();
        help.exitCodes.push_back(
            {rest.substr(starts[k], 1), trim(rest.substr(starts[k] + 4, end - starts[k] - 4))});
    }
}

// ---- writing roff ----------------------------------------------------------------------------

// Text as roff input: backslashes and minus signs escaped, every character beyond ASCII as
// \[uXXXX], and a line that would begin with a control character protected.
std::string roff(TextView text) {
    std::string out;
    char buffer[16];
    for (char32_t c : text) {
        if (c == U'\\') {
            out += "\\e";
        } else if (c == U'-') {
            out += "\\-";
        } else if (c == U'\n') {
            out += "\n";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "\\[u%04X]", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    std::string protectedLines;
    std::size_t start = 0;
    while (start <= out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) {
            end = out.size();
        }
        const std::string line = out.substr(start, end - start);
        if (!line.empty() && (line[0] == '.' || line[0] == '\'' || line[0] == ' ')) {
            protectedLines += "\\&";
        }
        protectedLines += line;
        if (end < out.size()) {
            protectedLines += "\n";
        }
        start = end + 1;
    }
    return protectedLines;
}

std::string bold(TextView text) {
    return "\\fB" + roff(text) + "\\fR";
}

// A command-line term: option names and literal words in bold, the words in capitals (the
// values to give) in italics, brackets and bars in roman.
std::string term(TextView text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(U' ', at), text.size());
        TextView word = text.substr(at, end - at);
        std::string open;
        std::string close;
        while (!word.empty() && (word.front() == U'[' || word.front() == U'(')) {
            open += roff(word.substr(0, 1));
            word.remove_prefix(1);
        }
        while (!word.empty() && (word.back() == U']' || word.back() == U',' ||
                                 word.back() == U'.' || word.back() == U')')) {
            close.insert(0, roff(word.substr(word.size() - 1)));
            word.remove_suffix(1);
        }
        bool capitals = !word.empty();
        for (char32_t c : word) {
            capitals = capitals && !(c >= U'a' && c <= U'z') && c != U'-' && c != U'|';
        }
        if (!out.empty()) {
            out += " ";
        }
        out += open;
        if (!word.empty()) {
            out += capitals ? "\\fI" : "\\fB";
            out += roff(word);
            out += "\\fR";
        }
        out += close;
        at = end + 1;
    }
    return out;
}

// Lines shown as they stand (script lines keep their columns).
std::string verbatim(const std::vector<Text>& lines) {
    std::string out = ".PP\n.RS 4\n.nf\n";
    for (const Text& line : lines) {
        out += roff(line.empty() ? Text(U" ") : line) + "\n";
    }
    return out + ".fi\n.RE\n";
}

std::string tagged(const std::string& head, TextView text) {
    return ".TP\n" + head + "\n" + roff(text) + "\n";
}

std::string paragraph(TextView text) {
    return ".PP\n" + roff(text) + "\n";
}

Text shownLine(const char32_t* line) {
    Text out = line;
    if (out.ends_with(U"]: ")) {
        out.pop_back();
    }
    return out;
}

// ---- the sections ----------------------------------------------------------------------------

std::string synopsis(const ManualSources& s) {
    std::string out = ".SH SYNOPSIS\n";
    bool first = true;
    for (const auto& form : s.help.forms) {
        out += std::string(first ? "" : ".br\n") + term(form.term) + "\n";
        first = false;
    }
    return out;
}

std::string description(const ManualSources& s) {
    std::string out = ".SH DESCRIPTION\n";
    out += roff(U"Vantor renames large numbers of files by script. A script is a list of operator "
                U"lines (see THE SCRIPT FORMAT and OPERATORS): change the letter case, "
                U"transliterate, build the name from a template, delete, insert or replace text, "
                U"apply a regular expression, number the files, or name them after their music "
                U"tags, Exif data, picture sizes or page titles. A run takes one or more folders, "
                U"file masks and a sort order, gives every file a temporary name, asks the script "
                U"for each file's new name and renames the file to it.") +
           "\n";
    out += paragraph(
        U"Without arguments, or with one folder, vantor opens its window. With two or more "
        U"arguments, or with any option, it renames without a window and creates none, so it "
        U"runs on a machine without a display:");
    for (const auto& form : s.help.forms) {
        if (!form.text.empty()) {
            out += ".TP\n" + term(form.term) + "\n" + roff(form.text) + "\n";
        }
    }
    out += paragraph(
        U"The script number N counts the scripts stored in the settings file Vantor.ini in the "
        U"order the window lists them, from 1. A move never replaces an existing file unless "
        U"over is given; every run that changes anything is kept in the undo history (the last "
        U"100 runs, or as many as the key Keep of section [History] of Vantor.ini says), which "
        U"--history lists and --undo takes back one run after another, each file checked first; "
        U"while a run goes on it keeps a journal, from which the next start (or --recover) "
        U"finishes a run, or an undo, that was interrupted. Messages are written in the language "
        U"of the locale (see ENVIRONMENT).");
    return out;
}

std::string options(const ManualSources& s) {
    std::string out = ".SH OPTIONS\n";
    for (const auto& option : s.help.options) {
        out += ".TP\n" + term(option.term) + "\n" + roff(option.text) + "\n";
    }
    for (const Text& note : s.help.notes) {
        out += paragraph(note);
    }
    return out;
}

std::string scriptFormat() {
    std::string out = ".SH \"THE SCRIPT FORMAT\"\n";
    out += roff(U"A script is a list of lines, run in order over the name of every file. A line "
                U"has fixed columns, counted from 1:") +
           "\n";
    out += tagged(bold(U"1-11"), U"the operator's keyword, padded with blanks; letter case does "
                                 U"not matter");
    out += tagged(bold(U"12"), U"[");
    out += tagged(bold(U"13-16"), U"the target word, four characters: All, Ext and Var are "
                                  U"followed by a blank (see Targets below)");
    out += tagged(bold(U"17-19"), U"]: and a blank");
    out += tagged(bold(U"20-"), U"the parameters, separated by |; a parameter cannot hold a |, "
                                U"and a line holds at most four");
    out += verbatim({U"RegDown    [All ]:", U"Replace    [Name]: _| ",
                     U"Counter123 [Name]: 1|%fcount%|3|%name% %count%"});
    out += paragraph(
        U"These three lines give My_Photo.JPG, the first file of its folder, the name "
        U"my photo 001.jpg (the second line replaces _ by a blank). On the command line, --line "
        U"also takes the loose form KEYWORD [Target]: parameters, with any blanks between the "
        U"parts, such as RegUp [Name]: or Replace [Name]: file|doc, and puts it into the columns "
        U"before compiling (one blank after the colon is the separator, so Replace [Name]:  |_ "
        U"replaces blanks); a line already in columns is taken as it is. The scripts stored in "
        U"Vantor.ini keep the columns.");
    out += paragraph(
        U"An unknown keyword stops the run before any file is touched, with the message Error in "
        U"line N: Unknown operator (N counts the lines from 0) and, on the next line, the keyword "
        U"read and the nearest known one. The templates in the parameters "
        U"are expanded for each file at run time (see MACROS); at the end, characters that "
        U"cannot stand in a file name become blanks.");
    const ReferenceNoteText& targets = sharedNote(SharedNote::Targets);
    out += ".SS " + roff(targets.title.in(kEnglish)) + "\n";
    for (const Words& line : targets.lines) {
        out += paragraph(line.in(kEnglish));
    }
    return out;
}

std::string operatorSection(const OperatorReference& entry) {
    std::string out = ".SS \"" + roff(displayKeyword(entry.kind)) + " \\- " +
                      roff(entry.title.in(kEnglish)) + "\"\n";
    out += roff(entry.summary.in(kEnglish)) + "\n";
    out += verbatim({trimRight(lineWithParameterNames(entry.kind, kEnglish))});
    out += paragraph(U"Targets: " + targetText(entry.kind, kEnglish) + U".");
    if (!entry.parameters.empty()) {
        out += paragraph(U"Parameters:");
    }
    for (const ReferenceParameter& p : entry.parameters) {
        out += tagged("\\fI" + roff(p.name.in(kEnglish)) + "\\fR", p.meaning.in(kEnglish));
    }
    if (!entry.placeholders.empty()) {
        out += paragraph(U"Placeholders:");
        for (const ReferencePlaceholder& p : entry.placeholders) {
            out += tagged(bold(p.name), p.meaning.in(kEnglish));
        }
    }
    for (const Words& detail : entry.details) {
        out += paragraph(detail.in(kEnglish));
    }
    out += paragraph(entry.examples.size() == 1 ? U"Example:" : U"Examples:");
    for (const ReferenceExample& example : entry.examples) {
        std::vector<Text> lines;
        for (const char32_t* line : example.lines) {
            lines.push_back(shownLine(line));
        }
        for (const Text& result : exampleResults(example)) {
            lines.push_back(U"  " + result);
        }
        if (const Text given = exampleGiven(example, kEnglish); !given.empty()) {
            lines.push_back(U"  " + given);
        }
        if (const TextView note = example.note.in(kEnglish); !note.empty()) {
            lines.push_back(U"  (" + Text(note) + U")");
        }
        out += verbatim(lines);
    }
    return out;
}

std::string operatorsSection() {
    std::string out = ".SH OPERATORS\n";
    out += roff(U"The operators in the order of their codes; vantor --operators lists them and "
                U"vantor --operators KEYWORD shows one, in the language of the locale. The "
                U"target (the word in the brackets) is the one the operator editor starts with.") +
           "\n";
    for (const OperatorReference& entry : operatorReference()) {
        out += operatorSection(entry);
    }
    for (SharedNote id : {SharedNote::Id3Tags, SharedNote::ReaderRules}) {
        const ReferenceNoteText& note = sharedNote(id);
        out += ".SS \"" + roff(note.title.in(kEnglish)) + "\"\n";
        for (const Words& line : note.lines) {
            out += paragraph(line.in(kEnglish));
        }
    }
    return out;
}

std::string macrosSection() {
    std::string out = ".SH MACROS\n";
    out += roff(U"The operators that take a template replace these macros by their values for "
                U"each file; vantor --macros lists them. ") +
           roff(kMacroExampleSituation.in(kEnglish)) + "\n";
    for (const MacroInfo& macro : macroTable()) {
        out += ".TP\n" + bold(macro.syntax) + "\n" + roff(macro.meaning.in(kEnglish)) + ".\n.br\n" +
               roff(macroExample(macro, kEnglish)) + "\n";
    }
    out += paragraph(kMacroReading.in(kEnglish));
    return out;
}

std::string jsonOutput() {
    std::string out = ".SH \"JSON OUTPUT\"\n";
    out += roff(U"With --json every file has one line with its final fate, then a last line "
                U"sums up. The statuses, one example each:") +
           "\n";
    out += verbatim({U"{\"old\":\"/p/a.txt\",\"new\":\"/p/A.txt\",\"status\":\"renamed\"}",
                     U"{\"old\":\"/p/b.txt\",\"new\":\"/p/b.txt\",\"status\":\"unchanged\"}",
                     U"{\"old\":\"/p/c.txt\",\"new\":\"/p/C.txt\",\"status\":\"kept\"}",
                     U"{\"old\":\"/p/d.txt\",\"new\":\"/p/D.txt\",\"status\":\"failed\",",
                     U"  \"error\":\"File exists\",\"errno\":\"EEXIST\"}",
                     U"{\"old\":\"/p/e.txt\",\"new\":\"/t/E.txt\",\"status\":\"copied\"}",
                     U"{\"summary\":{\"status\":\"completed\",\"processed\":4,\"renamed\":1,",
                     U"  \"unchanged\":1,\"kept\":1,\"failed\":1,\"copied\":0,\"exit\":2}}"});
    out += paragraph(U"(Each object is one line; two are broken here to fit.)");
    out += tagged(bold(U"renamed"), U"the file has its new name, in its folder or the target");
    out += tagged(bold(U"unchanged"), U"the script gave the file its own name");
    out +=
        tagged(bold(U"kept"), U"the new name was taken and skip kept the file under its old name");
    out += tagged(bold(U"failed"), U"the file could not get its new name: error is the system's "
                                   U"text, errno the name of the error");
    out +=
        tagged(bold(U"copied"), U"copy mode made a copy under the new name; the file itself stays");
    out += paragraph(
        U"The summary's status is completed, no-files, not-run (a compile error, no masks), "
        U"stopped or failed (then with error); processed counts the files handed to the script, "
        U"the other counts the lines above, and exit is the exit status. A dry run writes "
        U"\"dry_run\":true on every line and in the summary, each status is what the run would "
        U"do, a marked line has \"marks\":[\"collision\"] (collision: another file of the run "
        U"holds or takes the name; taken: a file outside the run holds it; overwrite; "
        U"overwritten), and the summary counts the marks. A byte of a name that is not UTF-8 is "
        U"written as \\udcXX, which a reader that decodes with surrogate escapes turns back into "
        U"the byte.");
    return out;
}

std::string examples(const ManualSources& s) {
    std::string out = ".SH EXAMPLES\n";
    if (!s.sampleScripts.empty()) {
        out += roff(U"A fresh install starts with these scripts, copied into the data folder the "
                    U"first time it holds no Vantor.ini:") +
               "\n";
        for (std::size_t i = 0; i < s.sampleScripts.size(); ++i) {
            out += ".TP 4\n" + bold(toText(static_cast<int>(i + 1))) + "\n" +
                   roff(s.sampleScripts[i]) + "\n";
        }
        out += paragraph(U"A first session:");
    }
    out += verbatim({U"vantor --operators                  # what a script line can do",
                     U"vantor --dry-run 2 m skip ~/Photos  # what script 2 would do",
                     U"vantor 2 m skip ~/Photos            # do it",
                     U"vantor --undo                       # take it back",
                     U"vantor --history                    # the runs that can be undone",
                     U"vantor --line 'Replace    [Name]: _| ' m skip ~/Downloads"});
    out += paragraph(U"Number the photos of two folders in the order they were taken, each folder "
                     U"from img_001:");
    out += verbatim({U"vantor --line 'Counter123 [Name]: 1|%fcount%|3|img_%count%' \\",
                     U"       --sort exif --mask '*.jpg, *.jpeg' \\",
                     U"       m skip -- ~/Photos/2024 ~/Photos/2025"});
    out += paragraph(U"Script 1 over a folder and every folder inside it, printing each rename:");
    out += verbatim({U"vantor --nested --verbose 1 m skip ~/Music"});
    return out;
}

std::string exitStatus(const ManualSources& s) {
    std::string out = ".SH \"EXIT STATUS\"\n";
    for (const auto& code : s.help.exitCodes) {
        out += tagged(bold(code.term), code.text);
    }
    return out;
}

std::string environment() {
    std::string out = ".SH ENVIRONMENT\n";
    out += tagged(bold(U"VANTOR_HOME"),
                  U"the data folder: Vantor.ini, Vantor.lng, translite.txt and the undo log are "
                  U"kept there instead of the folders below");
    out += tagged(bold(U"LANGUAGE") + ", " + bold(U"LC_ALL") + ", " + bold(U"LC_MESSAGES") + ", " +
                      bold(U"LANG"),
                  U"the language of the messages, as gettext chooses it: the first entry of "
                  U"LANGUAGE, else the first of LC_ALL, LC_MESSAGES and LANG that is set; Russian "
                  U"for a Russian locale (ru, ru_RU.UTF-8), English for every other one, C and "
                  U"POSIX included. A Vantor.lng in the data folder wins over the locale. LC_ALL "
                  U"and LANG also give the decimal separator of real numbers in names and the "
                  U"order of names");
    out += tagged(bold(U"XDG_CONFIG_HOME"),
                  U"the data folder is $XDG_CONFIG_HOME/vantor (default ~/.config/vantor)");
    out += tagged(bold(U"XDG_STATE_HOME"),
                  U"the undo log and the journal go to $XDG_STATE_HOME/vantor (default "
                  U"~/.local/state/vantor)");
    return out;
}

std::string files() {
    std::string out = ".SH FILES\n";
    out += roff(U"The data folder is $VANTOR_HOME when it is set; else the program's own folder "
                U"when it holds a Vantor.ini (a portable copy); else ~/.config/vantor. The undo "
                U"log and the journal are kept in the data folder with VANTOR_HOME or a portable "
                U"copy, else in ~/.local/state/vantor.") +
           "\n";
    out += tagged(bold(U"Vantor.ini"),
                  U"the settings and the stored scripts, one section [ScriptN] each with Name and "
                  U"line1, line2, ...; copied from share/vantor/samples/Vantor.ini when missing");
    out += tagged(bold(U"Vantor.lng"),
                  U"a language file of the user's own; it replaces every message and caption "
                  U"(the shipped English one is share/vantor/lang/English.lng)");
    out += tagged(bold(U"Vantor.cnt"),
                  U"help contents of the user's own for the operator editor (the shipped ones are "
                  U"share/vantor/Vantor.cnt in Russian and share/vantor/lang/English.cnt)");
    out += tagged(bold(U"translite.txt"),
                  U"a table of the user's own for Translite: the letters on the first line, what "
                  U"they become on the second");
    out += tagged(bold(U"vantor.log"),
                  U"the undo log of the last run, in the format of earlier versions (read by "
                  U"--undo only when there is no undo history)");
    out += tagged(bold(U"history/"),
                  U"the undo history beside vantor.log: NNNNNN.run, the record of run N (every "
                  U"file's old and new path and inode, the script, the folders, when), "
                  U"NNNNNN.undone once it is undone, NNNNNN.tags the tag bytes it replaced");
    out += tagged(bold(U"vantor.journal"),
                  U"the journal of a run under way: every file's name, temporary name and inode, "
                  U"from which an interrupted run is finished");
    return out;
}

} // namespace

CommandLineHelp ParseCommandLineHelp(TextView helpText) {
    CommandLineHelp help;
    enum class Block { None, Usage, Options } block = Block::None;
    std::vector<CommandLineHelp::Entry>* entries = nullptr;
    std::vector<Text> paragraphs{Text()};
    for (const Text& line : splitLines(helpText)) {
        if (line.empty()) {
            block = Block::None;
            entries = nullptr;
            if (!paragraphs.back().empty()) {
                paragraphs.emplace_back();
            }
            continue;
        }
        if (indentOf(line) == 0) {
            if (line == U"Usage:") {
                block = Block::Usage;
                entries = &help.forms;
            } else if (line == U"Options:") {
                block = Block::Options;
                entries = &help.options;
            } else {
                block = Block::None;
                entries = nullptr;
                appendText(paragraphs.back(), line);
            }
            continue;
        }
        if (block == Block::None) {
            appendText(paragraphs.back(), trim(line));
            continue;
        }
        const bool starts = block == Block::Usage ? trim(line).starts_with(U"vantor")
                                                  : trim(line).starts_with(U"-");
        if (starts && indentOf(line) <= 2) {
            entries->push_back(block == Block::Usage ? CommandLineHelp::Entry{splitEntry(line)}
                                                     : splitEntry(line));
        } else if (!entries->empty()) {
            appendText(entries->back().text, trim(line));
        }
    }
    // The paragraph of the exit codes, and notes.
    for (const Text& paragraph : paragraphs) {
        if (paragraph.starts_with(U"Exit codes:")) {
            readExitCodes(paragraph, help);
        } else if (!paragraph.empty()) {
            help.notes.push_back(paragraph);
        }
    }
    return help;
}

std::string ManualPageText(const ManualSources& s) {
    std::string out = ".\\\" Made by vantor-docs from the program's help and operator reference; "
                      "do not edit.\n";
    out += ".TH VANTOR 1 \"" + s.date + "\" \"vantor " + s.version + "\" \"User Commands\"\n";
    out += ".SH NAME\nvantor \\- rename large numbers of files by script\n";
    out += synopsis(s);
    out += description(s);
    out += options(s);
    out += scriptFormat();
    out += operatorsSection();
    out += macrosSection();
    out += jsonOutput();
    out += examples(s);
    out += exitStatus(s);
    out += environment();
    out += files();
    out += ".SH \"SEE ALSO\"\n.BR rename (1),\n.BR mmv (1),\n.BR find (1),\n.BR pcre2pattern (3)\n";
    return out;
}

} // namespace vantor
