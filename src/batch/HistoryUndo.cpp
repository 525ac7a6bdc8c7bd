#include "batch/HistoryUndo.h"

#include "batch/FolderLocks.h"
#include "batch/PlanExecutor.h"
#include "batch/RunPlan.h"
#include "batch/TemporaryName.h"
#include "collect/FolderTree.h"
#include "engine/OperatorRun.h"
#include "platform/Format.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace vantor {

namespace {

char kindLetter(HistoryItem::Kind kind) {
    switch (kind) {
    case HistoryItem::Kind::Folder:
        return 'D';
    case HistoryItem::Kind::Copy:
        return 'C';
    case HistoryItem::Kind::Rename:
        break;
    }
    return 'R';
}

// `path` as it is after the renames of the folders `renamed` (old path, new path), each
// applied when the path lies inside its old path.
Text throughRenames(Text path, const std::vector<const HistoryItem*>& renamed) {
    for (const HistoryItem* folder : renamed) {
        const Text& from = folder->oldPath;
        if (path.size() > from.size() && path.starts_with(from) && path[from.size()] == U'/') {
            path = folder->newPath + path.substr(from.size());
        }
    }
    return path;
}

class Undo {
public:
    Undo(FileSystem& fs, Prompter& prompter, const MessageTable& messages, const Text& logPath)
        : m_fs(fs), m_prompter(prompter), m_messages(messages), m_logPath(logPath),
          m_history(fs, logPath) {}

    UndoOutcome run(const UndoOptions& options);

private:
    std::optional<HistoryRecord> choose(const UndoOptions& options);
    void check(const HistoryRecord& record);
    void checkFolders(const HistoryRecord& record);
    void checkTags(const HistoryRecord& record);
    void carryOutTags();
    bool beginJournal(RunJournal& journal);
    void carryOutFiles(RunJournal& journal);
    void carryOutFolders(RunJournal& journal);

    FileSystem& m_fs;
    Prompter& m_prompter;
    const MessageTable& m_messages;
    const Text& m_logPath;
    UndoHistory m_history;
    UndoOutcome m_out;
    std::vector<TagChange> m_tags; // the tag bytes the run replaced, in the order it wrote them
};

UndoOutcome Undo::run(const UndoOptions& options) {
    const std::optional<HistoryRecord> record = choose(options);
    if (!record) {
        return std::move(m_out);
    }
    // The folders it works in, locked as a run locks them, before anything is checked.
    FolderLocks locks(m_fs);
    if (!options.dryRun) {
        for (const HistoryItem& item : record->items) {
            const Text from = parentFolder(item.newPath);
            const Text to = parentFolder(item.oldPath);
            if (!locks.lock(from) || !locks.lock(to)) {
                m_out.status = UndoOutcome::Status::Refused;
                m_out.error = locks.refusal(m_messages);
                return std::move(m_out);
            }
        }
    }
    if (record->header.mode == HistoryMode::Folders) {
        checkFolders(*record);
    } else {
        check(*record);
        checkTags(*record);
    }
    if (options.dryRun) {
        m_out.status = UndoOutcome::Status::DryRun;
        return std::move(m_out);
    }
    RunJournal journal(m_fs, RunJournal::pathFor(m_logPath));
    if (!beginJournal(journal)) {
        m_out.status = UndoOutcome::Status::Refused;
        return std::move(m_out);
    }
    m_out.status = UndoOutcome::Status::Undone;
    carryOutFiles(journal);
    carryOutFolders(journal);
    carryOutTags();
    journal.flush();
    if (const FsResult marked = m_history.markUndone(m_out.number, HistoryNow()); !marked) {
        m_out.markFailed = true;
        m_out.error = m_messages.format(
            Message::UndoRecordWriteFailed,
            {m_history.undonePath(m_out.number), fromUtf8Lossless(std::strerror(marked.error))});
        return std::move(m_out); // the journal stays: the next start marks the run
    }
    journal.remove();
    return std::move(m_out);
}

// The record of the run to undo, read whole and checked.
std::optional<HistoryRecord> Undo::choose(const UndoOptions& options) {
    HistoryDefect defect = HistoryDefect::NotARecord;
    bool missing = false;
    if (options.number) {
        m_out.number = *options.number;
        auto record = m_history.read(*options.number, defect, missing);
        if (!record) {
            m_out.status =
                missing ? UndoOutcome::Status::NoSuchRun : UndoOutcome::Status::Unreadable;
            if (!missing) {
                m_out.skipped.emplace_back(m_history.recordPath(*options.number), defect);
            }
            return std::nullopt;
        }
        if (m_history.isUndone(*options.number)) {
            m_out.status = UndoOutcome::Status::AlreadyUndone;
            return std::nullopt;
        }
        return record;
    }
    UndoHistory::Listing listing = m_history.list();
    m_out.skipped = std::move(listing.skipped);
    for (const HistoryEntry& entry : listing.runs) {
        if (entry.undone) {
            continue;
        }
        auto record = m_history.read(entry.header.number, defect, missing);
        if (!record) {
            m_out.skipped.emplace_back(m_history.recordPath(entry.header.number), defect);
            continue;
        }
        m_out.number = entry.header.number;
        return record;
    }
    m_out.status = UndoOutcome::Status::NothingToUndo;
    return std::nullopt;
}

// Files and copies: each under its new name with its inode; the old name free or held by an
// item that leaves it in the same undo.
void Undo::check(const HistoryRecord& record) {
    std::vector<const HistoryItem*> good;
    for (const HistoryItem& item : record.items) {
        const auto info = m_fs.stat(item.newPath);
        if (!info || info->inode != item.inode) {
            m_out.left.push_back(
                {item, item.newPath, info ? UndoObstacle::Replaced : UndoObstacle::Gone});
            continue;
        }
        good.push_back(&item);
    }
    // An old name held by a file that stays is taken; the file that was to get it back stays
    // too, which may leave the old name of another one taken: until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        std::unordered_set<Text> leaving;
        for (const HistoryItem* item : good) {
            if (item->kind == HistoryItem::Kind::Rename) {
                leaving.insert(item->newPath);
            }
        }
        std::vector<const HistoryItem*> still;
        for (const HistoryItem* item : good) {
            if (item->kind == HistoryItem::Kind::Rename && leaving.count(item->oldPath) == 0 &&
                m_fs.stat(item->oldPath)) {
                m_out.left.push_back({*item, item->newPath, UndoObstacle::OldNameTaken});
                changed = true;
            } else {
                still.push_back(item);
            }
        }
        good = std::move(still);
    }
    for (const HistoryItem* item : good) {
        m_out.steps.push_back({*item, item->newPath, item->oldPath});
    }
}

