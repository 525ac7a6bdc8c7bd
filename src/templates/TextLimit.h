#pragma once
// The bound on what a script builds for one file: its name, its extension, a variable, a
// template's expansion and the result of a replacement never grow past kMaxScriptText
// characters, far above the longest name a file system takes, so that no script line can make
// a file take long or exhaust the memory (a replacement that inserts the name at every match,
// given twice, would otherwise square the name's length each time).

#include "platform/Text.h"

#include <cstddef>
#include <stdexcept>

namespace vantor {

inline constexpr std::size_t kMaxScriptText = 32768;

// Thrown when a text of the script would grow past kMaxScriptText: the script stops for this
// file, which keeps its name.
class ScriptTextTooLong : public std::length_error {
public:
    ScriptTextTooLong() : std::length_error("the script made a text longer than the limit") {}
};

// Throws ScriptTextTooLong when a text of `size` characters is past the limit.
inline void CheckScriptTextSize(std::size_t size) {
    if (size > kMaxScriptText) {
        throw ScriptTextTooLong();
    }
}

} // namespace vantor
