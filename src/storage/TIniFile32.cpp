#include "storage/TIniFile32.h"

#include "storage/TextLines.h"

#include <algorithm>
#include <cstring>

namespace vantor {

namespace {

// Blanks and control characters; also U+FEFF, the byte-order mark, which editors leave at the
// start of a file and which would otherwise hide a header on the first line.
bool isBlank(char32_t c) {
    return c <= U' ' || c == U'\uFEFF';
}

TextView trimView(TextView text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isBlank(text[b])) {
        ++b;
    }
    while (e > b && isBlank(text[e - 1])) {
        --e;
    }
    return text.substr(b, e - b);
}

// The line without surrounding blanks; a header's trailing comment cut off. A view into `line`:
// every lookup computes it for every line, so it must not allocate.
TextView cleanForm(TextView line) {
    TextView clean = trimView(line);
    if (!clean.empty() && clean.front() == U'[') {
        const std::size_t close = clean.find(U']');
        if (close != TextView::npos) {
            const std::size_t semicolon = clean.find(U';', close + 1);
            if (semicolon != TextView::npos) {
                clean = trimView(clean.substr(0, semicolon));
            }
        }
    }
    return clean;
}

bool isHeaderForm(TextView clean) {
    return clean.size() >= 2 && clean.front() == U'[' && clean.back() == U']';
}

bool isHeaderLine(TextView line) {
    return isHeaderForm(cleanForm(line));
}

struct KeyLine {
    bool isKey = false;
    TextView key;
    TextView value;
};

// `clean` is a line's clean form; the result views into it.
KeyLine parseKeyLine(TextView clean) {
    if (clean.empty() || clean.front() == U';' || isHeaderForm(clean)) {
        return {};
    }
    const std::size_t eq = clean.find(U'=');
    if (eq == TextView::npos) {
        return {};
    }
    KeyLine out;
    out.isKey = true;
    out.key = trimView(clean.substr(0, eq));
    out.value = trimView(clean.substr(eq + 1));
    if (out.value.size() >= 2 && out.value.front() == U'"' && out.value.back() == U'"') {
        out.value = out.value.substr(1, out.value.size() - 2);
    }
    return out;
}

// True when the section header `clean` names `section` (ASCII case ignored).
bool namesSection(TextView clean, TextView section) {
    return isHeaderForm(clean) && equalsAsciiNoCase(clean.substr(1, clean.size() - 2), section);
}

// FNV-1a over the name with ASCII letters lowered (as names compare); never 0, which marks a
// line without a name.
std::uint32_t nameHash(TextView name) {
    std::uint32_t hash = 2166136261U;
    for (char32_t c : name) {
        if (c >= U'A' && c <= U'Z') {
            c += U'a' - U'A';
        }
        hash = (hash ^ static_cast<std::uint32_t>(c)) * 16777619U;
    }
    return hash == 0 ? 1 : hash;
}

std::uint32_t lineName(TextView line) {
    const TextView clean = cleanForm(line);
    if (isHeaderForm(clean)) {
        return nameHash(clean.substr(1, clean.size() - 2));
    }
    const KeyLine kl = parseKeyLine(clean);
    return kl.isKey ? nameHash(kl.key) : 0;
}

Text singleLine(TextView text) {
    Text out(text);
    for (char32_t& c : out) {
        if (c == U'\r' || c == U'\n') {
            c = U' ';
        }
    }
    return out;
}

Text quoteValue(TextView value) {
    if (value.size() >= 2) {
        const auto needs = [](char32_t c) { return isBlank(c) || c == U'"'; };
        if (needs(value.front()) || needs(value.back())) {
            // Appended, not "\"" + value: GCC 12 at -O3 takes the insert at the front of a
            // moved string for an overlapping copy (-Wrestrict, a false positive).
            return Text(U"\"").append(value).append(U"\"");
        }
    }
    return Text(value);
}

Text headerFor(TextView section) {
    return U"[" + Text(section) + U"]";
}

std::string describe(IniFileError::Operation operation, const Text& path, int error) {
    std::string out =
        operation == IniFileError::Operation::Read ? "Cannot read file " : "Cannot write file ";
    out += toUtf8Lossless(path);
    if (error != 0) {
        out += ": ";
        out += std::strerror(error);
    }
    return out;
}

} // namespace

IniFileError::IniFileError(Operation operation, const Text& path, int error)
    : std::runtime_error(describe(operation, path, error)), m_operation(operation), m_path(path),
      m_error(error) {}

Text IniFileError::text() const {
    return fromUtf8Lossless(what());
}

TIniFile32::TIniFile32(Text fileName, FileSystem& fs) : m_fileName(std::move(fileName)), m_fs(fs) {
    if (!m_fs.exists(m_fileName)) {
        return;
    }
    FsResult read;
    auto lines = readTextLines(m_fs, m_fileName, &read);
    if (!lines) {
        throw IniFileError(IniFileError::Operation::Read, m_fileName, read.error);
    }
    m_lines = std::move(*lines);
    indexLines();
}

TIniFile32::~TIniFile32() {
    if (!m_writeBack || m_written) {
        return;
    }
    try {
        UpdateFile();
    } catch (...) {
        // Nothing can be reported from here; the old file stays as it was.
    }
}

void TIniFile32::changed() {
    m_written = false;
}

void TIniFile32::indexLines() {
    m_headers.clear();
    m_names.resize(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (isHeaderLine(m_lines[i])) {
            m_headers.push_back(i);
        }
        m_names[i] = lineName(m_lines[i]);
    }
}

