#pragma once
// The replace-all routine of the replace operator, which also fills the placeholders that single
// operators understand ("%cnt%", "%width%", "%title%", ...).

#include "platform/Text.h"

namespace vantor {

// Every occurrence of `find` in `text` replaced by `replacement`, scanning from the left;
// matches do not overlap and the replacement is not scanned again. A character of the text
// matches the character of `find` or its upper-case form (`find` upper-cased as a whole), so a
// lower-case find matches in any letter case ("%cnt%" also matches "%CNT%" and "%Cnt%") while an
// upper-case find matches only upper case. An empty find leaves the text unchanged. A
// replacement longer than the find that makes the text grow past the limit of a script's texts
// throws ScriptTextTooLong (TextLimit.h).
Text ReplacePlaceholder(TextView text, TextView find, TextView replacement);

} // namespace vantor
