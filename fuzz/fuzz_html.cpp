// The page and book reader of the html operator on arbitrary file contents. Checks that a title
// never runs into a tag, that no key of the book table is empty, and that a template without a
// placeholder comes back as it was, page or book.

#include "engine/operators/HtmlPage.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantor;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Text text = pageText(input);
    if (text.size() > input.size()) {
        std::abort();
    }
    if (const auto title = pageTitle(text); title && title->find(U'<') != Text::npos) {
        std::abort();
    }

    // The whole text as a description, so the walk runs without "<description>" too (the
    // description itself is walked by the book's placeholders below).
    TStringHash table;
    fillBookTable(table, text);
    for (const Text& key : table.keys()) {
        if (key.empty()) {
            std::abort();
        }
    }

    for (const bool book : {false, true}) {
        (void)fillPagePlaceholders(U"%title% %last-name% %a% %TITLE%", input, book);
        if (fillPagePlaceholders(U"no placeholder", input, book) != U"no placeholder") {
            std::abort();
        }
    }
    return 0;
}
