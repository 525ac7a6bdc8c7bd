#pragma once
// Everything the core asks of the person in front of the program: message boxes, questions,
// input boxes, the name-conflict question, file and folder choosers, the state of the Shift and
// Ctrl keys, and processing pending window events during long loops.
//
// The windows implement it with Qt dialogs; the automatic mode writes messages to standard error
// and never waits; tests use a scripted implementation.

#include "platform/Text.h"

#include <optional>

namespace vantor {

enum class MessageKind { Information, Warning, Error, Question };

// The buttons of a question box.
enum class QuestionButtons { OkCancel, YesNo };

// The answer to a question box: true for OK or Yes.
using Confirmed = bool;

// The name-conflict dialog's four answers, by their answer codes.
enum class ConflictAnswer {
    Overwrite = 0,    // "Да"
    Keep = 1,         // "Нет" (also Enter, and closing the dialog)
    OverwriteAll = 2, // "Да для всех"
    KeepAll = 3,      // "Нет для всех"
};

struct KeyState {
    bool shift = false;
    bool ctrl = false;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // A box with one OK button.
    virtual void message(MessageKind kind, const Text& text) = 0;

    // A box with two buttons; true for OK / Yes.
    virtual Confirmed ask(MessageKind kind, const Text& text, QuestionButtons buttons) = 0;

    // An input box with OK and Cancel; nullopt for Cancel or closing it.
    virtual std::optional<Text> input(const Text& caption, const Text& prompt,
                                      const Text& initial) = 0;

    // The name-conflict dialog with the question text.
    virtual ConflictAnswer askConflict(const Text& question) = 0;

    // Folder and file choosers; nullopt when cancelled. `filter` is in the
    // "description|patterns|description|patterns" form of the message table.
    virtual std::optional<Text> chooseFolder(const Text& title, const Text& start) = 0;
    virtual std::optional<Text> chooseOpenFile(const Text& filter) = 0;
    virtual std::optional<Text> chooseSaveFile(const Text& filter) = 0;

    // The Shift and Ctrl keys as they are now.
    virtual KeyState keyState() = 0;

    // Processes pending window events; long loops call it at fixed intervals.
    virtual void pump() = 0;
};

} // namespace vantor
