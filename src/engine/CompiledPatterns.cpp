#include "engine/CompiledPatterns.h"

namespace vantor {

RegexEngine& CompiledPatterns::engineFor(std::size_t line, const Text& expression) {
    if (line >= m_lines.size()) {
        m_lines.resize(line + 1);
    }
    Line& entry = m_lines[line];
    if (!entry.engine || entry.expression != expression) {
        entry.engine = std::make_unique<RegexEngine>();
        entry.engine->setExpression(expression);
        entry.expression = expression;
    }
    return *entry.engine;
}

} // namespace vantor
