#include "batch/RunJournal.h"

#include "batch/TemporaryName.h"

#include <cerrno>

namespace vantor {

namespace {
constexpr std::size_t kBufferLimit = 1 << 16;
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

void RunJournal::appendField(std::string& out, TextView text) {
    for (char32_t c : text) {
        switch (c) {
        case U'\\':
            out += "\\\\";
            break;
        case U'\t':
            out += "\\t";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        default:
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else {
                out += toUtf8Lossless(TextView(&c, 1));
            }
        }
    }
}

std::string RunJournal::field(TextView text) {
    std::string out;
    appendField(out, text);
    return out;
}

Text RunJournal::unfield(std::string_view bytes) {
    const Text text = fromUtf8Lossless(bytes);
    Text out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\\' && i + 1 < text.size()) {
            const char32_t next = text[++i];
            out.push_back(next == U't'   ? U'\t'
                          : next == U'n' ? U'\n'
                          : next == U'r' ? U'\r'
                                         : next);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::vector<std::string> RunJournal::splitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.emplace_back(
            line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
        if (tab == std::string_view::npos) {
            break;
        }
        start = tab + 1;
    }
    return fields;
}

void RunJournal::add(const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            m_buffer.push_back('\t');
        }
        m_buffer += fields[i];
    }
    m_buffer.push_back('\n');
    if (m_buffer.size() >= kBufferLimit && m_file) {
        if (const FsResult r = m_file->append(m_buffer); !r && m_error == 0) {
            m_error = r.error;
        }
        m_buffer.clear();
    }
}

FsResult RunJournal::syncNow() {
    if (!m_file) {
        return FsResult{m_error != 0 ? m_error : EBADF};
    }
    if (!m_buffer.empty()) {
        const FsResult r = m_file->append(m_buffer);
        m_buffer.clear();
        if (!r) {
            m_error = m_error != 0 ? m_error : r.error;
            return r;
        }
    }
    const FsResult r = m_file->sync();
    if (!r && m_error == 0) {
        m_error = r.error;
    }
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
    const char* name = mode == Mode::Move       ? "move"
                       : mode == Mode::Copy     ? "copy"
                       : mode == Mode::Rollback ? "rollback"
                                                : "folders";
    add({"VANTOR-JOURNAL", "1", name, field(logPath)});
    return syncNow();
}

FsResult RunJournal::folder(const Text& folder, const Text& target,
                            const std::vector<FileRecord>& files) {
    add({"FOLDER", field(folder), field(target)});
    for (const FileRecord& f : files) {
        m_buffer += "FILE\t";
        m_buffer += std::to_string(f.inode);
        m_buffer.push_back('\t');
        appendField(m_buffer, f.onDisk);
        m_buffer.push_back('\t');
        if (f.temp != TemporaryName(f.onDisk, 0)) {
            appendField(m_buffer, f.temp);
        }
        m_buffer.push_back('\t');
        if (f.listed != f.onDisk) {
            appendField(m_buffer, f.listed);
        }
        m_buffer.push_back('\n');
        if (m_buffer.size() >= kBufferLimit && m_file) {
            if (const FsResult r = m_file->append(m_buffer); !r && m_error == 0) {
                m_error = r.error;
            }
            m_buffer.clear();
        }
    }
    return syncNow();
}

FsResult RunJournal::tempName(std::uint64_t inode, const Text& temp) {
    add({"TEMP", std::to_string(inode), field(temp)});
    return syncNow();
}

FsResult RunJournal::moveIntent(std::uint64_t inode, const Text& destination) {
    add({"MOVE", std::to_string(inode), field(destination)});
    return syncNow();
}

FsResult RunJournal::copyIntent(std::uint64_t inode, const Text& destination) {
    add({"COPY", std::to_string(inode), field(destination)});
    return syncNow();
}

FsResult RunJournal::folderIntent(const Text& from, const Text& to, const Text& logged) {
    add({"DIR", field(from), field(to), field(logged)});
    return syncNow();
}

void RunJournal::done(std::uint64_t inode, const Text& newName, const Text& loggedName) {
    m_buffer += "DONE\t";
    m_buffer += std::to_string(inode);
    m_buffer.push_back('\t');
    appendField(m_buffer, newName);
    m_buffer.push_back('\t');
    if (loggedName != newName) {
        appendField(m_buffer, loggedName);
    }
    m_buffer.push_back('\n');
    if (m_buffer.size() >= kBufferLimit && m_file) {
        if (const FsResult r = m_file->append(m_buffer); !r && m_error == 0) {
            m_error = r.error;
        }
        m_buffer.clear();
    }
}

void RunJournal::back(std::uint64_t inode, const Text& name) {
    add({"BACK", std::to_string(inode), field(name)});
}

void RunJournal::copied(std::uint64_t inode, const Text& destination) {
    add({"COPIED", std::to_string(inode), field(destination)});
}

FsResult RunJournal::flush() {
    return syncNow();
}

void RunJournal::remove() {
    m_buffer.clear();
    if (m_file) {
        m_fs.removeFile(m_path);
        m_file.reset();
    }
}

} // namespace vantor
