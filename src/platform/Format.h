#pragma once
// The formatter for message texts. A message text comes from a user-editable language file, so
// it is never handed to the printf family: "%s" and "%d" are replaced by the arguments in order
// (an integer argument is written in decimal, whichever of the two it fills) and everything else
// is copied. A "%s" or "%d" for which no argument is left stays in the text as written.

#include "platform/Text.h"

#include <cstdint>
#include <initializer_list>
#include <variant>

namespace vantor {

class FormatArg {
public:
    FormatArg(TextView text) : m_value(Text(text)) {}
    FormatArg(const Text& text) : m_value(text) {}
    FormatArg(const char32_t* text) : m_value(Text(text)) {}
    FormatArg(int value) : m_value(static_cast<std::int64_t>(value)) {}
    FormatArg(long value) : m_value(static_cast<std::int64_t>(value)) {}
    FormatArg(long long value) : m_value(static_cast<std::int64_t>(value)) {}
    FormatArg(unsigned value) : m_value(static_cast<std::int64_t>(value)) {}
    FormatArg(unsigned long value) : m_value(static_cast<std::int64_t>(value)) {}

    Text toText() const;

private:
    std::variant<Text, std::int64_t> m_value;
};

Text formatMessage(TextView format, std::initializer_list<FormatArg> args);

} // namespace vantor
