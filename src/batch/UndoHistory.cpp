#include "batch/UndoHistory.h"

#include "batch/RecordFields.h"
#include "platform/Paths.h"
#include "storage/TIniFile32.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <ctime>
#include <exception>
#include <set>

namespace vantor {

namespace {

constexpr std::string_view kMagic = "VANTOR-HISTORY";
constexpr std::string_view kVersion = "1";
constexpr std::size_t kPiece = 1 << 16;
// The beginning of a record read for the listing (a longer header is read whole).
constexpr std::size_t kHeadBytes = 1 << 16;
// The END line: its kind, a status, a count and a hash, each escaped: never longer than this.
constexpr std::size_t kTailBytes = 128;

constexpr std::array<std::string_view, 3> kModeNames = {"move", "copy", "folders"};
constexpr std::array<char, 3> kKindLetters = {'R', 'D', 'C'};

std::string numberName(int number, std::string_view extension) {
    std::string digits = std::to_string(number);
    if (digits.size() < 6) {
        digits.insert(0, 6 - digits.size(), '0');
    }
    return digits + std::string(extension);
}

// The number of a file of the history folder ("000042.run" -> 42), and its extension (a copy:
// the name handed in is often a temporary).
std::optional<std::pair<int, std::string>> numberOf(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos) {
        return std::nullopt;
    }
    const auto number = parseNumberField(name.substr(0, dot));
    if (!number || *number == 0 || *number > INT32_MAX) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(*number), std::string(name.substr(dot)));
}

std::string headerBytes(const HistoryHeader& h) {
    std::string out(kMagic);
    out += '\t';
    out += kVersion;
    out += "\nRUN\t" + std::to_string(h.number) + '\t' +
           std::to_string(std::max<std::int64_t>(h.started, 0)) + '\t' +
           std::string(kModeNames[static_cast<std::size_t>(h.mode)]) + "\nSCRIPT";
    appendField(out, h.scriptName);
    out += '\n';
    for (const Text& line : h.scriptLines) {
        out += "LINE";
        appendField(out, line);
        out += '\n';
    }
    for (const Text& folder : h.folders) {
        out += "FOLDER";
        appendField(out, folder);
        out += '\n';
    }
    if (!h.target.empty()) {
        out += "TARGET";
        appendField(out, h.target);
        out += '\n';
    }
    return out;
}

// Reads a record line by line.
class RecordReader {
public:
    // False ends the reading with `defect` set.
    bool line(std::string_view line);

    HistoryRecord record;
    HistoryDefect defect = HistoryDefect::Corrupt;
    bool ended = false;
    std::size_t endedItems = 0;
    bool headOnly = false; // stop at the first ITEM (the listing)
    bool atItems = false;

private:
    bool run(const std::vector<std::string_view>& f);
    bool item(const std::vector<std::string_view>& f);
    int m_lines = 0;
};

bool RecordReader::line(std::string_view text) {
    const std::vector<std::string_view> f = splitFields(text);
    if (m_lines++ == 0) {
        if (f[0] != kMagic || f.size() != 2) {
            defect = HistoryDefect::NotARecord;
            return false;
        }
        if (f[1] != kVersion) {
            defect = HistoryDefect::Newer;
            return false;
        }
        return true;
    }
    if (ended) {
        return false; // nothing may follow the END line
    }
    if (m_lines == 2) {
        return f[0] == "RUN" && run(f);
    }
    if (f[0] == "SCRIPT" && f.size() == 2) {
        record.header.scriptName = unescapeField(f[1]);
    } else if (f[0] == "LINE" && f.size() == 2) {
        record.header.scriptLines.push_back(unescapeField(f[1]));
    } else if (f[0] == "FOLDER" && f.size() == 2) {
        record.header.folders.push_back(unescapeField(f[1]));
    } else if (f[0] == "TARGET" && f.size() == 2) {
        record.header.target = unescapeField(f[1]);
    } else if (f[0] == "ITEM") {
        atItems = true;
        return headOnly || item(f);
    } else if (f[0] == "END") {
        const auto count = f.size() == 4 ? parseNumberField(f[2]) : std::nullopt;
        if (!count || (f[1] != "completed" && f[1] != "stopped")) {
            return false;
        }
        record.stopped = f[1] == "stopped";
        ended = true;
        endedItems = static_cast<std::size_t>(*count);
    }
    return true;
}

