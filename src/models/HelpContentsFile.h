#pragma once
// The help contents file (the format of Vantor.cnt) written from the operator reference: one
// section "Help" + topic for each help topic of the operator editor, with the reference's text
// of the operators of that topic (the template macros with the add operator's), and the shared
// notes as the sections "ID3Set", "TagRules" and "Targets" that the topics refer to. The shipped
// English help contents are made this way when the program is built.

#include "platform/Words.h"

namespace vantor {

// The whole file, with CR LF line ends, in `language`.
Text HelpContentsFileText(InterfaceLanguage language);

} // namespace vantor
