#include "batch/RunJournal.h"

#include "batch/RecordFields.h"
#include "batch/TemporaryName.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unordered_map>

namespace vantor {

namespace {

constexpr std::size_t kBufferLimit = 1 << 16;

// By RunJournal::Record.
constexpr std::array<std::string_view, 15> kRecordNames = {
    "VANTOR-JOURNAL", "FOLDER", "FILE",   "TEMP", "MOVE", "COPY", "DONE", "BACK",
    "COPIED",         "DIR",    "DIRECT", "PLAN", "END",  "UNDO", "ITEM"};
// By RunJournal::Mode.
constexpr std::array<std::string_view, 5> kModeNames = {"move", "copy", "folders", "rollback",
                                                        "undo"};

std::uint64_t toInode(std::string_view text) {
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

template <typename Enum, std::size_t N>
std::optional<Enum> byName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

} // namespace

Text RunJournal::pathFor(const Text& logPath) {
    Text path = logPath;
    const auto slash = path.find_last_of(U'/');
    const auto dot = path.find_last_of(U'.');
    if (dot != Text::npos && (slash == Text::npos || dot > slash)) {
        path.resize(dot);
    }
    return path + U".journal";
}

RunJournal::RunJournal(FileSystem& fs, Text path) : m_fs(fs), m_path(std::move(path)) {}

RunJournal::~RunJournal() = default;

// Writing

void RunJournal::startRecord(Record kind) {
    m_buffer += kRecordNames[static_cast<std::size_t>(kind)];
}

void RunJournal::field(std::uint64_t number) {
    char digits[24]; // a tab and up to 20 digits, written from the end
    char* const end = digits + sizeof digits;
    char* at = writeDecimalBefore(end, number);
    *--at = '\t';
    m_buffer.append(at, end);
}

void RunJournal::field(std::string_view ascii) {
    m_buffer.push_back('\t');
    m_buffer += ascii;
}

void RunJournal::field(NameView text) {
    appendField(m_buffer, text);
}

void RunJournal::field(std::initializer_list<NameView> pieces) {
    m_buffer.push_back('\t');
    for (const NameView piece : pieces) {
        appendEscaped(m_buffer, piece);
    }
}

void RunJournal::endRecord() {
    m_buffer.push_back('\n');
    if (m_buffer.size() >= kBufferLimit && m_file) {
        if (const FsResult r = m_file->append(m_buffer); !r && m_error == 0) {
            m_error = r.error;
        }
        m_buffer.clear();
    }
}

FsResult RunJournal::writeBuffer() {
    if (m_buffer.empty()) {
        return FsResult::ok();
    }
    const FsResult r = m_file->append(m_buffer);
    m_buffer.clear();
    if (!r) {
        m_error = m_error != 0 ? m_error : r.error;
    }
    return r;
}

FsResult RunJournal::syncNow() {
    if (!m_file) {
        return FsResult{m_error != 0 ? m_error : EBADF};
    }
    if (const FsResult r = writeBuffer(); !r) {
        return r;
    }
    const FsResult r = m_file->sync();
    if (!r && m_error == 0) {
        m_error = r.error;
    }
    m_copiedToSync = m_copiedToSync && !r;
    return r;
}

FsResult RunJournal::begin(Mode mode, const Text& logPath) {
    if (m_fs.exists(m_path)) {
        return FsResult{EEXIST};
    }
    FsResult opened;
    m_file = m_fs.openAppend(m_path, &opened);
    if (!m_file) {
        m_error = opened.error;
        return opened;
    }
    add(Record::Header, std::string_view("1"), kModeNames[static_cast<std::size_t>(mode)],
        TextView(logPath));
    return syncNow();
}

FsResult RunJournal::undoPlan(int number, const std::vector<UndoItem>& items) {
    for (const UndoItem& item : items) {
        add(Record::Item, item.kind, item.inode, TextView(item.from), TextView(item.to));
    }
    // Last: a journal cut short before it holds no plan to finish (nothing has moved).
    add(Record::Undo, static_cast<std::uint64_t>(number));
    return syncNow();
}

void RunJournal::finished() {
    add(Record::End);
}

FsResult RunJournal::folder(const Text& folder, const Text& target,
                            const std::vector<FileRecord>& files) {
    add(Record::Folder, TextView(folder), TextView(target));
    for (const FileRecord& f : files) {
        file(f);
    }
    return syncNow();
}

void RunJournal::beginDirectFolder(const Text& folder, const Text& target) {
    add(Record::Folder, TextView(folder), TextView(target));
    add(Record::Direct);
}

void RunJournal::file(const FileRecord& f) {
    // The usual temporary name, and a name handed to the script that is the name on disk, are
    // left out.
    add(Record::File, f.inode, TextView(f.onDisk),
        !IsUsualTemporaryName(f.temp, f.onDisk) ? TextView(f.temp) : TextView(),
        f.listed != f.onDisk ? TextView(f.listed) : TextView());
}

void RunJournal::file(std::uint64_t inode, NameView onDisk, bool dotAdded) {
    startRecord(Record::File);
    field(inode);
    field(onDisk);
    field(std::string_view());
    if (dotAdded) {
        field({onDisk, U"."});
    } else {
        field(std::string_view());
    }
    endRecord();
}

void RunJournal::planned(std::uint64_t inode, const Text& newPath, const Text& loggedPath) {
    add(Record::Plan, inode, TextView(newPath), TextView(loggedPath));
}

void RunJournal::planned(std::uint64_t inode, std::initializer_list<NameView> newPath,
                         std::initializer_list<NameView> loggedPath) {
    startRecord(Record::Plan);
    field(inode);
    field(newPath);
    field(loggedPath);
    endRecord();
}

void RunJournal::planned(std::uint64_t inode, std::string_view newFolder, NameView newName,
                         std::string_view loggedFolder, NameView loggedName) {
    startRecord(Record::Plan);
    field(inode);
    m_buffer.push_back('\t');
    m_buffer += newFolder;
    appendEscaped(m_buffer, newName);
    m_buffer.push_back('\t');
    m_buffer += loggedFolder;
    appendEscaped(m_buffer, loggedName);
    endRecord();
}

FsResult RunJournal::endFolder() {
    return syncNow();
}

FsResult RunJournal::tempName(std::uint64_t inode, const Text& temp) {
    add(Record::Temp, inode, TextView(temp));
    return syncNow();
}

FsResult RunJournal::moveIntent(std::uint64_t inode, const Text& destination) {
    add(Record::Move, inode, TextView(destination));
    return syncNow();
}

FsResult RunJournal::copyIntent(std::uint64_t inode, const Text& destination) {
    add(Record::Copy, inode, TextView(destination));
    return syncNow();
}

FsResult RunJournal::folderIntent(const Text& from, const Text& to, const Text& logged) {
    add(Record::Dir, TextView(from), TextView(to), TextView(logged));
    return syncNow();
}

void RunJournal::done(std::uint64_t inode, NameView newName, NameView loggedName) {
    add(Record::Done, inode, newName, loggedName != newName ? loggedName : NameView());
}

void RunJournal::back(std::uint64_t inode, NameView name) {
    add(Record::Back, inode, name);
}

void RunJournal::copied(std::uint64_t inode, const Text& destination) {
    add(Record::Copied, inode, TextView(destination));
    m_copiedToSync = true;
}

FsResult RunJournal::flush() {
    return syncNow();
}

FsResult RunJournal::settle() {
    if (m_copiedToSync || !m_file) {
        return syncNow();
    }
    return writeBuffer();
}

void RunJournal::remove() {
    m_buffer.clear();
    if (m_file) {
        m_fs.removeFile(m_path);
        m_file.reset();
    }
}

Text JournalRefusedMessage(const MessageTable& messages, const Text& journalPath, int error) {
    if (error == EEXIST || error == EWOULDBLOCK) {
        return messages.format(Message::RunRefusedJournal, {journalPath});
    }
    return JournalWriteFailedMessage(messages, journalPath, error);
}

Text JournalWriteFailedMessage(const MessageTable& messages, const Text& journalPath, int error) {
    return messages.format(Message::JournalWriteFailed,
                           {journalPath, fromUtf8Lossless(std::strerror(error))});
}

// Reading

namespace {

using Fields = std::vector<std::string_view>;
using Record = RunJournal::Record;

// Builds the contents line by line.
class JournalReader {
public:
    // False when the first line is not a journal header.
    bool line(std::string_view line);

