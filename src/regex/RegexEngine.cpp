#include "regex/RegexEngine.h"

// Placeholder until the PCRE2 engine lands: every search reports an error.
namespace vantor {
struct RegexEngine::Impl {
    Text expression;
};
RegexEngine::RegexEngine() : m_impl(std::make_unique<Impl>()) {}
RegexEngine::~RegexEngine() = default;
void RegexEngine::setExpression(const Text& expression) { m_impl->expression = expression; }
std::optional<RegexMatch> RegexEngine::search(const Text&, std::size_t) {
    throw RegexError(-1, U"not available");
}
const Text& RegexEngine::translatedExpression() { return m_impl->expression; }
} // namespace vantor
