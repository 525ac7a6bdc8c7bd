#include "cli/AutoPrompter.h"

#include "cli/TerminalText.h"

#include <unistd.h>

namespace vantor {

AutoPrompter::AutoPrompter(std::FILE* out) : m_out(out), m_terminal(IsTerminal(out)) {}

void AutoPrompter::print(const Text& text) {
    if (m_progress != nullptr) {
        m_progress->clear();
    }
    const Text shown = m_terminal ? EscapeControlCharacters(text, true) : text;
    std::string bytes;
    std::size_t start = 0;
    while (start <= shown.size()) {
        std::size_t end = shown.find(U'\n', start);
        if (end == Text::npos) {
            end = shown.size();
        }
        if (end > start) {
            bytes += "vantor: " + toUtf8Lossless(TextView(shown).substr(start, end - start));
        }
        bytes += '\n';
        start = end + 1;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), m_out);
    std::fflush(m_out);
}

void AutoPrompter::message(MessageKind /*kind*/, const Text& text) {
    print(text);
}

Confirmed AutoPrompter::ask(MessageKind /*kind*/, const Text& text, QuestionButtons /*buttons*/) {
    print(text);
    return m_answer;
}

std::optional<Text> AutoPrompter::input(const Text& caption, const Text& prompt,
                                        const Text& /*initial*/) {
    // Nobody can type an answer: the input is cancelled, which stops the script.
    print(caption + U": " + prompt);
    return std::nullopt;
}

ConflictAnswer AutoPrompter::askConflict(const Text& question) {
    print(question);
    return ConflictAnswer::Keep;
}

TerminalProgress::TerminalProgress(std::FILE* out)
    : m_out(out), m_enabled(::isatty(::fileno(out)) == 1) {}

void TerminalProgress::show(int maximum) {
    m_maximum = maximum;
    m_shown = true;
}

void TerminalProgress::setPosition(int position) {
    if (!m_enabled || !m_shown) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_last < std::chrono::milliseconds(100)) {
        return;
    }
    m_last = now;
    std::fprintf(m_out, "\r%d / %d", position, position > m_maximum ? position : m_maximum);
    std::fflush(m_out);
}

void TerminalProgress::clear() {
    if (m_enabled && m_last != std::chrono::steady_clock::time_point{}) {
        std::fputs("\r\033[K", m_out);
        m_last = {};
    }
}

void TerminalProgress::hide() {
    clear();
    m_shown = false;
}

} // namespace vantor
