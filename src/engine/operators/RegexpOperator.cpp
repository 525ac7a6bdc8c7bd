// The regular-expression operator: every match replaced by the substituted replacement, then the
// result expanded as a template. The expression is compiled once for the run (CompiledPatterns),
// not once a file.

#include "engine/Operators.h"
#include "regex/RegexEngine.h"
#include "templates/TextLimit.h"

#include <memory>

namespace vantor::operators {

namespace {

constexpr std::size_t kMaxGroup = 14;

// The replacement with $n, ${n}, $& and ${&} filled from the match and "\" taking the next
// character literally; never longer than a script's texts may be.
Text substitute(const Text& replacement, const Text& subject, const RegexMatch& match) {
    Text out;
    auto group = [&](std::size_t n) -> Text {
        if (n > kMaxGroup || n >= match.groups.size() || !match.groups[n].matched) {
            return {};
        }
        CheckScriptTextSize(out.size() + match.groups[n].length);
        return subject.substr(match.groups[n].position, match.groups[n].length);
    };
    const std::size_t size = replacement.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char32_t c = replacement[i];
        if (c == U'\\' && i + 1 < size) {
            out.push_back(replacement[++i]);
            continue;
        }
        if (c == U'$' && i + 1 < size) {
            const char32_t next = replacement[i + 1];
            if (next == U'&') {
                out += group(0);
                ++i;
                continue;
            }
            if (next >= U'0' && next <= U'9') {
                std::size_t j = i + 1;
                std::size_t n = 0;
                while (j < size && replacement[j] >= U'0' && replacement[j] <= U'9') {
                    n = std::min<std::size_t>(n * 10 + (replacement[j] - U'0'), 1000);
                    ++j;
                }
                out += group(n);
                i = j - 1;
                continue;
            }
            if (next == U'{') {
                const std::size_t close = replacement.find(U'}', i + 2);
                if (close != Text::npos) {
                    const TextView inner = TextView(replacement).substr(i + 2, close - i - 2);
                    if (inner == U"&") {
                        out += group(0);
                        i = close;
                        continue;
                    }
                    bool digits = !inner.empty();
                    std::size_t n = 0;
                    for (char32_t d : inner) {
                        if (d < U'0' || d > U'9') {
                            digits = false;
                            break;
                        }
                        n = std::min<std::size_t>(n * 10 + (d - U'0'), 1000);
                    }
                    if (digits) {
                        out += group(n);
                        i = close;
                        continue;
                    }
                }
            }
        }
        out.push_back(c);
    }
    return out;
}

Text replaceAllMatches(RegexEngine& engine, const Text& subject, const Text& replacement) {
    Text out;
    std::size_t copyFrom = 0;
    std::size_t searchFrom = 0;
    while (searchFrom <= subject.size()) {
        const auto match =
            searchFrom == 0 ? engine.search(subject, 0) : engine.searchAgain(searchFrom);
        if (!match) {
            break;
        }
        const RegexGroup& whole = match->whole();
        out.append(subject, copyFrom, whole.position - copyFrom);
        out += substitute(replacement, subject, *match);
        CheckScriptTextSize(out.size());
        copyFrom = whole.position + whole.length;
        searchFrom = whole.length == 0 ? copyFrom + 1 : copyFrom;
    }
    if (copyFrom < subject.size()) {
        out.append(subject, copyFrom);
    }
    return out;
}

} // namespace

void RegExp(OperatorRun& run) {
    try {
        std::unique_ptr<RegexEngine> own;
        if (run.patterns == nullptr) {
            own = std::make_unique<RegexEngine>();
            own->setExpression(run.param(1));
        }
        RegexEngine& engine = own ? *own : run.patterns->engineFor(run.opIndex, run.param(1));
        const Text& replacement = run.param(2);
        switch (run.target()) {
        case OperatorTarget::Name:
        case OperatorTarget::Var:
            run.namePart = replaceAllMatches(engine, run.namePart, replacement);
            run.namePart = run.expand(run.namePart);
            break;
        case OperatorTarget::Ext:
            run.extension = replaceAllMatches(engine, run.extension, replacement);
            run.extension = run.expand(run.extension);
            break;
        case OperatorTarget::All:
            run.setWholeName(run.expand(replaceAllMatches(engine, run.wholeName(), replacement)));
            break;
        }
    } catch (const RegexError& error) {
        run.showMessage(MessageKind::Information, Message::RegExpError, {error.message()});
        run.stop();
    }
}

} // namespace vantor::operators
