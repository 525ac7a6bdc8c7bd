#include "batch/Recovery.h"

#include "batch/RunJournal.h"
#include "batch/TemporaryName.h"
#include "batch/UndoLog.h"
#include "engine/OperatorRun.h"
#include "platform/DataFolder.h"
#include "platform/Format.h"
#include "platform/Paths.h"

#include <cerrno>
#include <map>
#include <optional>
#include <unordered_map>

namespace vantor {

namespace {

struct FileState {
    std::uint64_t inode = 0;
    Text onDisk;
    Text temp;
    Text listed;
    std::optional<std::pair<Text, Text>> done; // destination, logged new path
    std::optional<Text> back;
    std::optional<Text> moveIntent;
    std::optional<Text> copyIntent;
    bool copied = false;
};

struct FolderBlock {
    Text folder;
    Text target;
    std::vector<FileState> files;
    std::unordered_map<std::uint64_t, std::size_t> byInode;

    FileState* find(std::uint64_t inode) {
        auto it = byInode.find(inode);
        return it == byInode.end() ? nullptr : &files[it->second];
    }
};

struct DirState {
    Text from;
    Text to;
    Text logged;
};

std::uint64_t toInode(const std::string& text) {
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

// Where a file with this inode is now in a folder, by one listing per folder.
class InodeIndex {
public:
    explicit InodeIndex(FileSystem& fs) : m_fs(fs) {}

    std::optional<Text> find(const Text& folder, std::uint64_t inode) {
        auto it = m_folders.find(folder);
        if (it == m_folders.end()) {
            std::unordered_map<std::uint64_t, Text> names;
            for (DirEntry& e : m_fs.list(folder, false)) {
                names.emplace(e.info.inode, std::move(e.name));
            }
            it = m_folders.emplace(folder, std::move(names)).first;
        }
        auto hit = it->second.find(inode);
        if (hit == it->second.end()) {
            return std::nullopt;
        }
        return hit->second;
    }

    void forget(const Text& folder) { m_folders.erase(folder); }

private:
    FileSystem& m_fs;
    std::map<Text, std::unordered_map<std::uint64_t, Text>> m_folders;
};

bool hasInode(FileSystem& fs, const Text& path, std::uint64_t inode) {
    const auto info = fs.stat(path);
    return info && info->inode == inode;
}

// Gives a file under its temporary name its old name back, or, when that is taken, the first
// free "name (n).ext". Returns the name it got, or nullopt.
std::optional<Text> giveNameBack(FileSystem& fs, const Text& folder, const FileState& file) {
    const FsResult back = fs.move(folder + file.temp, folder + file.onDisk);
    if (back) {
        return file.onDisk;
    }
    return MoveToFreeVariant(fs, folder + file.temp, folder, file.onDisk);
}

} // namespace

RecoveryReport RecoverInterruptedRun(FileSystem& fs, const Text& logPath) {
    RecoveryReport report;
    const Text journalPath = RunJournal::pathFor(logPath);
    if (!fs.isFile(journalPath)) {
        return report;
    }
    report.found = true;
    FsResult locked;
    const std::unique_ptr<AppendFile> lock = fs.openAppend(journalPath, &locked);
    if (!lock) {
        if (locked.error == EWOULDBLOCK || locked.error == EAGAIN) {
            report.busy = true;
        } else {
            report.error = formatMessage(U"Cannot open file %s", {journalPath});
        }
        return report;
    }
    const auto content = fs.readFile(journalPath);
    if (!content) {
        report.error = formatMessage(U"Cannot open file %s", {journalPath});
        return report;
    }

    // Only complete lines count: the last one may have been cut off by the crash.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl = content->find('\n'); nl != std::string::npos;
         nl = content->find('\n', start)) {
        lines.push_back(content->substr(start, nl - start));
        start = nl + 1;
    }
    Text log = logPath;
    bool rollback = false;
    std::vector<FolderBlock> folders;
    std::vector<DirState> dirs;
    bool headerSeen = false;
    for (const std::string& line : lines) {
        const std::vector<std::string> f = RunJournal::splitFields(line);
        const std::string& kind = f[0];
        if (!headerSeen) {
            if (kind != "VANTOR-JOURNAL" || f.size() < 4) {
                report.error = formatMessage(U"%s is not a run journal", {journalPath});
                return report;
            }
            headerSeen = true;
            rollback = f[2] == "rollback";
            log = RunJournal::unfield(f[3]);
            continue;
        }
        if (kind == "FOLDER" && f.size() >= 3) {
            folders.push_back({RunJournal::unfield(f[1]), RunJournal::unfield(f[2]), {}, {}});
            continue;
        }
        if (kind == "DIR" && f.size() >= 4) {
            dirs.push_back(
                {RunJournal::unfield(f[1]), RunJournal::unfield(f[2]), RunJournal::unfield(f[3])});
            continue;
        }
        if (folders.empty() || f.size() < 3) {
            continue;
        }
        FolderBlock& block = folders.back();
        const std::uint64_t inode = toInode(f[1]);
        if (kind == "FILE" && f.size() >= 5) {
            block.byInode[inode] = block.files.size();
            FileState file;
            file.inode = inode;
            file.onDisk = RunJournal::unfield(f[2]);
            file.temp = f[3].empty() ? TemporaryName(file.onDisk, 0) : RunJournal::unfield(f[3]);
            file.listed = f[4].empty() ? file.onDisk : RunJournal::unfield(f[4]);
            block.files.push_back(std::move(file));
            continue;
        }
        FileState* file = block.find(inode);
        if (file == nullptr) {
            continue;
        }
        const Text value = RunJournal::unfield(f[2]);
        if (kind == "TEMP") {
            file->temp = value;
        } else if (kind == "MOVE") {
            file->moveIntent = value;
        } else if (kind == "COPY") {
            file->copyIntent = value;
        } else if (kind == "COPIED") {
            file->copied = true;
        } else if (kind == "BACK") {
            file->back = value;
        } else if (kind == "DONE" && f.size() >= 4) {
            file->done =
                std::make_pair(block.target + value,
                               block.target + (f[3].empty() ? value : RunJournal::unfield(f[3])));
        }
    }

