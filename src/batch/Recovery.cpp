#include "batch/Recovery.h"

#include "batch/HistoryUndo.h"
#include "batch/RunJournal.h"
#include "batch/RunRecorder.h"
#include "batch/TemporaryName.h"
#include "batch/UndoLog.h"
#include "engine/OperatorRun.h"
#include "platform/Format.h"
#include "platform/Paths.h"

#include <cerrno>
#include <ctime>
#include <map>
#include <optional>
#include <unordered_map>

namespace vantor {

namespace {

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

// Gives a file under the temporary name `temp` its old name back, or, when that is taken, the
// first free "name (n).ext". Returns the name it got, or nullopt.
std::optional<Text> giveNameBack(FileSystem& fs, const Text& folder, const JournalFile& file,
                                 const Text& temp) {
    const FsResult back = fs.move(folder + temp, folder + file.onDisk);
    if (back) {
        return file.onDisk;
    }
    return MoveToFreeVariant(fs, folder + temp, folder, file.onDisk);
}

// The journal's records, under the journal's lock; nullopt (and the report's error) when it
// cannot be read or is not a journal.
std::optional<JournalContents> readJournal(FileSystem& fs, const Text& journalPath,
                                           RecoveryReport& report) {
    const auto content = fs.readFile(journalPath);
    if (!content) {
        report.error = formatMessage(U"Cannot open file %s", {journalPath});
        return std::nullopt;
    }
    auto journal = RunJournal::read(*content);
    if (!journal) {
        report.error = formatMessage(U"%s is not a run journal", {journalPath});
    }
    return journal;
}

// An interrupted rollback is finished: files under temporary names go on to the paths they were
// going back to (or, when those are taken, to the names they had); the copy of a move to another
// file system that was cut short goes.
void finishRollback(FileSystem& fs, const JournalContents& journal, RecoveryReport& report) {
    for (const JournalFolder& block : journal.folders) {
        for (const JournalFile& file : block.files) {
            if (!hasInode(fs, block.folder + file.temp, file.inode)) {
                continue;
            }
            // A move back to another file system that a crash cut short leaves its copy.
            if (file.moveIntent && fs.isFile(*file.moveIntent) &&
                !hasInode(fs, *file.moveIntent, file.inode) && fs.removeFile(*file.moveIntent)) {
                ++report.copiesRemoved;
            }
            if (fs.move(block.folder + file.temp, file.listed)) {
                ++report.restored;
            } else if (fs.move(block.folder + file.temp, block.folder + file.onDisk) ||
                       MoveToFreeVariant(fs, block.folder + file.temp, block.folder, file.onDisk)) {
                // It keeps the name the run gave it (or, when that was taken too, a free form of
                // it), as the undo log still says.
                ++report.kept;
            } else {
                report.lost.push_back(block.folder + file.temp);
            }
        }
    }
}

// The files of one folder of an interrupted run: each is found where it is now, every file
// under a temporary name gets its old name back, and what keeps a new name is logged.
class FolderRecovery {
public:
    FolderRecovery(FileSystem& fs, const JournalFolder& block, InodeIndex& index,
                   RecoveryReport& report)
        : m_fs(fs), m_block(block), m_folder(block.folder), m_index(index), m_report(report),
          m_at(block.files.size()) {}

    void run(std::vector<LogLine>& logLines, std::vector<HistoryItem>& items) {
        for (std::size_t i = 0; i < m_at.size(); ++i) {
            m_at[i] = locate(m_block.files[i]);
        }
        noteOccupants();
        giveNamesBack();
        m_index.forget(m_folder);
        logRenames(logLines);
        recordItems(items);
    }

private:
    enum class Where { Temp, Destination, Folder, Missing };
    struct Located {
        Where where = Where::Missing;
        Text path;   // destination path, or the name in the folder
        Text logged; // the logged new path of a destination
    };

    Located locate(const JournalFile& file);
    Located plannedPlace(const JournalFile& file);
    void removeUnfinishedCopies(const JournalFile& file);
    void noteOccupants();
    void giveNamesBack();
    bool takeBackOccupant(const Text& name, std::vector<std::size_t>& pending);
    void logRenames(std::vector<LogLine>& logLines);
    void recordItems(std::vector<HistoryItem>& items);