// Tags: each file the run wrote tags into must carry exactly what the run wrote last, where it
// is now (under its new name when the run renamed it).
void Undo::checkTags(const HistoryRecord& record) {
    const Text path = m_history.tagsPath(record.header.number);
    if (!m_fs.isFile(path)) {
        return;
    }
    const auto bytes = m_fs.readFile(path);
    auto changes = bytes ? ParseTagFile(*bytes) : std::nullopt;
    if (!changes) {
        m_out.skipped.emplace_back(path, HistoryDefect::Corrupt);
        return;
    }
    m_tags = std::move(*changes);
    std::unordered_map<Text, const UndoStep*> moving;
    for (const UndoStep& step : m_out.steps) {
        if (step.item.kind == HistoryItem::Kind::Rename) {
            moving.emplace(step.item.oldPath, &step);
        }
    }
    std::unordered_map<Text, Text> leftAt; // the new paths of renamed files that stay
    for (const UndoLeft& left : m_out.left) {
        leftAt.emplace(left.item.oldPath, left.path);
    }
    std::unordered_set<Text> seen;
    std::vector<UndoStep> steps;
    for (std::size_t k = m_tags.size(); k-- > 0;) {
        const TagChange& last = m_tags[k];
        if (!seen.insert(last.path).second) {
            continue;
        }
        Text now = last.path;
        Text after = last.path;
        if (const auto m = moving.find(last.path); m != moving.end()) {
            now = m->second->from;
        } else if (const auto l = leftAt.find(last.path); l != leftAt.end()) {
            now = l->second;
            after = l->second;
        }
        const HistoryItem item{HistoryItem::Kind::Rename, last.inode, last.path, now};
        if (!CarriesWrittenTags(m_fs, now, last)) {
            m_out.left.push_back({item, now, UndoObstacle::TagsChanged});
            continue;
        }
        steps.push_back({item, after, after, true});
    }
    m_out.steps.insert(m_out.steps.end(), steps.begin(), steps.end());
}

