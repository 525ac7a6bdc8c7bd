// The folder list of --folders on arbitrary bytes. Checks that every folder is a non-empty part
// of one line without blanks at its end, that there are no more folders than lines, that a list
// written one folder a line reads back to the same folders, and that reading is the same twice.

#include "FuzzSupport.h"
#include "cli/AutoMode.h"

#include <algorithm>
#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    const std::vector<Text> folders = ParseFolderList(input);
    check(folders == ParseFolderList(input));

    const auto lineEnds = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'));
    check(folders.size() <= lineEnds + 1);
    std::size_t characters = 0;
    for (const Text& folder : folders) {
        check(!folder.empty() && folder.back() > U' ');
        check(folder.find(U'\n') == Text::npos);
        characters += folder.size();
    }
    check(characters <= size);

    // Written back one a line (with CR LF, as an editor on Windows saves it), the same folders.
    Text joined;
    for (const Text& folder : folders) {
        joined += folder;
        joined += U"\r\n";
    }
    const std::string bytes = encodeTextFile(joined);
    if (decodeTextFile(bytes) == joined) {
        check(ParseFolderList(bytes) == folders);
    }
    return 0;
}
