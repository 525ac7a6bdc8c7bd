#pragma once
// Applies the language file to one window: its messages, its caption, and the captions, hints,
// items and tree nodes of its controls, found by their object names in the window's section.

#include "storage/LanguageFile.h"
#include "storage/MessageTable.h"

#include <QSet>
#include <QString>
#include <Qt>

class QWidget;

namespace vantor {

// The item data role of a tree node's own key number in the language file.
inline constexpr int kLanguageKeyRole = Qt::UserRole + 1;

// Does nothing without a file. Otherwise replaces the messages (every "\n" becoming a line
// break), the window caption (section and key: the window's object name), and then walks the
// window's controls in creation order, by kind:
//   label: only when its key exists, and never the ones in `skipped`; caption and hint with
//     "\n" as a line break, hint set without changing whether it is shown;
//   check box, push button, tool button: only when its key exists; caption as written, hint
//     with line breaks, shown exactly when not empty;
//   captioned frame: only when its key exists; caption as written;
//   list box, edit box: hint as for buttons (a missing key keeps the current hint);
//   drop-down list: as list box, then item n from key "name_n";
//   tree: as list box, then node n (display order, all levels) from key "name_n", or from the
//     number a node holds under kLanguageKeyRole (a node added after the first keys were
//     numbered keeps the keys of the nodes after it in place).
// Radio buttons, folder edits and every other kind are left alone, and so are controls without
// an object name (the parts inside compound controls).
void ApplyLanguage(QWidget* window, const LanguageFile& language, MessageTable& messages,
                   const QSet<QString>& skipped = {});

} // namespace vantor
