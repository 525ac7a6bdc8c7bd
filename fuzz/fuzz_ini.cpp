// The INI engine on arbitrary bytes: read everything, edit, write back, read again. Checks that
// no edit loses a value it did not touch, that the written file reads back to the same values,
// and that a second write changes nothing.

#include "platform/InMemoryFileSystem.h"
#include "storage/TIniFile32.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

using namespace vantor;

// A file system in memory that counts the whole-file writes.
class CountingWrites : public InMemoryFileSystem {
public:
    int writes = 0;
    FsResult writeFileAtomic(const Text& path, std::string_view bytes) override {
        ++writes;
        return InMemoryFileSystem::writeFileAtomic(path, bytes);
    }
    std::string content(const Text& path) { return readFile(path).value_or(std::string()); }
};

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

using Values = std::map<std::pair<Text, Text>, Text>;

// What every (section, key) reads as; names in lower case, as the engine compares them.
Values valuesOf(const TIniFile32& ini) {
    Values out;
    std::set<Text> seen; // a header given five hundred times is one section
    for (const Text& section : ini.ReadSections()) {
        if (!seen.insert(asciiLower(section)).second || !ini.SectionExists(section)) {
            continue; // a header with blanks inside its brackets is listed trimmed
        }
        for (const Text& key : ini.ReadSection(section)) {
            out[{asciiLower(section), asciiLower(key)}] = ini.ReadString(section, key, U"\x1F");
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text path = U"/fuzz/Vantor.ini";
    CountingWrites fs;
    fs.putFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    Values expected;
    {
        TIniFile32 ini(path, fs);
        ini.AutoSave = false;
        const Values before = valuesOf(ini);
        for (const auto& [name, value] : before) {
            (void)ini.ReadInteger(name.first, name.second, 0);
            check(ini.ValueExists(name.first, name.second));
        }
        // Edits: a value that needs quoting into the first section, a new section, and the last
        // section erased (which may uncover an earlier header of the same name).
        const std::vector<Text> sections = ini.ReadSections();
        const Text first = sections.empty() ? Text(U"Main") : sections.front();
        const Text value = U" \"a=b\" ; [x]\t";
        Text erased;
        if (!first.empty() && ini.SectionExists(first)) {
            ini.WriteString(first, U"FuzzKey", value);
            check(ini.ReadString(first, U"FuzzKey", {}) == value);
        }
        ini.WriteString(U"FuzzSection", U"k", U"v");
        if (sections.size() > 1 && !sections.back().empty() &&
            !equalsAsciiNoCase(sections.back(), first) && ini.SectionExists(sections.back())) {
            ini.EraseSection(sections.back());
            erased = asciiLower(sections.back());
        }
        expected = valuesOf(ini);
        // The edits touched nothing else.
        for (const auto& [name, old] : before) {
            const bool edited = name.first == erased || name.first == U"fuzzsection" ||
                                (name.first == asciiLower(first) && name.second == U"fuzzkey");
            if (!edited) {
                const auto it = expected.find(name);
                check(it != expected.end() && it->second == old);
            }
        }
        ini.UpdateFile();
    }
    check(fs.writes == 1); // written and unchanged since: the destructor does not write again

    // The written file reads back to exactly the same values, and writing it again changes
    // nothing.
    const std::string written = fs.content(path);
    {
        TIniFile32 again(path, fs);
        check(valuesOf(again) == expected);
        check(again.ReadString(U"FuzzSection", U"k", {}) == U"v");
        again.UpdateFile();
    }
    check(fs.content(path) == written);
    return 0;
}