    JournalContents contents;

private:
    void header(const Fields& f);
    // The records that belong to no folder: END, UNDO, ITEM (and MOVE, noted here too).
    bool runRecord(Record kind, const Fields& f);
    void file(const Fields& f);
    // A record about a file of the last folder listed before.
    void change(Record kind, const Fields& f);

    bool m_headerSeen = false;
    std::unordered_map<std::uint64_t, std::size_t> m_byInode; // the files of the last folder
};

bool JournalReader::line(std::string_view line) {
    const Fields f = splitFields(line);
    const std::optional<Record> kind = byName<Record>(kRecordNames, f[0]);
    if (!m_headerSeen) {
        if (kind != Record::Header || f.size() < 4) {
            return false;
        }
        header(f);
    } else if (kind == Record::Folder && f.size() >= 3) {
        contents.folders.push_back({unescapeField(f[1]), unescapeField(f[2]), false, {}});
        m_byInode.clear();
    } else if (kind == Record::Direct && !contents.folders.empty()) {
        contents.folders.back().direct = true;
    } else if (kind && runRecord(*kind, f)) {
        // (read)
    } else if (kind == Record::Dir && f.size() >= 4) {
        contents.folderRenames.push_back(
            {unescapeField(f[1]), unescapeField(f[2]), unescapeField(f[3])});
    } else if (kind && !contents.folders.empty() && f.size() >= 3) {
        if (*kind != Record::File) {
            change(*kind, f);
        } else if (f.size() >= 5) {
            file(f);
        }
    }
    return true;
}

void JournalReader::header(const Fields& f) {
    m_headerSeen = true;
    contents.mode = byName<RunJournal::Mode>(kModeNames, f[2]).value_or(RunJournal::Mode::Move);
    contents.logPath = unescapeField(f[3]);
}

bool JournalReader::runRecord(Record kind, const Fields& f) {
    switch (kind) {
    case Record::End:
        contents.finished = true;
        return true;
    case Record::Undo:
        if (const auto number = f.size() >= 2 ? parseNumberField(f[1]) : std::nullopt;
            number && *number <= INT32_MAX) {
            contents.undoes = static_cast<int>(*number);
        }
        return true;
    case Record::Item:
        if (f.size() >= 5 && f[1].size() == 1 &&
            std::string_view("RDCT").find(f[1][0]) != f[1].npos) {
            contents.undoItems.push_back(
                {f[1][0], toInode(f[2]), unescapeField(f[3]), unescapeField(f[4])});
        }
        return true;
    case Record::Move:
        if (f.size() >= 3) {
            contents.moveIntents.emplace_back(toInode(f[1]), unescapeField(f[2]));
        }
        return false; // a file's record too
    default:
        return false;
    }
}

void JournalReader::file(const Fields& f) {
    JournalFolder& block = contents.folders.back();
    JournalFile file;
    file.inode = toInode(f[1]);
    file.onDisk = unescapeField(f[2]);
    file.temp = f[3].empty() ? TemporaryName(file.onDisk, 0) : unescapeField(f[3]);
    file.listed = f[4].empty() ? file.onDisk : unescapeField(f[4]);
    m_byInode[file.inode] = block.files.size();
    block.files.push_back(std::move(file));
}

void JournalReader::change(Record kind, const Fields& f) {
    const auto it = m_byInode.find(toInode(f[1]));
    if (it == m_byInode.end()) {
        return;
    }
    JournalFolder& block = contents.folders.back();
    JournalFile& file = block.files[it->second];
    const Text value = unescapeField(f[2]);
    switch (kind) {
    case Record::Temp:
        file.temp = value;
        break;
    case Record::Move:
        file.moveIntent = value;
        break;
    case Record::Copy:
        file.copyIntent = value;
        break;
    case Record::Copied:
        file.copied = true;
        break;
    case Record::Back:
        file.back = value;
        break;
    case Record::Plan:
        if (f.size() >= 4) {
            file.planned = std::make_pair(value, unescapeField(f[3]));
        }
        break;
    case Record::Done:
        if (f.size() >= 4) {
            file.done = std::make_pair(block.target + value,
                                       block.target + (f[3].empty() ? value : unescapeField(f[3])));
        }
        break;
    default:
        break;
    }
}

} // namespace

std::optional<JournalContents> RunJournal::read(std::string_view bytes) {
    JournalReader reader;
    const std::vector<std::string_view> lines = completeLines(bytes);
    // Without a complete line: a journal whose header a crash cut off, or something else.
    const std::string_view header = kRecordNames[0];
    if (lines.empty() && bytes.substr(0, header.size()) != header.substr(0, bytes.size())) {
        return std::nullopt;
    }
    for (const std::string_view line : lines) {
        if (!reader.line(line)) {
            return std::nullopt;
        }
    }
    return std::move(reader.contents);
}

} // namespace vantor
