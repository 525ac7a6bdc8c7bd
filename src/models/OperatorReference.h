#pragma once
// The reference of the script language, written for people: every operator of the operator table
// with its parameters, placeholders, details and worked examples, and the notes that several
// operators share, in English and in Russian. The command line's --operators, the manual page and
// the English help contents of the help window are all written from it, so they say the same; a
// test runs every worked example through the engine.

#include "engine/OperatorTable.h"
#include "platform/Words.h"

#include <optional>
#include <vector>

namespace vantor {

// Something an example takes as given.
struct ReferenceFact {
    // A placeholder ("%artist%") whose value the file holds; or "folder": the name of the file's
    // folder; "answer": what the user types into the input box; "taken": the name of a file that
    // is already in the folder.
    const char32_t* what;
    const char32_t* value;
};

// A worked example: the script lines run over the files `before`, in this order and in one
// folder, give the names `after`.
struct ReferenceExample {
    std::vector<const char32_t*> lines;
    std::vector<const char32_t*> before;
    std::vector<const char32_t*> after;
    std::vector<ReferenceFact> given = {};
    Words note = {};
};

// One parameter field of the line, in the order of the line format.
struct ReferenceParameter {
    Words name; // one word, as the line shows it: "template"
    Words meaning;
};

struct ReferencePlaceholder {
    const char32_t* name; // "%width%"
    Words meaning;
};

// Notes that several operators share, each shown after the operators it belongs to.
enum class SharedNote : std::uint8_t {
    Id3Tags,     // how the ID3 tag operators pick a value from the ID3v1 and ID3v2 tags
    ReaderRules, // what every operator that reads the file has in common
    Targets,     // the four targets
};

struct ReferenceNoteText {
    const char32_t* section; // the section of the help contents file: "ID3Set"
    Words title;
    std::vector<Words> lines;
    std::optional<SharedNote> next; // the note that follows this one
};

struct OperatorReference {
    OperatorKind kind;
    Words title;   // a few words: "Lower case"
    Words summary; // one sentence
    std::vector<ReferenceParameter> parameters;
    std::vector<ReferencePlaceholder> placeholders;
    std::vector<Words> details;
    std::vector<ReferenceExample> examples;
    std::optional<SharedNote> note = std::nullopt; // the shared note shown after the operator
};

// Every operator that has an entry, in the order of the operator table.
const std::vector<OperatorReference>& operatorReference();

// The entry of an operator; nullptr when it has none.
const OperatorReference* referenceOf(OperatorKind kind);

const ReferenceNoteText& sharedNote(SharedNote note);

// The operator whose keyword is `keyword` in any letter case ("mp3tag", "MP3tag"), as the
// compiler reads it; nullopt for an unknown word.
std::optional<OperatorKind> operatorNamed(TextView keyword);

// The keyword as the line format writes it: "MP3tag", "OnNameExis".
Text displayKeyword(OperatorKind kind);

} // namespace vantor
