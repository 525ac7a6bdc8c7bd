#pragma once
// A text of the program's own, written in both of its languages: the built-in Russian and
// English.

#include "platform/Text.h"

#include <cstdint>

namespace vantor {

// The languages the program's own texts come in.
enum class InterfaceLanguage : std::uint8_t { Russian, English };

struct Words {
    const char32_t* english = U"";
    const char32_t* russian = U"";

    TextView in(InterfaceLanguage language) const {
        return language == InterfaceLanguage::English ? english : russian;
    }
};

} // namespace vantor