    if (rollback) {
        // An interrupted rollback is finished: files under temporary names go on to the paths
        // they were going back to (or, when those are taken, to the names they had).
        for (FolderBlock& block : folders) {
            for (const FileState& file : block.files) {
                if (!hasInode(fs, block.folder + file.temp, file.inode)) {
                    continue;
                }
                if (fs.move(block.folder + file.temp, file.listed) ||
                    fs.move(block.folder + file.temp, block.folder + file.onDisk) ||
                    MoveToFreeVariant(fs, block.folder + file.temp, block.folder, file.onDisk)) {
                    ++report.restored;
                } else {
                    report.lost.push_back(block.folder + file.temp);
                }
            }
        }
        report.logPath = log;
        fs.removeFile(journalPath);
        return report;
    }

    std::vector<LogLine> logLines;
    InodeIndex index(fs);
    for (FolderBlock& block : folders) {
        const Text& folder = block.folder;
        enum class Where { Temp, Destination, Folder, Missing };
        struct Located {
            Where where = Where::Missing;
            Text path;   // destination path, or the name in the folder
            Text logged; // the logged new path of a destination
        };
        std::vector<Located> at(block.files.size());

        // Where each file is now.
        for (std::size_t i = 0; i < block.files.size(); ++i) {
            const FileState& file = block.files[i];
            Located& l = at[i];
            if (hasInode(fs, folder + file.temp, file.inode)) {
                l.where = Where::Temp;
                // An unfinished copy (or a move to another file system) goes.
                for (const auto* unfinished : {&file.copyIntent, &file.moveIntent}) {
                    if (*unfinished && (unfinished == &file.moveIntent || !file.copied) &&
                        fs.isFile(**unfinished) && !hasInode(fs, **unfinished, file.inode) &&
                        fs.removeFile(**unfinished)) {
                        ++report.copiesRemoved;
                    }
                }
            } else if (file.done && hasInode(fs, file.done->first, file.inode)) {
                l = {Where::Destination, file.done->first, file.done->second};
            } else if (file.back && hasInode(fs, folder + *file.back, file.inode)) {
                l = {Where::Folder, *file.back, {}};
            } else if (hasInode(fs, folder + file.onDisk, file.inode)) {
                l = {Where::Folder, file.onDisk, {}};
            } else if (auto there = index.find(block.target, file.inode)) {
                // Its last record was lost: the inode tells where it went.
                l = {Where::Destination, block.target + *there, block.target + *there};
            } else if (auto here = index.find(folder, file.inode)) {
                l = {Where::Folder, *here, {}};
            } else if (file.moveIntent && fs.isFile(*file.moveIntent)) {
                l = {Where::Destination, *file.moveIntent, *file.moveIntent};
            }
        }

        // The names of this folder that files of the run took.
        std::unordered_map<Text, std::size_t> occupants;
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (at[i].where == Where::Destination && block.target == folder) {
                occupants[at[i].path.substr(folder.size())] = i;
            } else if (at[i].where == Where::Folder && at[i].path != block.files[i].onDisk) {
                occupants[at[i].path] = i;
            }
        }

