#include "storage/LanguageChoice.h"

#include <cstdlib>

namespace vantor {

namespace {

constexpr char32_t kEnglishFile[] = U"English.lng";

std::optional<Text> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') {
        return std::nullopt;
    }
    return fromUtf8Lossless(value);
}

} // namespace

Text messagesLocale() {
    if (auto language = variable("LANGUAGE")) {
        // A list of languages in the order of preference; the first one counts.
        if (Text first = language->substr(0, language->find(U':')); !first.empty()) {
            return first;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto value = variable(name)) {
            return *value;
        }
    }
    return {};
}

InterfaceLanguage languageOfLocale(TextView locale) {
    const std::size_t end = locale.find_first_of(U"_.@");
    return asciiLower(locale.substr(0, end)) == U"ru" ? InterfaceLanguage::Russian
                                                      : InterfaceLanguage::English;
}

Text shippedLanguageName(TextView locale) {
    return languageOfLocale(locale) == InterfaceLanguage::English ? Text(kEnglishFile) : Text();
}

std::optional<Text> chooseLanguageFile(const Text& dataFolder,
                                       const std::vector<Text>& shippedFolders, TextView locale,
                                       FileSystem& fs) {
    if (Text own = dataFolder + U"Vantor.lng"; fs.isFile(own)) {
        return own;
    }
    const Text name = shippedLanguageName(locale);
    if (name.empty()) {
        return std::nullopt;
    }
    for (const Text& folder : shippedFolders) {
        if (Text shipped = folder + name; fs.isFile(shipped)) {
            return shipped;
        }
    }
    return std::nullopt;
}

std::vector<Text> shippedLanguageFolders(const DataFolder& folders) {
    return {folders.data() + U"lang/", executableFolder() + U"lang/", folders.share() + U"lang/"};
}

std::optional<Text> LanguageFileFor(const DataFolder& folders, FileSystem& fs) {
    return chooseLanguageFile(folders.data(), shippedLanguageFolders(folders), messagesLocale(),
                              fs);
}

} // namespace vantor