// The tag bytes back, the last write of each file first.
void Undo::carryOutTags() {
    for (const UndoStep& step : m_out.steps) {
        if (!step.tags) {
            continue;
        }
        bool restored = true;
        for (std::size_t k = m_tags.size(); k-- > 0;) {
            if (m_tags[k].path != step.item.oldPath) {
                continue;
            }
            const TagRestore back = RestoreTags(m_fs, step.to, m_tags[k]);
            if (back == TagRestore::Failed || back == TagRestore::Changed) {
                m_out.failures.push_back(
                    {step.to, step.to, back == TagRestore::Failed ? EIO : ESTALE, {}});
                restored = false;
                break;
            }
        }
        m_out.tagsRestored += restored ? 1 : 0;
    }
}

// Folders, renamed deepest first: undone in the reverse order, each where the renames of the
// folders around it, done after it and not undone, put it.
void Undo::checkFolders(const HistoryRecord& record) {
    const std::vector<HistoryItem>& items = record.items;
    std::vector<bool> staying(items.size(), false);
    for (std::size_t k = items.size(); k-- > 0;) {
        std::vector<const HistoryItem*> after; // later renames, which are undone before it
        std::vector<const HistoryItem*> stayingAfter;
        for (std::size_t j = k + 1; j < items.size(); ++j) {
            after.push_back(&items[j]);
            if (staying[j]) {
                stayingAfter.push_back(&items[j]);
            }
        }
        const HistoryItem& item = items[k];
        const Text now = throughRenames(item.newPath, after);
        const auto info = m_fs.stat(now);
        if (!info || info->inode != item.inode) {
            staying[k] = true;
            m_out.left.push_back({item, now, info ? UndoObstacle::Replaced : UndoObstacle::Gone});
            continue;
        }
        const Text from = throughRenames(item.newPath, stayingAfter);
        const Text to = throughRenames(item.oldPath, stayingAfter);
        // Its old name is free once the folders after it are back, unless a folder that is not
        // one of the run's holds it now (seen through those renames).
        const Text oldNow = throughRenames(item.oldPath, after);
        bool taken = m_fs.stat(oldNow).has_value();
        for (std::size_t j = k + 1; taken && j < items.size(); ++j) {
            taken = staying[j] || throughRenames(items[j].newPath, after) != oldNow;
        }
        if (taken) {
            staying[k] = true;
            m_out.left.push_back({item, now, UndoObstacle::OldNameTaken});
            continue;
        }
        m_out.steps.push_back({item, from, to});
    }
}

bool Undo::beginJournal(RunJournal& journal) {
    const Text journalPath = RunJournal::pathFor(m_logPath);
    if (const Text folder = parentFolder(m_logPath); !folder.empty()) {
        m_fs.createFolders(folder);
    }
    FsResult begun = journal.begin(RunJournal::Mode::Undo, m_logPath);
    if (!begun) {
        m_out.error = JournalRefusedMessage(m_messages, journalPath, begun.error);
        if (begun.error != EEXIST && begun.error != EWOULDBLOCK) {
            journal.remove();
        }
        return false;
    }
    std::vector<RunJournal::UndoItem> items;
    items.reserve(m_out.steps.size());
    for (const UndoStep& step : m_out.steps) {
        items.push_back({step.tags ? 'T' : kindLetter(step.item.kind), step.item.inode,
                         step.tags ? step.item.oldPath : step.from, step.to});
    }
    if (const FsResult noted = journal.undoPlan(m_out.number, items); !noted) {
        journal.remove();
        m_out.error = JournalWriteFailedMessage(m_messages, journalPath, noted.error);
        return false;
    }
    return true;
}

