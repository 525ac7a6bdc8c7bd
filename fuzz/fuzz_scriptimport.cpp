// The script export file on arbitrary bytes, imported into a store that holds one script, then
// the last script exported and imported again. Checks that the import takes exactly the
// sections Script1, Script2, ... that the file holds in a row (none without ScriptVer=2.0),
// that every imported script reads back from the settings file with its name and its lines,
// that the script that was there stays as it was, that an exported script imports back to the
// same lines, and that the chosen file is only read. A value of one blank alone reads back empty
// once written, as the settings file's format has it.

#include "FuzzSupport.h"
#include "storage/ScriptStore.h"
#include "storage/TIniFile32.h"

#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

const Text kSettings = U"/data/Vantor.ini";
constexpr char kStored[] = "[Main]\r\nScriptVer=2.0\r\n\r\n[Script1]\r\nName=kept\r\n"
                           "line1=RegUp      [Name]: \r\n";

struct Store {
    ScriptSession session;
    fuzz::SilentPrompter prompter;
    MessageTable messages;
    ScriptStore store;
    explicit Store(FileSystem& fs)
        : store(kSettings, session, messages, prompter, fs, [] { return 1234u; }) {}
};

// A value as it reads back once written: one blank alone is written without quotes, so it
// reads back empty.
Text written(Text value) {
    if (value.size() == 1 && value.front() <= U' ') {
        value.clear();
    }
    return value;
}

// The lines of a section as the store reads them: line1, line2, ... up to the first missing.
std::vector<Text> linesOf(const TIniFile32& ini, const Text& section) {
    std::vector<Text> lines;
    for (int k = 1; ini.ValueExists(section, U"line" + toText(k)); ++k) {
        lines.push_back(written(ini.ReadString(section, U"line" + toText(k), {})));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    const Text path = U"/in/scripts.ini";
    fuzz::InputFile file(input, path);
    file.fs.putFile(kSettings, kStored);
    check(static_cast<bool>(file.fs.createFolders(U"/out")));

    Store s(file.fs);
    s.store.loadScriptList();
    check(s.session.names == std::vector<Text>{U"kept"});
    s.prompter.openFile = path;
    const int imported = s.store.importScripts();
    check(file.content() == input);

    TIniFile32 source(path, file.fs);
    source.setWriteBack(false);
    int expected = 0;
    if (source.ReadString(U"Main", U"ScriptVer", {}) == U"2.0") {
        while (source.SectionExists(U"Script" + toText(expected + 1))) {
            ++expected;
        }
    } else {
        check(s.prompter.messages.back() == s.messages.text(Message::NotAScriptFile));
    }
    check(imported == expected);

    // A fresh look at the settings file: the old script, then every imported one.
    Store fresh(file.fs);
    fresh.store.loadScriptList();
    check(fresh.session.names.size() == 1 + static_cast<std::size_t>(imported));
    check(fresh.session.names.front() == U"kept" &&
          fresh.session.lines == std::vector<Text>{U"RegUp      [Name]:"});
    for (int k = 1; k <= imported; ++k) {
        const Text from = U"Script" + toText(k);
        const Text name = written(source.ReadString(from, U"Name", U"NewScript 1234"));
        check(fresh.session.names[static_cast<std::size_t>(k)] == name);
        fresh.store.selectScript(k);
        check(fresh.session.lines == linesOf(source, from));
    }

    // The last script exported to a file of its own and imported from there again.
    if (imported > 0) {
        const std::vector<Text> lines = fresh.session.lines;
        fresh.prompter.saveFile = U"/out/export.ini";
        fresh.store.exportScript();
        fresh.prompter.openFile = U"/out/export.ini";
        check(fresh.store.importScripts() == 1);
        check(fresh.session.selected == imported + 1 && fresh.session.lines == lines);
    }
    return 0;
}
