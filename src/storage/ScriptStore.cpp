#include "storage/ScriptStore.h"

#include "storage/TIniFile32.h"
#include "storage/TextLines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace vantor {

namespace {

constexpr TextView kMain = U"Main";
constexpr TextView kScriptVer = U"ScriptVer";
constexpr TextView kName = U"Name";
constexpr TextView kCurrentVersion = U"2.0";
constexpr TextView kOldVersion = U"1.0";

Text lineKey(std::size_t number) {
    return U"line" + toText(static_cast<std::int64_t>(number));
}

// The number N of a section named "Script" + N (ASCII case ignored, N in decimal without
// leading zeros, at least 1); nullopt for every other name.
std::optional<int> scriptNumber(TextView name) {
    constexpr TextView prefix = U"script";
    if (name.size() <= prefix.size() || !equalsAsciiNoCase(name.substr(0, prefix.size()), prefix)) {
        return std::nullopt;
    }
    const TextView digits = name.substr(prefix.size());
    if (digits.front() == U'0' || digits.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (char32_t c : digits) {
        if (c < U'0' || c > U'9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<int>(c - U'0');
    }
    return value;
}

// Four decimal digits of the clock, with leading zeros.
Text fourDigits(std::uint32_t ticks) {
    Text out = toText(static_cast<std::int64_t>(ticks % 10000 + 10000));
    return out.substr(1);
}

} // namespace

ScriptStore::ScriptStore(Text settingsPath, ScriptSession& session, const MessageTable& messages,
                         Prompter& prompter, FileSystem& fs, TickSource ticks)
    : m_settingsPath(std::move(settingsPath)), m_session(session), m_messages(messages),
      m_prompter(prompter), m_fs(fs), m_ticks(std::move(ticks)) {}

Text ScriptStore::sectionName(int number) {
    return U"Script" + toText(number);
}

std::optional<Text> ScriptStore::settingsProblem() const {
    if (!m_fs.exists(m_settingsPath)) {
        return std::nullopt;
    }
    FsResult read;
    const auto bytes = m_fs.readFile(m_settingsPath, &read);
    if (!bytes) {
        const int error = read.error != 0 ? read.error : EIO;
        return m_messages.format(Message::SettingsUnreadable,
                                 {m_settingsPath, fromUtf8Lossless(std::strerror(error))});
    }
    if (const std::size_t zero = bytes->find('\0'); zero != std::string::npos) {
        return m_messages.format(Message::SettingsNotText, {m_settingsPath, zero});
    }
    // Lines that are neither blank nor comments, and not one header among them: whatever it is,
    // it holds no settings.
    TIniFile32 ini(m_settingsPath, m_fs);
    ini.setWriteBack(false);
    const bool anyContent =
        std::any_of(ini.lines().begin(), ini.lines().end(), [](const Text& line) {
            const Text clean = trim(line);
            return !clean.empty() && clean.front() != U';';
        });
    if (anyContent && ini.ReadSections().empty()) {
        return m_messages.format(Message::SettingsWithoutSections, {m_settingsPath});
    }
    return std::nullopt;
}

Text ScriptStore::selectedSection() const {
    return sectionName(m_session.selected + 1);
}

void ScriptStore::loadScriptList() {
    std::vector<int> numbers;
    {
        TIniFile32 ini(m_settingsPath, m_fs);
        ini.setWriteBack(false);
        for (const Text& name : ini.ReadSections()) {
            const auto number = scriptNumber(name);
            if (number && ini.SectionExists(sectionName(*number))) {
                numbers.push_back(*number);
            }
        }
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

        m_session.names.clear();
        for (int number : numbers) {
            m_session.names.push_back(
                ini.ReadString(sectionName(number), kName, m_messages.text(Message::Untitled)));
        }
    }
    m_session.selected = m_session.names.empty() ? -1 : 0;
    loadSelected();
}

void ScriptStore::loadSelected() {
    m_session.modified = false;
    m_session.lines.clear();
    if (!m_session.hasSelection()) {
        return;
    }
    TIniFile32 ini(m_settingsPath, m_fs);
    ini.setWriteBack(false);
    const Text section = selectedSection();
    for (std::size_t k = 1;; ++k) {
        const Text key = lineKey(k);
        if (!ini.ValueExists(section, key)) {
            break;
        }
        m_session.lines.push_back(ini.ReadString(section, key, {}));
    }
}

void ScriptStore::selectScript(int index) {
    m_session.selected = index;
    if (!m_session.hasSelection()) {
        m_session.selected = -1;
    }
    loadSelected();
}

void ScriptStore::offerToSave() {
    if (!m_session.modified) {
        return;
    }
    if (m_prompter.ask(MessageKind::Warning, m_messages.text(Message::ScriptModified),
                       QuestionButtons::YesNo)) {
        saveScript();
    }
}

void ScriptStore::newCommand() {
    if (m_prompter.keyState().shift) {
        importScripts();
    } else {
        newScript();
    }
}

void ScriptStore::saveCommand() {
    if (m_prompter.keyState().shift) {
        exportScript();
    } else {
        saveScript();
    }
}

bool ScriptStore::newScript() {
    const auto answer = m_prompter.input(m_messages.text(Message::NewScriptCaption),
                                         m_messages.text(Message::NewScriptPrompt), {});
    const Text name = trim(answer.value_or(Text()));
    if (name.empty()) {
        return false;
    }
    const int number = static_cast<int>(m_session.names.size()) + 1;
    {
        TIniFile32 ini(m_settingsPath, m_fs);
        ini.WriteString(sectionName(number), kName, name);
    }
    m_session.names.push_back(name);
    m_session.selected = number - 1;
    loadSelected();
    return true;
}

void ScriptStore::writeScript(TIniFile32& ini, const Text& section, const Text& name) const {
    ini.WriteString(section, kName, name);
    for (std::size_t i = 0; i < m_session.lines.size(); ++i) {
        ini.WriteString(section, lineKey(i + 1), m_session.lines[i]);
    }
}

void ScriptStore::saveScript() {
    if (!m_session.hasSelection()) {
        return;
    }
    m_session.modified = false;
    try {
        TIniFile32 ini(m_settingsPath, m_fs);
        ini.AutoSave = false;
        const Text section = selectedSection();
        ini.EraseSection(section);
        writeScript(ini, section, m_session.names[static_cast<std::size_t>(m_session.selected)]);
        ini.UpdateFile();
    } catch (...) {
        // The changes did not reach the file: they are still unsaved.
        m_session.modified = true;
        throw;
    }
}

void ScriptStore::renameScript() {
    if (!m_session.hasSelection()) {
        return;
    }
    auto& item = m_session.names[static_cast<std::size_t>(m_session.selected)];
    const auto answer = m_prompter.input(m_messages.text(Message::RenameScriptCaption),
                                         m_messages.text(Message::RenameScriptPrompt), item);
    if (!answer) {
        return;
    }
    {
        TIniFile32 ini(m_settingsPath, m_fs);
        ini.WriteString(selectedSection(), kName, *answer);
    }
    item = *answer;
}

void ScriptStore::deleteScript() {
    if (!m_session.hasSelection()) {
        return;
    }
    const Text& name = m_session.names[static_cast<std::size_t>(m_session.selected)];
    if (!m_prompter.ask(MessageKind::Warning,
                        m_messages.format(Message::ConfirmDeleteScript, {name}),
                        QuestionButtons::OkCancel)) {
        return;
    }
    const int deleted = m_session.selected + 1;
    {
        TIniFile32 ini(m_settingsPath, m_fs);
        ini.EraseSection(sectionName(deleted));
    }
    renumberAfterDelete(deleted);
    loadScriptList();
    selectScript(std::max(deleted - 2, 0));
}

void ScriptStore::renumberAfterDelete(int deleted) {
    // Plain text on purpose: only header lines written exactly as "[Script" + M + "]" move, a
    // header with anything after its "]" (a comment, blanks) keeps its number.
    auto lines = readTextLines(m_fs, m_settingsPath);
    if (!lines) {
        throw IniFileError(IniFileError::Operation::Read, m_settingsPath, 0);
    }
    constexpr TextView prefix = U"[script";
    for (Text& line : *lines) {
        if (line.size() < prefix.size() ||
            !equalsAsciiNoCase(TextView(line).substr(0, prefix.size()), prefix)) {
            continue;
        }
        const TextView inner =
            line.size() > prefix.size() + 1
                ? TextView(line).substr(prefix.size(), line.size() - prefix.size() - 1)
                : TextView();
        const int number = parseInt32Or(inner, 0);
        if (number > deleted) {
            line = U"[Script" + toText(number - 1) + U"]";
        }
    }
    const FsResult result = writeTextLines(m_fs, m_settingsPath, *lines);
    if (!result) {
        throw IniFileError(IniFileError::Operation::Write, m_settingsPath, result.error);
    }
}

void ScriptStore::exportScript() {
    const auto path = m_prompter.chooseSaveFile(m_messages.text(Message::ScriptFileFilter));
    if (!path) {
        return;
    }
    {
        TIniFile32 out(*path, m_fs);
        out.AutoSave = false;
        out.WriteString(kMain, kScriptVer, kCurrentVersion);
        int number = 1;
        while (out.SectionExists(sectionName(number))) {
            ++number;
        }
        const Text name = m_session.hasSelection()
                              ? m_session.names[static_cast<std::size_t>(m_session.selected)]
                              : Text();
        writeScript(out, sectionName(number), name);
        out.UpdateFile();
    }
    m_prompter.message(MessageKind::Information, m_messages.text(Message::ScriptExported));
}

bool ScriptStore::isSettingsFile(const Text& path) {
    if (path == m_settingsPath) {
        return true;
    }
    const auto a = m_fs.stat(path);
    const auto b = m_fs.stat(m_settingsPath);
    return a && b && a->device == b->device && a->inode == b->inode;
}

int ScriptStore::importScripts() {
    const auto path = m_prompter.chooseOpenFile(m_messages.text(Message::ScriptFileFilter));
    if (!path || isSettingsFile(*path)) {
        return 0;
    }
    TIniFile32 source(*path, m_fs);
    source.setWriteBack(false);
    if (source.ReadString(kMain, kScriptVer, {}) != kCurrentVersion) {
        m_prompter.message(MessageKind::Warning, m_messages.text(Message::NotAScriptFile));
        return 0;
    }
    int imported = 0;
    for (int k = 1; source.SectionExists(sectionName(k)); ++k) {
        const Text from = sectionName(k);
        const Text name = source.ReadString(from, kName, U"NewScript " + fourDigits(m_ticks()));
        const int number = static_cast<int>(m_session.names.size()) + 1;
        const Text to = sectionName(number);
        {
            TIniFile32 ini(m_settingsPath, m_fs);
            ini.AutoSave = false;
            ini.WriteString(to, kName, name);
            const std::vector<Text> keys = source.ReadSection(from);
            const auto has = [&keys](const Text& key) {
                return std::any_of(keys.begin(), keys.end(), [&key](const Text& listed) {
                    return equalsAsciiNoCase(listed, key);
                });
            };
            for (std::size_t l = 1; has(lineKey(l)); ++l) {
                ini.WriteString(to, lineKey(l), source.ReadString(from, lineKey(l), {}));
            }
            ini.UpdateFile();
        }
        m_session.names.push_back(name);
        m_session.selected = number - 1;
        loadSelected();
        ++imported;
    }
    m_prompter.message(MessageKind::Information,
                       m_messages.format(Message::ScriptsImported, {imported}));
    return imported;
}

bool ScriptStore::convertOldScripts() {
    TIniFile32 ini(m_settingsPath, m_fs);
    ini.AutoSave = false;
    if (ini.ReadString(kMain, kScriptVer, kOldVersion) != kOldVersion) {
        ini.setWriteBack(false);
        return false;
    }
    for (int n = 1; ini.SectionExists(sectionName(n)); ++n) {
        const Text section = sectionName(n);
        for (std::size_t k = 1; ini.ValueExists(section, lineKey(k)); ++k) {
            Text value = ini.ReadString(section, lineKey(k), {});
            if (!value.empty() && value.back() == U'|') {
                value.pop_back();
            }
            value = replaceAll(value, U"\\", U"|");
            value = replaceAll(value, U"/n", U"\\n");
            ini.WriteString(section, lineKey(k), value);
        }
    }
    ini.WriteString(kMain, kScriptVer, kCurrentVersion);
    ini.UpdateFile();
    m_prompter.message(MessageKind::Information,
                       m_messages.format(Message::ScriptsConverted, {kCurrentVersion}));
    return true;
}

} // namespace vantor