// The files back, and the copies removed: one plan for each folder they are in and folder they
// go back to, carried out by the run's executor.
void Undo::carryOutFiles(RunJournal& journal) {
    std::map<std::pair<Text, Text>, FolderPlan> plans;
    std::vector<std::pair<Text, Text>> order;
    std::unordered_map<Text, std::size_t> stepOf; // by where the item is now
    for (std::size_t s = 0; s < m_out.steps.size(); ++s) {
        const UndoStep& step = m_out.steps[s];
        if (step.item.kind == HistoryItem::Kind::Folder || step.tags) {
            continue;
        }
        const bool copy = step.item.kind == HistoryItem::Kind::Copy;
        const Text folder = parentFolder(step.from);
        const Text target = copy ? folder : parentFolder(step.to);
        const auto key = std::make_pair(folder, target);
        auto [at, added] = plans.try_emplace(key);
        if (added) {
            order.push_back(key);
            at->second.folder = folder;
            at->second.target = target;
        }
        FolderPlan& plan = at->second;
        PlannedFile file;
        file.inode = step.item.inode;
        file.onDisk = lastComponent(step.from);
        file.result = copy ? file.onDisk : lastComponent(step.to);
        file.place = target == folder ? PlanPlace::Folder : PlanPlace::Target;
        file.action = PlanAction::Rename;
        if (copy) {
            file.marks = kMarkOverwritten; // removed, if it is still the copy the run made
        }
        file.setNewName(file.result);
        if (!copy) {
            plan.log.push_back({static_cast<std::uint32_t>(plan.files.size()), false, 0});
        }
        plan.files.push_back(std::move(file));
        stepOf.emplace(step.from, s);
    }
    for (const auto& key : order) {
        const FolderPlan& plan = plans.at(key);
        bool crossDevice = false;
        if (plan.target != plan.folder) {
            const auto from = m_fs.stat(plan.folder);
            const auto to = m_fs.stat(plan.target);
            crossDevice = from && to && from->device != to->device;
        }
        const FolderExecution done = ExecuteFolderPlan(
            m_fs, journal, m_prompter, plan, crossDevice, [](std::string_view) {},
            [this, &stepOf](const RunEvent& event) {
                if (event.kind == RunEvent::Kind::Renamed && stepOf.count(event.oldPath) != 0) {
                    ++m_out.restored;
                }
            });
        if (done.journalError != 0) {
            m_out.error = JournalWriteFailedMessage(m_messages, RunJournal::pathFor(m_logPath),
                                                    done.journalError);
        }
        for (const RunFailure& failure : done.failures) {
            m_out.failures.push_back(failure);
        }
    }
}

// Folders back, one at a time in the order worked out, each noted before it moves.
void Undo::carryOutFolders(RunJournal& journal) {
    for (const UndoStep& step : m_out.steps) {
        if (step.item.kind != HistoryItem::Kind::Folder || step.tags) {
            continue;
        }
        if (const FsResult noted = journal.folderIntent(step.from, step.to, step.to); !noted) {
            m_out.failures.push_back({step.from, step.to, noted.error, {}});
            continue;
        }
        if (const FsResult moved = MoveFolderTree(m_fs, step.from, step.to); moved) {
            ++m_out.restored;
        } else {
            m_out.failures.push_back({step.from, step.to, moved.error, {}});
        }
    }
}

// Where a file of inode `inode` is in `folder` under a temporary name, if it is.
std::optional<Text> underTemporaryName(FileSystem& fs, const Text& folder, std::uint64_t inode) {
    for (const DirEntry& entry : fs.list(folder, false)) {
        if (entry.info.inode == inode && entry.name.starts_with(TextView(kTempPrefix))) {
            return folder + entry.name;
        }
    }
    return std::nullopt;
}

bool hasInode(FileSystem& fs, const Text& path, std::uint64_t inode) {
    const auto info = fs.stat(path);
    return info && info->inode == inode;
}

// The tag bytes an undo cut short had still to put back (each part only where it still holds
// what the run wrote).
void finishTags(FileSystem& fs, const Text& logPath, const JournalContents& journal,
                RecoveryReport& report) {
    if (!journal.undoes) {
        return;
    }
    std::vector<TagChange> changes;
    const Text path = UndoHistory(fs, logPath).tagsPath(*journal.undoes);
    if (const auto bytes = fs.isFile(path) ? fs.readFile(path) : std::nullopt) {
        changes = ParseTagFile(*bytes).value_or(std::vector<TagChange>{});
    }
    for (const RunJournal::UndoItem& item : journal.undoItems) {
        if (item.kind != 'T') {
            continue;
        }
        for (std::size_t k = changes.size(); k-- > 0;) {
            if (changes[k].path != item.from) {
                continue;
            }
            const TagRestore back = RestoreTags(fs, item.to, changes[k]);
            if (back == TagRestore::Failed || back == TagRestore::Changed) {
                report.lost.push_back(item.to);
                break;
            }
        }
    }
}

} // namespace

