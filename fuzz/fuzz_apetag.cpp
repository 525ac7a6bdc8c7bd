// The APE tag reader on arbitrary file contents, through the file-system seam and from memory:
// both must give the same fields, texts are at most 250 characters long, and a failed
// load leaves nothing behind.

#include "FuzzSupport.h"
#include "metadata/TAPEtag.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

using namespace vantor;
using fuzz::check;

// At most `limit` characters. (The bytes are trimmed before they are decoded, so a broken or
// overlong UTF-8 sequence may leave a blank or a control character at an end.)
bool shortText(const Text& text, std::size_t limit) {
    return text.size() <= limit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::InputFile file(input, U"song.ape");
    FileSystem& fs = file.fs;

    TAPEtag fromFile(fs);
    const bool ok = fromFile.Load(file.path);
    TAPEtag fromMemory(fs);
    check(fromMemory.loadFromMemory(input) == ok);
    const auto fields = [](const TAPEtag& t) {
        return std::make_tuple(t.Exists(), t.Version(), t.Size(), t.Title(), t.Artist(), t.Album(),
                               t.Track(), t.Year(), t.Genre(), t.Comment(), t.Copyright());
    };
    check(fields(fromFile) == fields(fromMemory));
    check(ok || (!fromFile.Exists() && fromFile.Title().empty()));
    check(ok == (size >= 128 && (input.compare(size - 128, 3, "TAG") != 0 || size >= 160)));
    for (const Text* text :
         {&fromFile.Title(), &fromFile.Artist(), &fromFile.Album(), &fromFile.Year(),
          &fromFile.Genre(), &fromFile.Comment(), &fromFile.Copyright()}) {
        check(shortText(*text, TAPEtag::kValueBufferSize));
    }
    Utf8ToAnsi(input);
    return 0;
}
