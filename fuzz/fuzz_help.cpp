// The help contents file Vantor.cnt on arbitrary bytes: every topic read, references followed.
// Checks that reading ends (references in a circle included), that no topic shows more lines
// than the file has or a line longer than the reader takes, that loading from the file gives
// what reading gives (or the one "not found" line), and that the file is never written.

#include "FuzzSupport.h"
#include "models/HelpContents.h"
#include "storage/TIniFile32.h"

#include <algorithm>
#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    const Text path = U"/share/Vantor.cnt";
    fuzz::InputFile file(input, path);

    TIniFile32 contents(path, file.fs);
    contents.setWriteBack(false);
    const std::size_t fileLines = contents.lines().size();
    for (int topic = 0; topic <= 20; ++topic) {
        const std::vector<Text> lines = ReadHelpTopic(contents, topic);
        // Each section is read at most once per topic, each of its key lines at most once.
        check(lines.size() <= fileLines);
        for (const Text& line : lines) {
            check(line.size() <= kHelpValueMax);
        }
        const std::vector<Text> loaded = LoadHelpTopic(path, topic, file.fs);
        check(lines.empty() ? loaded == std::vector<Text>{Text(kHelpNotFound)} : loaded == lines);
    }
    check(file.content() == input);
    return 0;
}