UndoOutcome UndoHistoryRun(FileSystem& fs, Prompter& prompter, const MessageTable& messages,
                           const Text& logPath, const UndoOptions& options) {
    return Undo(fs, prompter, messages, logPath).run(options);
}

Text UndoObstacleText(const MessageTable& messages, UndoObstacle why) {
    switch (why) {
    case UndoObstacle::Gone:
        return messages.text(Message::UndoItemGone);
    case UndoObstacle::Replaced:
        return messages.text(Message::UndoItemReplaced);
    case UndoObstacle::OldNameTaken:
        return messages.text(Message::UndoOldNameTaken);
    case UndoObstacle::TagsChanged:
        break;
    }
    return messages.text(Message::UndoTagsChanged);
}

namespace {

// A file of an undo cut short that is not back yet, and where it is now.
struct Pending {
    const RunJournal::UndoItem* item;
    Text at;
};

// The folders go back, the copies go; the files not back yet are found (under their new names
// or under temporary names).
std::vector<Pending> findPending(FileSystem& fs, const JournalContents& journal,
                                 RecoveryReport& report) {
    std::vector<Pending> pending;
    for (const RunJournal::UndoItem& item : journal.undoItems) {
        if (item.kind == 'T') {
            continue; // after the moves
        }
        if (item.kind == 'D') {
            if (fs.isFolder(item.from) && !fs.exists(item.to)) {
                if (MoveFolderTree(fs, item.from, item.to)) {
                    ++report.restored;
                } else {
                    report.lost.push_back(item.from);
                }
            }
            continue;
        }
        if (item.kind == 'C') {
            if (hasInode(fs, item.from, item.inode) && fs.removeFile(item.from)) {
                ++report.copiesRemoved;
            }
            continue;
        }
        if (hasInode(fs, item.to, item.inode)) {
            continue; // back already
        }
        const std::optional<Text> at =
            hasInode(fs, item.from, item.inode)
                ? std::optional<Text>(item.from)
                : underTemporaryName(fs, parentFolder(item.from), item.inode);
        if (!at) {
            report.lost.push_back(item.to);
            continue;
        }
        // A move to another file system cut short leaves a partial copy where it was going.
        for (const auto& [inode, destination] : journal.moveIntents) {
            if (inode == item.inode && destination == item.to && fs.isFile(item.to) &&
                !hasInode(fs, item.to, item.inode)) {
                fs.removeFile(item.to);
            }
        }
        pending.push_back({&item, *at});
    }
    return pending;
}

// Every file not back yet to a temporary name, then each to where it goes: so chains and cycles
// come back whatever part of them was done.
void bringBack(FileSystem& fs, std::vector<Pending>& pending, RecoveryReport& report) {
    int serial = 0;
    for (Pending& p : pending) {
        const Text folder = parentFolder(p.at);
        if (lastComponent(p.at).starts_with(TextView(kTempPrefix))) {
            continue;
        }
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const Text temp = folder + TemporaryName(lastComponent(p.at), serial++);
            if (const FsResult moved = fs.move(p.at, temp); moved) {
                p.at = temp;
                break;
            } else if (moved.error != EEXIST) {
                break;
            }
        }
    }
    for (const Pending& p : pending) {
        if (fs.move(p.at, p.item->to)) {
            ++report.restored;
            continue;
        }
        // Its old name is taken: it keeps the name the run gave it, or a free form of it.
        if (fs.move(p.at, p.item->from) ||
            MoveToFreeVariant(fs, p.at, parentFolder(p.item->from), lastComponent(p.item->from))) {
            ++report.kept;
        } else {
            report.lost.push_back(p.at);
        }
    }
}

} // namespace

void FinishInterruptedUndo(FileSystem& fs, const Text& logPath, const JournalContents& journal,
                           RecoveryReport& report) {
    if (!journal.undoes) {
        return; // cut short before its plan was whole: nothing has moved
    }
    std::vector<Pending> pending = findPending(fs, journal, report);
    bringBack(fs, pending, report);
    finishTags(fs, logPath, journal, report);
    UndoHistory history(fs, logPath);
    if (const FsResult marked = history.markUndone(*journal.undoes, HistoryNow()); !marked) {
        report.error =
            formatMessage(U"Cannot create file %s", {history.undonePath(*journal.undoes)});
        return;
    }
    report.undoFinished = true;
}

} // namespace vantor