    FileSystem& m_fs;
    const JournalFolder& m_block;
    const Text& m_folder;
    InodeIndex& m_index;
    RecoveryReport& m_report;
    std::vector<Located> m_at; // by file
    // The names of this folder that files of the run took -> the file.
    std::unordered_map<Text, std::size_t> m_occupants;
};

// Where a file is now.
FolderRecovery::Located FolderRecovery::locate(const JournalFile& file) {
    const Text& target = m_block.target;
    if (hasInode(m_fs, m_folder + file.temp, file.inode)) {
        removeUnfinishedCopies(file);
        return {Where::Temp, file.temp, {}};
    }
    if (file.done && hasInode(m_fs, file.done->first, file.inode)) {
        return {Where::Destination, file.done->first, file.done->second};
    }
    if (file.back && hasInode(m_fs, m_folder + *file.back, file.inode)) {
        return {Where::Folder, *file.back, {}};
    }
    if (hasInode(m_fs, m_folder + file.onDisk, file.inode)) {
        // A file that moves straight to its new name is still here while its move or copy to
        // another file system is unfinished.
        if (m_block.direct) {
            removeUnfinishedCopies(file);
        }
        return {Where::Folder, file.onDisk, {}};
    }
    if (file.planned && hasInode(m_fs, file.planned->first, file.inode)) {
        return plannedPlace(file);
    }
    const bool temporary = !file.onDisk.starts_with(TextView(kTempPrefix));
    if (auto here = m_index.find(m_folder, file.inode);
        here && temporary && here->starts_with(TextView(kTempPrefix))) {
        // Under another temporary name (an earlier recovery needed one).
        removeUnfinishedCopies(file);
        return {Where::Temp, *here, {}};
    }
    if (auto there = m_index.find(target, file.inode)) {
        // Its last record was lost: the inode tells where it went.
        return {Where::Destination, target + *there, target + *there};
    }
    if (auto here = m_index.find(m_folder, file.inode)) {
        return {Where::Folder, *here, {}};
    }
    if (file.moveIntent && m_fs.isFile(*file.moveIntent)) {
        if (file.planned && file.planned->first == *file.moveIntent) {
            return {Where::Destination, *file.moveIntent, file.planned->second};
        }
        return {Where::Destination, *file.moveIntent, *file.moveIntent};
    }
    return {};
}

// A file found where the plan put it: in the target folder, or (a free variant of its old
// name) in its own folder.
FolderRecovery::Located FolderRecovery::plannedPlace(const JournalFile& file) {
    const Text& path = file.planned->first;
    if (m_block.target != m_folder && path.starts_with(m_folder) &&
        path.find(U'/', m_folder.size()) == Text::npos) {
        return {Where::Folder, path.substr(m_folder.size()), {}};
    }
    return {Where::Destination, path, file.planned->second};
}

// A file still under its temporary name: an unfinished copy (or a move to another file system)
// goes.
void FolderRecovery::removeUnfinishedCopies(const JournalFile& file) {
    for (const auto* unfinished : {&file.copyIntent, &file.moveIntent}) {
        if (*unfinished && (unfinished == &file.moveIntent || !file.copied) &&
            m_fs.isFile(**unfinished) && !hasInode(m_fs, **unfinished, file.inode) &&
            m_fs.removeFile(**unfinished)) {
            ++m_report.copiesRemoved;
        }
    }
}

void FolderRecovery::noteOccupants() {
    for (std::size_t i = 0; i < m_at.size(); ++i) {
        if (m_at[i].where == Where::Destination && m_block.target == m_folder) {
            m_occupants[m_at[i].path.substr(m_folder.size())] = i;
        } else if (m_at[i].where == Where::Folder && m_at[i].path != m_block.files[i].onDisk) {
            m_occupants[m_at[i].path] = i;
        }
    }
}

// Every file under a temporary name gets its old name back; where another file of the run took
// that name, that rename is undone too, so both keep their old names.
void FolderRecovery::giveNamesBack() {
    std::vector<std::size_t> pending;
    for (std::size_t i = m_at.size(); i-- > 0;) {
        if (m_at[i].where == Where::Temp) {
            pending.push_back(i);
        }
    }
    while (!pending.empty()) {
        const std::size_t i = pending.back();
        pending.pop_back();
        const JournalFile& file = m_block.files[i];
        if (m_at[i].where != Where::Temp) {
            continue;
        }
        const Text temp = m_at[i].path;
        const FsResult back = m_fs.move(m_folder + temp, m_folder + file.onDisk);
        if (back) {
            m_at[i] = {Where::Folder, file.onDisk, {}};
            ++m_report.restored;
            continue;
        }
        if (back.error == EEXIST && takeBackOccupant(file.onDisk, pending)) {
            pending.push_back(i);
            continue;
        }
        if (const auto name = giveNameBack(m_fs, m_folder, file, temp)) {
            m_at[i] = {Where::Folder, *name, {}};
            ++m_report.restored;
        } else {
            m_report.lost.push_back(m_folder + temp);
        }
    }
}

// The file of the run that took `name` goes back to its temporary name, to get its own old name
// back in turn. False when no file of the run has the name, or it cannot be moved.
bool FolderRecovery::takeBackOccupant(const Text& name, std::vector<std::size_t>& pending) {
    const auto owner = m_occupants.find(name);
    if (owner == m_occupants.end()) {
        return false;
    }
    const std::size_t other = owner->second;
    const Text from =
        m_at[other].where == Where::Destination ? m_at[other].path : m_folder + m_at[other].path;
    // Its temporary name, or another one when that is taken (by a file of the user's).
    const Text& onDisk = m_block.files[other].onDisk;
    Text temp = m_block.files[other].temp;
    FsResult moved = m_fs.move(from, m_folder + temp);
    for (int serial = 1; !moved && moved.error == EEXIST && serial < 1000; ++serial) {
        temp = TemporaryName(onDisk, serial);
        moved = m_fs.move(from, m_folder + temp);
    }
    if (!moved) {
        return false;
    }
    m_occupants.erase(owner);
    m_at[other] = {Where::Temp, temp, {}};
    pending.push_back(other);
    return true;
}

void FolderRecovery::logRenames(std::vector<LogLine>& logLines) {
    for (std::size_t i = 0; i < m_at.size(); ++i) {
        const JournalFile& file = m_block.files[i];
        const Text oldLogged = m_folder + file.listed;
        switch (m_at[i].where) {
        case Where::Destination:
            logLines.push_back({oldLogged, m_at[i].logged});
            ++m_report.kept;
            break;
        case Where::Folder:
            if (m_at[i].path != file.onDisk) {
                logLines.push_back({oldLogged, m_folder + m_at[i].path});
            }
            break;
        case Where::Temp:
        case Where::Missing:
            m_report.lost.push_back(m_folder + file.onDisk);
            break;
        }
    }
}

// What of the folder the run's record in the undo history holds: every file that keeps a new
// name, every copy that was completed.
void FolderRecovery::recordItems(std::vector<HistoryItem>& items) {
    for (std::size_t i = 0; i < m_at.size(); ++i) {
        const JournalFile& file = m_block.files[i];
        const Text oldPath = m_folder + file.onDisk;
        if (file.copied && file.copyIntent) {
            if (const auto info = m_fs.stat(*file.copyIntent); info && !info->isFolder) {
                items.push_back({HistoryItem::Kind::Copy, info->inode, oldPath, *file.copyIntent});
            }
        }
        Text now;
        if (m_at[i].where == Where::Destination) {
            now = m_at[i].path;
        } else if (m_at[i].where == Where::Folder && m_at[i].path != file.onDisk) {
            now = m_folder + m_at[i].path;
        }
        if (const auto info = now.empty() ? std::nullopt : m_fs.stat(now)) {
            items.push_back({HistoryItem::Kind::Rename, info->inode, oldPath, now});
        }
    }
}

// A folder that has its new name (its old path gone, the new one there) is logged.
void logFolderRenames(FileSystem& fs, const std::vector<JournalFolderRename>& renames,
                      std::vector<LogLine>& logLines, std::vector<HistoryItem>& items,
                      RecoveryReport& report) {
    for (const JournalFolderRename& dir : renames) {
        const Text from = withoutFinalSlashes(dir.from);
        if (!fs.exists(from) && fs.isFolder(dir.to)) {
            logLines.push_back({withTrailingSlash(from), dir.logged});
            if (const auto info = fs.stat(dir.to)) {
                items.push_back(
                    {HistoryItem::Kind::Folder, info->inode, from, withoutFinalSlashes(dir.to)});
            }
            ++report.kept;
        }
    }
}

// The journal of a run that could not be finished (files of it were not found) is not removed:
// it is renamed aside, with the date and time in its name, so that the next run may start and
// the records of the missing files are not lost.
void keepJournalAside(FileSystem& fs, const Text& journalPath, RecoveryReport& report) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const Text base = journalPath + U"." + fromUtf8Lossless(stamp);
    for (int serial = 1; serial < 100; ++serial) {
        const Text aside = serial == 1 ? base : base + U"-" + formatMessage(U"%d", {serial});
        const FsResult moved = fs.move(journalPath, aside);
        if (moved) {
            report.journalKept = aside;
            return;
        }
        if (moved.error != EEXIST) {
            break;
        }
    }
    // It stays where it is: the next start tries again.
    report.error = formatMessage(U"Cannot rename file %s", {journalPath});
}

// The journal's end: removed when the run is finished, kept aside when files of it are missing.
void closeJournal(FileSystem& fs, const Text& journalPath, RecoveryReport& report) {
    if (report.lost.empty()) {
        fs.removeFile(journalPath);
    } else {
        keepJournalAside(fs, journalPath, report);
    }
}

// The undo log for what was done. A run that leaves nothing to roll back keeps the undo log of
// the run before, as a stopped run does. False when it could not be written.
bool writeUndoLog(FileSystem& fs, const Text& log, const std::vector<LogLine>& logLines,
                  RecoveryReport& report) {
    if (logLines.empty()) {
        return true;
    }
    report.logPath = log;
    if (const Text folder = parentFolder(log); !folder.empty()) {
        fs.createFolders(folder);
    }
    // Written a line at a time, in pieces, not as one text.
    const std::unique_ptr<AtomicFile> file = fs.writeAtomically(log);
    std::string piece;
    FsResult written;
    for (const LogLine& line : logLines) {
        piece += UndoLog::formatLine(line.oldPath, line.newPath);
        if (piece.size() >= (1U << 16)) {
            written = written ? file->append(piece) : written;
            piece.clear();
        }
    }
    written = written ? file->append(piece) : written;
    if (written && file->commit()) {
        report.logWritten = true;
        return true;
    }
    report.error = formatMessage(U"Cannot create file %s", {log});
    return false;
}

// The run's record in the undo history, from the header the run noted there when it began
// (none: the run wrote its record itself, or could not note it). False when it could not be
// written.
bool writeRecord(FileSystem& fs, const Text& logPath, const JournalContents& journal,
                 const std::vector<HistoryItem>& items, RecoveryReport& report) {
    UndoHistory history(fs, logPath);
    std::optional<HistoryHeader> header = history.readPending();
    if (!header) {
        return true;
    }
    std::vector<TagChange> tags;
    if (const auto bytes = fs.isFile(history.pendingTagsPath())
                               ? fs.readFile(history.pendingTagsPath())
                               : std::nullopt) {
        tags = ParseTagEntries(*bytes);
    }
    if (items.empty() && tags.empty()) {
        history.removePending();
        return true;
    }
    header->number = history.nextNumber();
    const FsResult written =
        WriteHistoryRecord(fs, logPath, *header, items, tags, !journal.finished, 0);
    if (written) {
        report.recordWritten = true;
        return true;
    }
    report.error = formatMessage(U"Cannot create file %s", {history.recordPath(header->number)});
    return false;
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
    const std::optional<JournalContents> journal = readJournal(fs, journalPath, report);
    if (!journal) {
        return report;
    }
    report.journalRead = true;
    // The undo log belongs beside the journal, whatever path the journal's header names.
    const Text& log = logPath;
    if (journal->mode == RunJournal::Mode::Rollback) {
        finishRollback(fs, *journal, report);
        report.logPath = log;
        closeJournal(fs, journalPath, report);
        return report;
    }
    if (journal->mode == RunJournal::Mode::Undo) {
        FinishInterruptedUndo(fs, logPath, *journal, report);
        if (report.error.empty()) {
            closeJournal(fs, journalPath, report);
        }
        return report;
    }
    std::vector<LogLine> logLines;
    std::vector<HistoryItem> items;
    InodeIndex index(fs);
    for (const JournalFolder& block : journal->folders) {
        FolderRecovery(fs, block, index, report).run(logLines, items);
    }
    logFolderRenames(fs, journal->folderRenames, logLines, items, report);
    if (writeUndoLog(fs, log, logLines, report) &&
        writeRecord(fs, logPath, *journal, items, report)) {
        closeJournal(fs, journalPath, report);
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
    if (!report.journalRead) {
        return report.error;
    }
    Text text = messages.format(Message::RecoveryDone, {report.restored, report.kept});
    if (!report.lost.empty()) {
        Text list;
        for (const Text& path : report.lost) {
            list += path + U"\n";
        }
        // Two appends, not "\n" + text: GCC 12 at -O3 takes the insert at the front of a moved
        // string for an overlapping copy (-Wrestrict, a false positive).
        text += U'\n';
        text += messages.format(Message::RecoveryFailures,
                                {static_cast<long long>(report.lost.size()), list});
    }
    if (!report.journalKept.empty()) {
        text += U'\n';
        text += messages.format(Message::JournalKept, {report.journalKept});
    }
    if (!report.error.empty()) {
        text += U"\n" + report.error;
    }
    return text;
}

} // namespace vantor
