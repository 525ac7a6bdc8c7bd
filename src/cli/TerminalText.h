#pragma once
// Names shown on a terminal. A file name may hold any byte but "/" and the zero byte, and an
// escape or bell character in one would be obeyed by the terminal that shows it; so what is
// written to a terminal shows every control character as an escape (\n, \t, \x1b, ...) and every
// byte that is not UTF-8 as \xNN, as ls does. Output to a pipe or a file keeps the exact bytes.

#include "platform/Text.h"

#include <cstdio>
#include <string>

namespace vantor {

// The text with its control characters and raw bytes escaped. With `keepLineEnds` a line feed
// stays a line feed (a message of several lines).
Text EscapeControlCharacters(TextView text, bool keepLineEnds = false);

// Whether the stream is a terminal.
bool IsTerminal(std::FILE* stream);

} // namespace vantor