void TIniFile32::indexLine(std::size_t i) {
    m_names[i] = lineName(m_lines[i]);
}

std::size_t TIniFile32::findSection(TextView section) const {
    const std::uint32_t name = nameHash(section);
    for (auto h = m_headers.rbegin(); h != m_headers.rend(); ++h) {
        if (m_names[*h] == name && namesSection(cleanForm(m_lines[*h]), section)) {
            return *h;
        }
    }
    return kNone;
}

std::size_t TIniFile32::sectionEnd(std::size_t header) const {
    const auto next = std::upper_bound(m_headers.begin(), m_headers.end(), header);
    return next == m_headers.end() ? m_lines.size() : *next;
}

std::size_t TIniFile32::findKey(TextView section, TextView key) const {
    const std::size_t header = findSection(section);
    if (header == kNone) {
        return kNone;
    }
    const std::size_t end = sectionEnd(header);
    const std::uint32_t name = nameHash(key);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (m_names[i] != name) {
            continue;
        }
        const KeyLine kl = parseKeyLine(cleanForm(m_lines[i]));
        if (kl.isKey && equalsAsciiNoCase(kl.key, key)) {
            return i;
        }
    }
    return kNone;
}

Text TIniFile32::ReadString(TextView section, TextView key, TextView defaultValue) const {
    const std::size_t i = findKey(section, key);
    if (i == kNone) {
        return Text(defaultValue);
    }
    return Text(parseKeyLine(cleanForm(m_lines[i])).value);
}

std::int32_t TIniFile32::ReadInteger(TextView section, TextView key,
                                     std::int32_t defaultValue) const {
    return parseInt32Or(ReadString(section, key, {}), defaultValue);
}

void TIniFile32::WriteString(TextView section, TextView key, TextView value) {
    if (section.empty() || key.empty()) {
        return;
    }
    const Text sectionName = singleLine(section);
    const Text line = singleLine(key) + U"=" + quoteValue(singleLine(value));
    const std::size_t header = findSection(sectionName);
    if (header == kNone) {
        m_lines.push_back(headerFor(sectionName));
        m_lines.push_back(line);
        m_names.resize(m_lines.size());
        indexLine(m_lines.size() - 2);
        indexLine(m_lines.size() - 1);
        if (isHeaderLine(m_lines[m_lines.size() - 2])) {
            m_headers.push_back(m_lines.size() - 2);
        }
    } else if (const std::size_t existing = findKey(sectionName, singleLine(key));
               existing != kNone) {
        m_lines[existing] = line;
        indexLine(existing);
    } else {
        const std::size_t at = sectionEnd(header);
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        m_names.insert(m_names.begin() + static_cast<std::ptrdiff_t>(at), 0);
        indexLine(at);
        for (auto h = std::lower_bound(m_headers.begin(), m_headers.end(), at);
             h != m_headers.end(); ++h) {
            ++*h;
        }
    }
    if (isHeaderLine(line)) {
        indexLines(); // a key line that looks like a header ("[a=b]") is one
    }
    changed();
    if (AutoSave) {
        UpdateFile();
    }
}

void TIniFile32::WriteInteger(TextView section, TextView key, std::int64_t value) {
    WriteString(section, key, toText(value));
}

void TIniFile32::EraseSection(TextView section) {
    const std::size_t header = findSection(section);
    if (header != kNone) {
        const std::size_t end = sectionEnd(header);
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(end));
        indexLines();
        changed();
    }
    if (AutoSave) {
        UpdateFile();
    }
}

std::vector<Text> TIniFile32::ReadSection(TextView section) const {
    std::vector<Text> keys;
    const std::size_t header = findSection(section);
    if (header == kNone) {
        return keys;
    }
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const KeyLine kl = parseKeyLine(cleanForm(m_lines[i]));
        if (kl.isKey && !kl.key.empty() && kl.key.front() != U';') {
            keys.emplace_back(kl.key);
        }
    }
    return keys;
}

std::vector<Text> TIniFile32::ReadSections() const {
    std::vector<Text> names;
    for (const Text& line : m_lines) {
        const TextView clean = cleanForm(line);
        if (isHeaderForm(clean)) {
            names.emplace_back(trimView(clean.substr(1, clean.size() - 2)));
        }
    }
    return names;
}

bool TIniFile32::SectionExists(TextView section) const {
    return findSection(section) != kNone;
}

bool TIniFile32::ValueExists(TextView section, TextView key) const {
    return findKey(section, key) != kNone;
}

void TIniFile32::normalise() {
    std::vector<Text> out;
    out.reserve(m_lines.size() + m_lines.size() / 4);
    for (Text& line : m_lines) {
        if (out.empty()) {
            // U+FEFF at the start of the file would be read back as a byte-order mark and vanish,
            // which could leave an empty first line: drop it now, so a second write changes
            // nothing.
            const std::size_t marks = line.find_first_not_of(U'\uFEFF');
            line.erase(0, marks == Text::npos ? line.size() : marks);
        }
        if (line.empty()) {
            continue;
        }
        if (!out.empty() && isHeaderLine(line)) {
            out.emplace_back();
        }
        out.push_back(std::move(line));
    }
    m_lines = std::move(out);
    indexLines();
}

void TIniFile32::UpdateFile() {
    if (!m_writeBack) {
        return;
    }
    normalise();
    const FsResult result = writeTextLines(m_fs, m_fileName, m_lines);
    if (!result) {
        m_written = false;
        throw IniFileError(IniFileError::Operation::Write, m_fileName, result.error);
    }
    m_written = true;
}

} // namespace vantor
