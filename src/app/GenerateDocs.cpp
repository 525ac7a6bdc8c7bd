// The build's generator of the documents that are written from the program's own sources:
//   vantor-docs manual LANGUAGE_FILE SAMPLE_SCRIPTS VERSION DATE OUTPUT   the manual page
//   vantor-docs help-contents english|russian OUTPUT                      the help contents
// LANGUAGE_FILE is the English language file (its message 62 is the English --help), and
// SAMPLE_SCRIPTS the shipped sample Vantor.ini.

#include "models/HelpContentsFile.h"
#include "models/ManualPage.h"
#include "storage/LanguageFile.h"
#include "storage/MessageTable.h"
#include "storage/TIniFile32.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vantor;

std::vector<Text> sampleScriptNames(const Text& path, FileSystem& fs) {
    std::vector<Text> names;
    TIniFile32 ini(path, fs);
    ini.setWriteBack(false);
    for (int n = 1; ini.SectionExists(U"Script" + toText(n)); ++n) {
        names.push_back(ini.ReadString(U"Script" + toText(n), U"Name", U""));
    }
    return names;
}

int write(const std::string& path, std::string_view bytes, FileSystem& fs) {
    if (!fs.writeFileAtomic(fromUtf8Lossless(path), bytes)) {
        std::fprintf(stderr, "vantor-docs: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    FileSystem& fs = PosixFileSystem::instance();
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 6 && args[0] == "manual") {
            MessageTable messages;
            const LanguageFile english(fromUtf8Lossless(args[1]), fs);
            if (!english.exists()) {
                std::fprintf(stderr, "vantor-docs: cannot read %s\n", args[1].c_str());
                return 1;
            }
            english.ApplyLanguage(messages);
            ManualSources sources{ParseCommandLineHelp(messages.text(Message::CommandLineHelp)),
                                  args[3], args[4],
                                  sampleScriptNames(fromUtf8Lossless(args[2]), fs)};
            return write(args[5], ManualPageText(sources), fs);
        }
        if (args.size() == 3 && args[0] == "help-contents") {
            const InterfaceLanguage language =
                args[1] == "russian" ? InterfaceLanguage::Russian : InterfaceLanguage::English;
            return write(args[2], toUtf8Lossless(HelpContentsFileText(language)), fs);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantor-docs: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: vantor-docs manual LANGUAGE_FILE SAMPLE_SCRIPTS VERSION DATE "
                         "OUTPUT\n       vantor-docs help-contents english|russian OUTPUT\n");
    return 1;
}