        // Every file under a temporary name gets its old name back; where another file of the
        // run took that name, that rename is undone too, so both keep their old names.
        std::vector<std::size_t> pending;
        for (std::size_t i = at.size(); i-- > 0;) {
            if (at[i].where == Where::Temp) {
                pending.push_back(i);
            }
        }
        while (!pending.empty()) {
            const std::size_t i = pending.back();
            pending.pop_back();
            const FileState& file = block.files[i];
            if (at[i].where != Where::Temp) {
                continue;
            }
            const FsResult back = fs.move(folder + file.temp, folder + file.onDisk);
            if (back) {
                at[i] = {Where::Folder, file.onDisk, {}};
                ++report.restored;
                continue;
            }
            if (back.error == EEXIST) {
                const auto owner = occupants.find(file.onDisk);
                if (owner != occupants.end()) {
                    const std::size_t other = owner->second;
                    const Text from = at[other].where == Where::Destination
                                          ? at[other].path
                                          : folder + at[other].path;
                    if (fs.move(from, folder + block.files[other].temp)) {
                        occupants.erase(owner);
                        at[other] = {Where::Temp, {}, {}};
                        --report.kept;
                        pending.push_back(other);
                        pending.push_back(i);
                        continue;
                    }
                }
            }
            if (const auto name = giveNameBack(fs, folder, file)) {
                at[i] = {Where::Folder, *name, {}};
                ++report.restored;
            } else {
                report.lost.push_back(folder + file.temp);
            }
        }
        index.forget(folder);

        for (std::size_t i = 0; i < at.size(); ++i) {
            const FileState& file = block.files[i];
            const Text oldLogged = folder + file.listed;
            switch (at[i].where) {
            case Where::Destination:
                logLines.push_back({oldLogged, at[i].logged});
                ++report.kept;
                break;
            case Where::Folder:
                if (at[i].path != file.onDisk) {
                    logLines.push_back({oldLogged, folder + at[i].path});
                }
                break;
            case Where::Temp:
            case Where::Missing:
                report.lost.push_back(folder + file.onDisk);
                break;
            }
        }
    }
    for (const DirState& dir : dirs) {
        const Text from = withoutFinalSlashes(dir.from);
        if (!fs.exists(from) && fs.isFolder(dir.to)) {
            logLines.push_back({withTrailingSlash(from), dir.logged});
            ++report.kept;
        }
    }

    report.logPath = log;
    if (const Text folder = parentFolder(log); !folder.empty()) {
        fs.createFolders(folder);
    }
    if (fs.writeFileAtomic(log, UndoLog::format(logLines))) {
        report.logWritten = true;
        fs.removeFile(journalPath);
    } else {
        report.error = formatMessage(U"Cannot create file %s", {log});
    }
    return report;
}

Text RecoveryMessage(const RecoveryReport& report, const MessageTable& messages) {
    if (!report.found) {
        return {};
    }
    if (report.busy) {
        return messages.text(Message::OtherRunHoldsJournal);
    }
    Text text = messages.format(Message::RecoveryDone, {report.restored, report.kept});
    if (!report.lost.empty()) {
        Text list;
        for (const Text& path : report.lost) {
            list += path + U"\n";
        }
        text += U"\n" + messages.format(Message::RecoveryFailures,
                                        {static_cast<long long>(report.lost.size()), list});
    }
    if (!report.error.empty()) {
        text += U"\n" + report.error;
    }
    return text;
}

} // namespace vantor