bool RecordReader::run(const std::vector<std::string_view>& f) {
    if (f.size() != 4) {
        return false;
    }
    const auto number = parseNumberField(f[1]);
    const auto started = parseNumberField(f[2]);
    const auto* mode = std::find(kModeNames.begin(), kModeNames.end(), f[3]);
    if (!number || *number == 0 || *number > INT32_MAX || !started || *started > INT64_MAX ||
        mode == kModeNames.end()) {
        return false;
    }
    record.header.number = static_cast<int>(*number);
    record.header.started = static_cast<std::int64_t>(*started);
    record.header.mode = static_cast<HistoryMode>(mode - kModeNames.begin());
    return true;
}

bool RecordReader::item(const std::vector<std::string_view>& f) {
    if (f.size() != 5 || f[1].size() != 1) {
        return false;
    }
    const auto* kind = std::find(kKindLetters.begin(), kKindLetters.end(), f[1][0]);
    const auto inode = parseNumberField(f[2]);
    if (kind == kKindLetters.end() || !inode) {
        return false;
    }
    HistoryItem item{static_cast<HistoryItem::Kind>(kind - kKindLetters.begin()), *inode,
                     unescapeField(f[3]), unescapeField(f[4])};
    if (item.oldPath.empty() || item.newPath.empty()) {
        return false;
    }
    record.items.push_back(std::move(item));
    return true;
}

// The END line of a record's last bytes, checked against the hash of what comes before it.
struct Tail {
    std::string_view line;  // the END line, without its line feed
    std::size_t offset = 0; // where it begins in the record
};
std::optional<Tail> endLine(std::string_view bytes) {
    if (bytes.empty() || bytes.back() != '\n') {
        return std::nullopt;
    }
    const std::size_t start = bytes.find_last_of('\n', bytes.size() - 2);
    const std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
    const std::string_view line = bytes.substr(begin, bytes.size() - 1 - begin);
    if (!line.starts_with("END\t")) {
        return std::nullopt;
    }
    return Tail{line, begin};
}

// Whether the END line's hash is that of the bytes before it.
bool hashMatches(std::string_view before, std::string_view end) {
    const std::vector<std::string_view> f = splitFields(end);
    const auto hash = f.size() == 4 ? parseHexHash(f[3]) : std::nullopt;
    return hash && *hash == fnv1a(before);
}

} // namespace

ParsedHistory ParseHistoryRecord(std::string_view bytes) {
    ParsedHistory out;
    if (!bytes.starts_with(kMagic) || bytes.substr(kMagic.size(), 1) != "\t") {
        out.defect = kMagic.starts_with(bytes.substr(0, kMagic.size())) && bytes.size() < 16
                         ? HistoryDefect::Truncated
                         : HistoryDefect::NotARecord;
        return out;
    }
    const auto tail = endLine(bytes);
    RecordReader reader;
    for (const std::string_view line : completeLines(bytes)) {
        if (!reader.line(line)) {
            out.defect = reader.defect;
            return out;
        }
    }
    if (!tail || !reader.ended) {
        out.defect = HistoryDefect::Truncated;
        return out;
    }
    if (!hashMatches(bytes.substr(0, tail->offset), tail->line) ||
        reader.endedItems != reader.record.items.size() || reader.record.header.number == 0) {
        out.defect = HistoryDefect::Corrupt;
        return out;
    }
    out.record = std::move(reader.record);
    return out;
}

Text HistoryDefectMessage(const MessageTable& messages, const Text& path, HistoryDefect defect) {
    switch (defect) {
    case HistoryDefect::Truncated:
        return messages.format(Message::HistoryRecordTruncated, {path});
    case HistoryDefect::Corrupt:
        return messages.format(Message::HistoryRecordCorrupt, {path});
    case HistoryDefect::Newer:
        return messages.format(Message::HistoryRecordNewer, {path});
    case HistoryDefect::NotARecord:
        break;
    }
    return messages.format(Message::HistoryNotARecord, {path});
}

// Writing

HistoryWriter::HistoryWriter(FileSystem& fs, Text path, const HistoryHeader& header)
    : m_fs(fs), m_path(std::move(path)), m_buffer(headerBytes(header)), m_hash(kFnvStart) {}

HistoryWriter::~HistoryWriter() = default;

void HistoryWriter::add(const HistoryItem& item) {
    startItem(item.kind, item.inode);
    appendField(m_buffer, item.oldPath);
    appendField(m_buffer, item.newPath);
    endItem();
}

