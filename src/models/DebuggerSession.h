#pragma once
// The script debugger without its window: it collects the names a run would process, and steps
// the main window's script over one of them operator by operator in preview mode, so that
// nothing on disk is touched. Counters and variables carry over from step to step, as from file
// to file in a run.

#include "batch/BatchRun.h"
#include "batch/Session.h"
#include "engine/CompiledPatterns.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vantor {

struct DebuggerButtons {
    bool first = false;    // sb1
    bool previous = false; // sb2
    bool whole = false;    // sb3
    bool next = false;     // sb4
    bool last = false;     // sb5
};

class DebuggerSession {
public:
    // `dataFolder` ends in "/" (translite.txt); the sort reads its month names through `sort`.
    DebuggerSession(Session& session, Prompter& prompter, FileSystem& fs, Text dataFolder,
                    SortContext sort);

    // What preparing changed in the main window's controls.
    struct Prepared {
        bool filled = false; // the lists hold names (false after a mask problem)
        Text dir1;           // the folder edits, ending in "/" (file mode only)
        Text dir2;
        bool masksReset = false; // the mask text became "*.*"
    };

    // Collects the names anew and resets variables and counters.
    //
    // File mode: empty folder edits become the home folder and get a final "/"; the names are the
    // files of the single folder, or of the first listed folder (none when the list is empty).
    // Folder-rename mode: the names are the last components of the listed folders, and each row
    // runs with its own folder as the source folder, as a run does. A name without "." gets one.
    // The names that match a mask are kept (no mask at all: message 4, the masks become "*.*"
    // and the lists stay empty; an invalid mask: its error is shown and the lists stay empty);
    // when none is left the fifteen names file1.jpg .. file15.jpg stand in. The names are sorted
    // as a run sorts them (an error of the sort is shown and the listing order kept).
    Prepared prepare(const RunSettings& settings);

    // The step buttons. Each compiles the session's script first; a script that does not compile
    // (the compiler reports it) leaves everything as it was.
    void next();     // sb4: one command on, past the last to 0 and to the next row
    void previous(); // sb2: one command back, before the first to the last and the previous row
    void whole();    // sb3: the whole script for the selected row, then the next row
    void first();    // sb1: command 0, nothing runs
    void last();     // sb5: the last command, nothing runs

    // Selecting a row in either list.
    void selectRow(std::size_t row);

    const std::vector<Text>& sourceNames() const { return m_sources; }
    const std::vector<Text>& resultNames() const { return m_results; }
    // What the run would warn about the row's file (the sort or a reader could not read it, and
    // its values were taken as empty), as far as the script has run over it; empty for none.
    const Text& resultWarning(std::size_t row) const;
    std::size_t selectedRow() const { return m_row; }
    std::size_t currentCommand() const { return m_command; }
    bool filled() const { return !m_sources.empty(); }

    // The line of the main window's script list to select: the current command (taken as the
    // last line when it lies beyond the script), or the line that failed to compile.
    std::size_t commandLine() const;
    // "3. " and the third script line, for the current command 2; empty for an empty script.
    Text commandText() const;
    DebuggerButtons buttons() const;

private:
    struct Row {
        Text folder; // the source folder of the row, ending in "/"
        Text disk;   // the name on disk
    };

    // A name to show with the row it runs as.
    struct Candidate {
        Text listed;
        Row row;
    };
    using RowsByName = std::multimap<Text, Row>;

    bool listFiles(const RunSettings& settings, const Text& folder, std::vector<Text>& names,
                   RowsByName& rows);
    bool listFolders(const RunSettings& settings, Text& sortFolder, std::vector<Text>& names,
                     RowsByName& rows);
    static std::vector<Candidate> folderCandidates(const std::vector<Text>& folderList,
                                                   Text& sortFolder);
    bool keepMatching(const std::vector<Text>& masks, std::vector<Candidate>& candidates,
                      std::vector<Text>& names, RowsByName& rows);
    void sortNames(std::vector<Text>& names, const Text& sortFolder);
    void fill(std::vector<Text> names, RowsByName& rows);

    std::size_t lastLine() const;
    // Runs the script up to `command` over `row`; a script that does not compile leaves the
    // current command and row as they were.
    void stepTo(std::size_t command, std::size_t row);
    // Compiles the script and runs its first `count` operators (all when nullopt) over the
    // selected row; false when the script does not compile.
    bool runPrefix(std::optional<std::size_t> count, bool checkTaken);

    Session& m_session;
    Prompter& m_prompter;
    FileSystem& m_fs;
    Text m_dataFolder;
    SortContext m_sort;

    std::vector<Text> m_sources;
    std::vector<Text> m_results;
    std::vector<Text> m_warnings;                  // by row
    std::unordered_map<Text, Text> m_sortWarnings; // by listed name
    std::vector<Row> m_rows;
    std::size_t m_row = 0;
    std::size_t m_command = 0;
    std::optional<std::size_t> m_failedLine;
    // The script's regular expressions, compiled once for every step and row.
    CompiledPatterns m_patterns;
};

} // namespace vantor
