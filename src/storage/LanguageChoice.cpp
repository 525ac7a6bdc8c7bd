#include "storage/LanguageChoice.h"

#include <cstdlib>

namespace vantor {

namespace {

struct Shipped {
    const char32_t* language; // ISO 639-1 code, lower case
    const char32_t* file;
};

constexpr Shipped kShipped[] = {
    {U"en", U"English.lng"},
};

} // namespace

Text messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return fromUtf8Lossless(value);
        }
    }
    return {};
}

Text shippedLanguageName(TextView locale) {
    const std::size_t end = locale.find_first_of(U"_.@");
    const Text language = asciiLower(locale.substr(0, end));
    for (const Shipped& s : kShipped) {
        if (language == s.language) {
            return s.file;
        }
    }
    return {};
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

std::optional<Text> LanguageFileFor(const DataFolder& folders, FileSystem& fs) {
    return chooseLanguageFile(
        folders.data(),
        {folders.data() + U"lang/", executableFolder() + U"lang/", folders.share() + U"lang/"},
        messagesLocale(), fs);
}

} // namespace vantor
