#pragma once
// The name-conflict dialog: a taken name, and whether to overwrite it, here or for the rest of
// the run. Enter answers "Нет", and so does closing the dialog.

#include "platform/Prompter.h"
#include "storage/LanguageFile.h"
#include "storage/MessageTable.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace vantor {

class NameConflictDialog : public QDialog {
    Q_OBJECT

public:
    // Applies the language file to itself (and to the message table, as every window does).
    NameConflictDialog(const LanguageFile& language, MessageTable& messages,
                       QWidget* parent = nullptr);

    // Shows the question modally; the answer of the button pressed, ConflictAnswer::Keep for
    // Enter, Escape and closing.
    ConflictAnswer ask(const QString& question);

    QLabel* questionLabel() const { return m_question; }
    QPushButton* button(ConflictAnswer answer) const;

private:
    QLabel* m_question;
    QPushButton* m_answerButtons[4];
};

} // namespace vantor
