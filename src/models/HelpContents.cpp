#include "models/HelpContents.h"

#include "storage/LanguageChoice.h"
#include "storage/TIniFile32.h"

#include <algorithm>

namespace vantor {

std::vector<Text> ReadHelpTopic(const TIniFile32& contents, int topic) {
    std::vector<Text> lines;
    Text section = U"Help" + toText(topic);
    std::vector<Text> visited{asciiLower(section)};
    for (int n = 1;; ++n) {
        const Text key = U"line" + toText(n);
        if (!contents.ValueExists(section, key)) {
            break;
        }
        Text value = contents.ReadString(section, key, {});
        if (value.size() > kHelpValueMax) {
            value.resize(kHelpValueMax);
        }
        if (!value.empty() && value.front() == U'[') {
            section = value.size() >= 2 ? value.substr(1, value.size() - 2) : Text();
            const Text folded = asciiLower(section);
            if (std::find(visited.begin(), visited.end(), folded) != visited.end()) {
                break;
            }
            visited.push_back(folded);
            n = 0;
            continue;
        }
        lines.push_back(std::move(value));
    }
    return lines;
}

std::vector<Text> LoadHelpTopic(const std::optional<Text>& path, int topic, FileSystem& fs,
                                InterfaceLanguage language) {
    std::vector<Text> lines;
    if (path && fs.isFile(*path)) {
        try {
            TIniFile32 contents(*path, fs);
            contents.setWriteBack(false);
            lines = ReadHelpTopic(contents, topic);
        } catch (const IniFileError&) {
            // An unreadable file shows like a missing one.
        }
    }
    if (lines.empty()) {
        lines.emplace_back(language == InterfaceLanguage::English ? kHelpNotFoundEnglish
                                                                  : kHelpNotFound);
    }
    return lines;
}

std::optional<Text> HelpContentsFor(const DataFolder& folders, InterfaceLanguage language,
                                    FileSystem& fs) {
    if (Text own = folders.dataFile(U"Vantor.cnt"); fs.isFile(own)) {
        return own;
    }
    if (language == InterfaceLanguage::English) {
        for (const Text& folder : shippedLanguageFolders(folders)) {
            if (Text english = folder + U"English.cnt"; fs.isFile(english)) {
                return english;
            }
        }
    }
    return folders.shippedFile(U"Vantor.cnt", fs);
}

} // namespace vantor
