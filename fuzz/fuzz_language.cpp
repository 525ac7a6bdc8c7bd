// The language file on arbitrary bytes: read it, apply it to a message table, read the tips and
// a window's section. Checks that applying it twice gives the same table, that a message the
// file does not name keeps its built-in text, that no text grows beyond what the file and the
// built-in text hold, that every message can be filled with arguments without growing beyond
// them, and that the file is never written.

#include "FuzzSupport.h"
#include "storage/LanguageFile.h"

#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    const Text path = U"/data/Vantor.lng";
    fuzz::InputFile file(input, path);

    const LanguageFile language(path, file.fs);
    check(language.exists());
    MessageTable messages;
    language.ApplyLanguage(messages);
    MessageTable again;
    LanguageFile(path, file.fs).ApplyLanguage(again);

    // A decoded character is at least one byte of the file.
    const std::size_t limit = size;
    const LanguageSection texts = language.section(U"Messages");
    for (int i = 1; i <= MessageTable::kLast; ++i) {
        const Text& text = messages.textAt(i);
        check(text == again.textAt(i));
        if (!texts.value(MessageTable::key(i))) {
            check(text == withLineBreaks(MessageTable::builtIn(i)));
        } else {
            check(text.size() <= limit);
        }
        // Filling never goes beyond the text and the arguments, whatever "%" the text holds.
        const Text filled = messages.format(static_cast<Message>(i), {U"/some/path", 12345});
        check(filled.size() <= text.size() + 10 + 5);
    }

    for (int tip = 0; tip <= LanguageFile::kTipCount + 1; ++tip) {
        const auto text = language.tip(tip);
        check(!text || (tip >= 1 && tip <= LanguageFile::kTipCount && text->size() <= limit));
    }
    for (const char32_t* window : {U"Form1", U"Form2", U"Messages", U"Tips"}) {
        const LanguageSection section = language.section(window);
        for (const auto& [key, value] : section.entries()) {
            check(section.value(key) == value);
            check(key.size() + value.size() <= limit);
            const auto broken = section.valueWithBreaks(key);
            check(broken && broken->size() <= value.size());
        }
    }
    check(file.content() == input);
    return 0;
}
