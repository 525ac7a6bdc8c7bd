#pragma once
// The working state of one file's run through the script, handed to every operator.

#include "engine/CompiledPatterns.h"
#include "engine/NameExistsMemo.h"
#include "engine/OperatorTable.h"
#include "engine/ScriptTypes.h"
#include "metadata/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "storage/MessageTable.h"
#include "templates/ExpandTemplate.h"
#include "templates/RunState.h"

#include <exception>
#include <functional>
#include <vector>

namespace vantor {

// What the engine needs of the world around it.
struct EngineEnvironment {
    const MessageTable& messages;
    Prompter& prompter;
    FileSystem& fs;
    // The data folder, ending in "/" (translite.txt is read from it).
    Text dataFolder;
    // In preview, the names the debugger produced so far; nullptr when its window is not shown.
    const std::vector<Text>* previewNames = nullptr;
    // False while a run is only being looked at (a dry run, a preview): the operators that
    // write into files (the tag writers) do nothing, as in preview.
    bool writeFiles = true;
    // Given by a run that plans its folders first: the name-exists operator remembers there
    // which numbers are taken. nullptr: every search starts at 1.
    NameExistsMemo* nameExistsMemo = nullptr;
    // Told before a tag writer writes into the file at `path` (`written` false; false back: the
    // file is left as it is) and after it wrote (true), so the run can keep the bytes it replaces.
    std::function<bool(const Text& path, bool written)> tagWrites = {};
};

// The prefix a file carries on disk while a batch run processes it.
inline constexpr char32_t kTempPrefix[] = U"_tmp_out_";

class OperatorRun {
public:
    // `diskName` is the file's name on disk in the source folder during the run; empty means
    // the temporary prefix + `fileName`.
    OperatorRun(RunState& state, EngineEnvironment& env, TextView fileName, TextView sourceFolder,
                TextView destFolder, bool preview, TextView diskName = {});

    // The name part (target 1 and 3) and the extension (target 2); " " stands for no extension
    // while the script runs.
    Text namePart;
    Text extension;
    Text savedName;
    Text variableName;
    bool variableMode = false;
    bool counterDigits = true;
    TextView tempPrefix; // kTempPrefix in a run, empty in preview
    Text diskName;

    const TextView fileName;     // as listed, e.g. "README." for a file without extension
    const TextView sourceFolder; // ending in "/"
    const TextView destFolder;   // ending in "/"; empty in preview
    const bool preview;

    RunState& state;
    EngineEnvironment& env;

    // The running operator (the interpreter's own copy) and its index.
    CompiledOperator* op = nullptr;
    std::size_t opIndex = 0;

    bool stopRequested = false;

    // What the operators warn about this file, which is still named (a reader could not read
    // it), in the interface language; each warning once.
    std::vector<Text> warnings;
    void warn(Text text);
    // The text of a reader's error, with the file named as the user knows it: during a run the
    // reader read it under its temporary name.
    Text readerError(const std::exception& error) const;

    // The regular expressions of the script, compiled once for the whole run.
    CompiledPatterns* patterns = nullptr;

    // Parameter 1..4 of the running operator.
    const Text& param(int index) const { return op->params[static_cast<std::size_t>(index - 1)]; }
    OperatorTarget target() const { return op->targetKind(); }

    // The expansion context of the running operator (working text: the name part).
    ExpansionContext context();
    // ExpandTemplate with the running operator's context.
    Text expand(TextView templateText);

    // The file on disk: source folder + its name during the run (normally the temporary prefix
    // + the file name as listed).
    Text diskPath() const;

    // Stops the script: name part "%stop%", extension "%now%".
    void stop();

    // Shows message `index` of the message table in a box with one OK button.
    void showMessage(MessageKind kind, Message message, std::initializer_list<FormatArg> args = {});

    // Applies a text transform by the running operator's target: name part for targets 1 and 3,
    // the extension for 2, and for target 0 what the operator table's rule for the running
    // operator says.
    void applyByTarget(const std::function<Text(const Text&)>& transform);

    // Splits at the last "." or ":" into name part and extension (empty when there is neither).
    static void splitName(TextView text, Text& name, Text& extension);
    // Name part + "." + extension, split again: the whole-name rule for target 0.
    void setWholeName(TextView text) { splitName(text, namePart, extension); }
    Text wholeName() const { return namePart + U"." + extension; }

    // Whether the file exists at its on-disk path (operators that read files need it).
    bool fileExists();

    // The file on disk open for reading, shared by every reader of this file's run through the
    // script, so a file is opened once however many readers read it; nullptr when it cannot be
    // opened. An operator that writes into the file calls fileWritten() after.
    ByteSource* fileSource();
    void fileWritten() { m_fileSource.reset(); }

private:
    std::optional<ByteSource> m_fileSource;
};

} // namespace vantor
