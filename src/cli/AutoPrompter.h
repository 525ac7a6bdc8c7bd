#pragma once
// The prompter of the automatic mode: every message goes to standard error, each of its lines
// after "vantor: ", nothing waits for an answer, and a question gets the answer that changes and
// deletes nothing (or the one the command asked for). On a terminal the control characters of a
// message (those of a file name in it) are shown escaped.

#include "batch/Progress.h"
#include "platform/Prompter.h"

#include <chrono>
#include <cstdio>

namespace vantor {

class AutoPrompter : public Prompter {
public:
    explicit AutoPrompter(std::FILE* out = stderr);

    // The answer to every Yes/No and OK/Cancel question (default: No).
    void answerQuestionsWith(bool yes) { m_answer = yes; }

    void message(MessageKind kind, const Text& text) override;
    Confirmed ask(MessageKind kind, const Text& text, QuestionButtons buttons) override;
    std::optional<Text> input(const Text& caption, const Text& prompt,
                              const Text& initial) override;
    ConflictAnswer askConflict(const Text& question) override;
    std::optional<Text> chooseFolder(const Text&, const Text&) override { return std::nullopt; }
    std::optional<Text> chooseOpenFile(const Text&) override { return std::nullopt; }
    std::optional<Text> chooseSaveFile(const Text&) override { return std::nullopt; }
    KeyState keyState() override { return {}; }
    void pump() override {}

    // Writes a message to the output: every line that is not empty after "vantor: ".
    void print(const Text& text);

    // Called before writing, so that a progress line on the terminal is cleared first.
    void setProgressLine(class TerminalProgress* progress) { m_progress = progress; }

private:
    std::FILE* m_out;
    bool m_terminal;
    bool m_answer = false;
    class TerminalProgress* m_progress = nullptr;
};

// Progress of a run on one line of a terminal: files done and the total as far as it is known.
// Shows nothing when standard error is not a terminal.
class TerminalProgress : public ProgressSink {
public:
    explicit TerminalProgress(std::FILE* out = stderr);
    void show(int maximum) override;
    void setMaximum(int maximum) override { m_maximum = maximum; }
    void setPosition(int position) override;
    void hide() override;
    // Clears the line (before other output).
    void clear();
    // Nothing is drawn from now on (--quiet).
    void disable() { m_enabled = false; }

private:
    std::FILE* m_out;
    bool m_enabled;
    bool m_shown = false;
    int m_maximum = 0;
    std::chrono::steady_clock::time_point m_last{};
};

} // namespace vantor
