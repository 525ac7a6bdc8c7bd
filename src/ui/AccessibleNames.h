#pragma once
// Names for screen readers. A control with a caption of its own is named by it, and one whose
// label is tied to it (QLabel::setBuddy) by that label, as Qt does; the others get a name here.

class QWidget;

namespace vantor {

// Every control of `window` (button, edit, drop-down list, list, tree, slider) that shows no
// caption and has no label tied to it is named by its hint, when it has one and no name yet; a
// list, whose tied label Qt does not read, by that label. Call it after the language file was
// applied, so the names are in the interface language.
void NameUnlabelledControls(QWidget* window);

} // namespace vantor
