#pragma once
// The numbered texts of every message box, input box and editor label: 55 texts built in with
// Russian wording, any of which the language file may replace. Entry 0 is empty and unused.

#include "platform/Format.h"
#include "platform/Text.h"

#include <array>

namespace vantor {

class MessageTable {
public:
    static constexpr int kCount = 55;
    // Messages of this program beyond the 55 of the language file's tradition, replaceable the
    // same way ("Lang56"...): 56 lists the files a run could not rename; 57-59 report the
    // recovery of an interrupted run; 60 and 61 refuse a run that could not be recovered; 62 is
    // the help of the command line.
    static constexpr int kLast = 62;

    // A table already filled with the built-in texts.
    MessageTable() { FillMessageTable(); }

    // Stores the 55 built-in texts (and empties entry 0).
    void FillMessageTable();

    // The text of message `index`; an index outside 1..kLast gives an empty text.
    const Text& text(int index) const;
    void set(int index, Text text);

    // Message `index` formatted with the arguments (see formatMessage).
    Text format(int index, std::initializer_list<FormatArg> args) const {
        return formatMessage(text(index), args);
    }

    // The built-in text of message `index`.
    static TextView builtIn(int index);

    // "Lang01" .. "Lang55".
    static Text key(int index);

private:
    std::array<Text, kLast + 1> m_texts;
};

} // namespace vantor
