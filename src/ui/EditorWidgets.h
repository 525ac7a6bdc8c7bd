#pragma once
// Small pieces of the operator editor's fields: a parameter edit that never takes a "|" (it
// separates the parameters of a script line), and the counter's width field, which shows each
// character as "#" and holds at most eight.

#include <QLineEdit>
#include <QValidator>

namespace vantor {

// Removes every "|" from what is typed or pasted, so the rest of a paste still arrives.
class EditorPipeValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// A parameter edit of the operator editor.
void makeParameterEdit(QLineEdit* edit);

// The width field (e4): masked with "#", at most 8 characters, and one character when it loses
// the focus empty.
class EditorWidthEdit : public QLineEdit {
public:
    explicit EditorWidthEdit(QWidget* parent = nullptr);

    int characters() const { return static_cast<int>(text().size()); }
    void setCharacters(int count);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace vantor
