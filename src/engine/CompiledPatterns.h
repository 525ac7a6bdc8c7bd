#pragma once
// The regular expressions of a script, compiled once for all the files of a run (or of a dry
// run, or of the debugger's session) instead of once a file: one engine for each script line,
// made at the line's first use and kept while the line's expression stays the same. An engine
// keeps its compiled code, its JIT code and stack and its match data, so a file costs one match.

#include "regex/RegexEngine.h"

#include <memory>
#include <vector>

namespace vantor {

class CompiledPatterns {
public:
    // The engine of script line `line` (0-based) set to `expression`: the one made before when
    // that line had the same expression, else a fresh one, which compiles at its first search
    // (and, when the expression does not compile, throws at every search as a fresh one would).
    RegexEngine& engineFor(std::size_t line, const Text& expression);

private:
    struct Line {
        Text expression;
        std::unique_ptr<RegexEngine> engine;
    };
    std::vector<Line> m_lines;
};

} // namespace vantor