void HistoryWriter::addEscaped(HistoryItem::Kind kind, std::uint64_t inode, EscapedPath oldPath,
                               EscapedPath newPath) {
    startItem(kind, inode);
    m_buffer.push_back('\t');
    m_buffer += oldPath.folder;
    m_buffer += oldPath.name;
    m_buffer.push_back('\t');
    m_buffer += newPath.folder;
    m_buffer += newPath.name;
    endItem();
}

void HistoryWriter::startItem(HistoryItem::Kind kind, std::uint64_t inode) {
    // "ITEM", the kind and the inode, written from the end of the buffer.
    char start[32];
    char* const end = start + sizeof start;
    char* at = writeDecimalBefore(end, inode);
    *--at = '\t';
    *--at = kKindLetters[static_cast<std::size_t>(kind)];
    constexpr std::string_view kItem = "ITEM\t";
    at -= kItem.size();
    std::copy(kItem.begin(), kItem.end(), at);
    m_buffer.append(at, end);
}

void HistoryWriter::endItem() {
    m_buffer += '\n';
    ++m_items;
    if (m_buffer.size() >= kPiece) {
        flushPiece();
    }
}

void HistoryWriter::flushPiece() {
    m_hash = fnv1a(m_buffer, m_hash);
    if (!m_file && m_error) {
        if (const Text folder = parentFolder(m_path); !folder.empty()) {
            m_fs.createFolders(folder);
        }
        m_file = m_fs.writeAtomically(m_path);
    }
    if (m_error && m_file) {
        m_error = m_file->append(m_buffer);
    }
    m_buffer.clear();
}

FsResult HistoryWriter::commit(bool stopped) {
    flushPiece();
    m_buffer = "END\t" + std::string(stopped ? "stopped" : "completed") + '\t' +
               std::to_string(m_items) + '\t' + hexHash(m_hash) + '\n';
    if (m_error) {
        m_error = m_file->append(m_buffer);
    }
    if (m_error) {
        m_error = m_file->commit();
    }
    m_file.reset();
    return m_error;
}

// The folder

UndoHistory::UndoHistory(FileSystem& fs, const Text& logPath)
    : m_fs(fs), m_folder(parentFolder(logPath) + U"history/") {}

Text UndoHistory::recordPath(int number) const {
    return m_folder + fromAscii(numberName(number, ".run"));
}

Text UndoHistory::tagsPath(int number) const {
    return m_folder + fromAscii(numberName(number, ".tags"));
}

Text UndoHistory::undonePath(int number) const {
    return m_folder + fromAscii(numberName(number, ".undone"));
}

// The numbers of every file of the folder, in ascending order, each once.
std::vector<int> UndoHistory::numbers(std::vector<Text>* names) {
    std::set<int> found;
    for (const DirEntry& entry : m_fs.list(m_folder, false)) {
        if (const auto n = numberOf(toUtf8Lossless(entry.name))) {
            found.insert(n->first);
            if (names != nullptr) {
                names->push_back(entry.name);
            }
        }
    }
    return {found.begin(), found.end()};
}

int UndoHistory::nextNumber() {
    const std::vector<int> used = numbers();
    return used.empty() || used.back() == INT32_MAX ? 1 : used.back() + 1;
}

// The beginning and the END line of a long record; the whole record when it is short (checked
// then) or its header is longer than the beginning read.
std::optional<HistoryEntry> UndoHistory::summary(int number, HistoryDefect& defect) {
    const Text path = recordPath(number);
    const auto size = m_fs.fileSize(path);
    if (size && *size > kHeadBytes) {
        const auto head = m_fs.readRange(path, 0, kHeadBytes);
        const auto end = m_fs.readRange(path, *size - kTailBytes, kTailBytes);
        RecordReader reader;
        reader.headOnly = true;
        bool good = head && end;
        const std::vector<std::string_view> lines =
            good ? completeLines(*head) : std::vector<std::string_view>{};
        for (std::size_t i = 0; good && i < lines.size() && !reader.atItems; ++i) {
            good = reader.line(lines[i]);
        }
        const auto tail = good && reader.atItems ? endLine(*end) : std::nullopt;
        if (good && tail && reader.line(tail->line) && reader.record.header.number == number) {
            return HistoryEntry{std::move(reader.record.header), reader.endedItems,
                                reader.record.stopped};
        }
        if (!good || (reader.atItems && !tail)) {
            defect = good ? HistoryDefect::Truncated : reader.defect;
            return std::nullopt;
        }
    }
    bool missing = false;
    auto record = read(number, defect, missing);
    if (!record) {
        return std::nullopt;
    }
    return HistoryEntry{std::move(record->header), record->items.size(), record->stopped};
}

