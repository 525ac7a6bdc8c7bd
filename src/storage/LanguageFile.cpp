#include "storage/LanguageFile.h"

#include "storage/TIniFile32.h"

namespace vantor {

Text withLineBreaks(TextView text) {
    return replaceAll(text, U"\\n", U"\n");
}

LanguageSection::LanguageSection(std::vector<std::pair<Text, Text>> entries)
    : m_entries(std::move(entries)) {}

std::optional<Text> LanguageSection::value(TextView key) const {
    for (const auto& [k, v] : m_entries) {
        if (equalsAsciiNoCase(k, key)) {
            return v;
        }
    }
    return std::nullopt;
}

std::optional<Text> LanguageSection::valueWithBreaks(TextView key) const {
    auto v = value(key);
    if (v) {
        *v = withLineBreaks(*v);
    }
    return v;
}

Text LanguageSection::valueOr(TextView key, TextView current) const {
    return value(key).value_or(Text(current));
}

LanguageFile::LanguageFile(const Text& path, FileSystem& fs) {
    if (!fs.isFile(path)) {
        return;
    }
    try {
        m_ini = std::make_unique<TIniFile32>(path, fs);
        m_ini->setWriteBack(false);
    } catch (const IniFileError&) {
        // An unreadable language file is treated as none: the built-in texts stay.
        m_ini.reset();
    }
}

LanguageFile::~LanguageFile() = default;
LanguageFile::LanguageFile(LanguageFile&&) noexcept = default;
LanguageFile& LanguageFile::operator=(LanguageFile&&) noexcept = default;

void LanguageFile::ApplyLanguage(MessageTable& messages) const {
    if (!m_ini) {
        return;
    }
    // Also the messages the program adds after the traditional 55.
    for (int i = 1; i <= MessageTable::kLast; ++i) {
        messages.setAt(i, withLineBreaks(m_ini->ReadString(U"Messages", MessageTable::key(i),
                                                           messages.textAt(i))));
    }
}

std::optional<Text> LanguageFile::tip(int index) const {
    if (!m_ini || index < 1 || index > kTipCount) {
        return std::nullopt;
    }
    const Text key = U"Tip" + toText(index);
    if (!m_ini->ValueExists(U"Tips", key)) {
        return std::nullopt;
    }
    return withLineBreaks(m_ini->ReadString(U"Tips", key, {}));
}

LanguageSection LanguageFile::section(TextView windowName) const {
    if (!m_ini) {
        return {};
    }
    std::vector<std::pair<Text, Text>> entries;
    for (const Text& key : m_ini->ReadSection(windowName)) {
        bool seen = false;
        for (const auto& entry : entries) {
            if (equalsAsciiNoCase(entry.first, key)) {
                seen = true;
                break;
            }
        }
        if (!seen) {
            entries.emplace_back(key, m_ini->ReadString(windowName, key, {}));
        }
    }
    return LanguageSection(std::move(entries));
}

} // namespace vantor
