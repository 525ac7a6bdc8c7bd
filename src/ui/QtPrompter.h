#pragma once
// The prompter of the windows: Qt message boxes, input boxes, file and folder dialogs, the
// name-conflict dialog, the keyboard's Shift and Ctrl state, and the event pump of long loops.

#include "platform/Prompter.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace vantor {

class NameConflictDialog;

// The filter of the script file dialogs, "description|patterns|description|patterns" with
// patterns separated by ";", in Qt's form: "description (pattern pattern);;...". A pattern list
// written in the description is replaced by the real one; "*.*" means every file.
QString qtFileFilter(const Text& filter);

// A message box that was not shown: a run gathered it.
struct GatheredMessage {
    MessageKind kind = MessageKind::Information;
    Text text;
};

class QtPrompter : public Prompter {
public:
    // Every box and dialog opens over `parent`, the window that raises it.
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}

    QWidget* parent() const { return m_parent; }
    void setParent(QWidget* parent) { m_parent = parent; }
    // The dialog of askConflict; without it the question gets the answer "keep".
    void setConflictDialog(NameConflictDialog* dialog) { m_conflict = dialog; }
    // The title of message boxes.
    void setTitle(const QString& title) { m_title = title; }
    const QString& title() const { return m_title; }
    // Where keyState() looks (tests give their own); default: the keyboard.
    void setKeyStateSource(std::function<KeyState()> source) { m_keys = std::move(source); }

    // A run from the window: once the conflict dialog was answered for all files, the messages
    // of the rest of the run (one per kept file, the failures, "done") are gathered instead of
    // shown one box each; endRun() hands them over, in order, for one list at the end.
    void beginRun();
    std::vector<GatheredMessage> endRun();

    void message(MessageKind kind, const Text& text) override;
    Confirmed ask(MessageKind kind, const Text& text, QuestionButtons buttons) override;
    std::optional<Text> input(const Text& caption, const Text& prompt,
                              const Text& initial) override;
    ConflictAnswer askConflict(const Text& question) override;
    std::optional<Text> chooseFolder(const Text& title, const Text& start) override;
    std::optional<Text> chooseOpenFile(const Text& filter) override;
    std::optional<Text> chooseSaveFile(const Text& filter) override;
    KeyState keyState() override;
    void pump() override;

private:
    QWidget* m_parent;
    NameConflictDialog* m_conflict = nullptr;
    QString m_title = QStringLiteral("Vantor");
    std::function<KeyState()> m_keys;
    bool m_inRun = false;
    bool m_gathering = false;
    std::vector<GatheredMessage> m_gathered;
};

} // namespace vantor
