#pragma once
// The script part of the session: what the main window shows as the script selector and the
// script's operator list. Item i of the selector is always section "Script" + (i + 1) of the
// settings file.

#include "platform/Text.h"

#include <vector>

namespace vantor {

struct ScriptSession {
    std::vector<Text> names; // the selector's items: the scripts' names
    int selected = -1;       // index into names, -1 when no script is selected
    std::vector<Text> lines; // the lines of the script shown
    bool modified = false;   // the lines differ from the stored script (Save is enabled)

    bool hasSelection() const {
        return selected >= 0 && static_cast<std::size_t>(selected) < names.size();
    }
};

} // namespace vantor