UndoHistory::Listing UndoHistory::list() {
    Listing listing;
    std::vector<Text> names;
    numbers(&names);
    const std::set<Text> present(names.begin(), names.end());
    std::vector<int> records;
    for (const Text& name : names) {
        const auto n = numberOf(toUtf8Lossless(name));
        if (n && n->second == ".run") {
            records.push_back(n->first);
        }
    }
    std::sort(records.rbegin(), records.rend());
    for (const int number : records) {
        HistoryDefect defect = HistoryDefect::NotARecord;
        auto entry = summary(number, defect);
        if (!entry) {
            listing.skipped.emplace_back(recordPath(number), defect);
            continue;
        }
        entry->undone = present.count(fromAscii(numberName(number, ".undone"))) > 0;
        entry->tags = present.count(fromAscii(numberName(number, ".tags"))) > 0;
        listing.runs.push_back(std::move(*entry));
    }
    return listing;
}

std::optional<HistoryRecord> UndoHistory::read(int number, HistoryDefect& defect, bool& missing) {
    FsResult result;
    const auto bytes = m_fs.readFile(recordPath(number), &result);
    missing = !bytes && result.error == ENOENT;
    if (!bytes) {
        defect = HistoryDefect::NotARecord;
        return std::nullopt;
    }
    ParsedHistory parsed = ParseHistoryRecord(*bytes);
    if (parsed.record && parsed.record->header.number != number) {
        defect = HistoryDefect::Corrupt;
        return std::nullopt;
    }
    defect = parsed.defect;
    return std::move(parsed.record);
}

bool UndoHistory::isUndone(int number) {
    return m_fs.exists(undonePath(number));
}

bool UndoHistory::hasRecord(int number) {
    HistoryDefect defect{};
    bool missing = false;
    return read(number, defect, missing).has_value();
}

FsResult UndoHistory::writePending(const HistoryHeader& header) {
    HistoryHeader pending = header;
    pending.number = 1;
    std::string bytes = headerBytes(pending);
    bytes += "END\tstopped\t0\t" + hexHash(fnv1a(bytes)) + "\n";
    m_fs.createFolders(m_folder);
    return m_fs.writeFileAtomic(pendingPath(), bytes);
}

std::optional<HistoryHeader> UndoHistory::readPending() {
    if (!m_fs.isFile(pendingPath())) {
        return std::nullopt;
    }
    const auto bytes = m_fs.readFile(pendingPath());
    if (!bytes) {
        return std::nullopt;
    }
    ParsedHistory parsed = ParseHistoryRecord(*bytes);
    if (!parsed.record) {
        return std::nullopt;
    }
    parsed.record->header.number = 0;
    return std::move(parsed.record->header);
}

void UndoHistory::removePending() {
    bool removed = false;
    for (const Text& path : {pendingTagsPath(), pendingPath()}) {
        if (m_fs.exists(path)) {
            m_fs.removeFile(path);
            removed = true;
        }
    }
    if (removed) {
        m_fs.removeFolder(m_folder); // when it holds nothing else
    }
}

FsResult UndoHistory::markUndone(int number, std::int64_t when) {
    m_fs.createFolders(m_folder);
    return m_fs.writeFileAtomic(undonePath(number),
                                "VANTOR-UNDONE\t1\t" + std::to_string(when) + "\n");
}

void UndoHistory::prune(int keep) {
    std::vector<Text> names;
    const std::vector<int> used = numbers(&names);
    std::vector<int> records;
    for (const Text& name : names) {
        const auto n = numberOf(toUtf8Lossless(name));
        if (n && n->second == ".run") {
            records.push_back(n->first);
        }
    }
    if (keep < 1 || records.size() <= static_cast<std::size_t>(keep)) {
        return;
    }
    std::sort(records.begin(), records.end());
    const int oldestKept = records[records.size() - static_cast<std::size_t>(keep)];
    for (const Text& name : names) {
        const auto n = numberOf(toUtf8Lossless(name));
        if (n && n->first < oldestKept) {
            m_fs.removeFile(m_folder + name);
        }
    }
}

int HistoryKeepCount(FileSystem& fs, const Text& settingsPath) {
    try {
        TIniFile32 ini(settingsPath, fs);
        ini.setWriteBack(false);
        const std::int32_t keep = ini.ReadInteger(U"History", U"Keep", UndoHistory::kDefaultKeep);
        return keep >= 1 ? keep : UndoHistory::kDefaultKeep;
    } catch (const std::exception&) {
        return UndoHistory::kDefaultKeep;
    }
}

std::int64_t HistoryNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace vantor
