#pragma once
// A control's hint and whether it is shown are two things here, as in the language file's rules:
// a label's hint can be replaced without switching it on, and a hint that is switched off keeps
// its text. The tool tip is the hint when it is shown, else nothing.

#include <QString>

class QWidget;

namespace vantor {

QString hint(const QWidget* widget);
bool showsHint(const QWidget* widget);

// Sets the hint; whether it is shown stays as it was.
void setHint(QWidget* widget, const QString& text);
void setShowHint(QWidget* widget, bool on);

// A hint given when the control is made: set and shown.
void giveHint(QWidget* widget, const QString& text);

} // namespace vantor
