// The undo history below the command line: the records a run writes (and, when the disk is full
// at the end, the recovery of the next start), what a damaged record reads as, a stopped run's
// record, and an undo killed at every move in turn, which the next start finishes.

#include "batch/UndoHistory.h"
#include "BatchFixture.h"
#include "batch/HistoryUndo.h"
#include "batch/RecordFields.h"
#include "batch/Recovery.h"
#include "batch/RunJournal.h"
#include "batch/RunRecorder.h"
#include "fixtures/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace vantor {
namespace {

using test::BatchFixture;
using test::FaultyFileSystem;
using Names = std::vector<std::string>;
using Op = FaultyFileSystem::Op;

const std::vector<Text> kSwapAndChain = {U"Replace    [Name]: a|x", U"Replace    [Name]: b|a",
                                         U"Replace    [Name]: x|b", U"Replace    [Name]: d|c",
                                         U"Replace    [Name]: e|d"};

UndoOutcome undo(BatchFixture& h, FileSystem& fs, UndoOptions options = {}) {
    return UndoHistoryRun(fs, h.prompter, h.session.messages, h.logPath(), options);
}

TEST(UndoHistoryRecords, ARunRecordsFullPathsInodesScriptAndMode) {
    BatchFixture h;
    h.dir.write("a.t", "a");
    h.dir.write("b.t", "b");
    h.dir.write("d.t", "d");
    h.dir.write("e.t", "e");
    h.dir.write("solo.t", "s");
    h.session.script.names = {U"swap"};
    h.session.script.selected = 0;
    const RunOutcome outcome = h.run(kSwapAndChain);
    ASSERT_EQ(outcome.status, RunOutcome::Status::Completed);
    UndoHistory history(h.realFs, h.logPath());
    HistoryDefect defect{};
    bool missing = false;
    const auto record = history.read(1, defect, missing);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->header.scriptName, U"swap");
    EXPECT_EQ(record->header.scriptLines, kSwapAndChain);
    EXPECT_EQ(record->header.mode, HistoryMode::Move);
    EXPECT_EQ(record->header.folders, std::vector<Text>{h.dir.path()});
    EXPECT_FALSE(record->stopped);
    ASSERT_EQ(record->items.size(), 4u); // solo.t keeps its name
    for (const HistoryItem& item : record->items) {
        EXPECT_EQ(item.kind, HistoryItem::Kind::Rename);
        EXPECT_TRUE(item.oldPath.starts_with(h.dir.path()));
        const auto info = h.realFs.stat(item.newPath);
        ASSERT_TRUE(info) << test::utf8(item.newPath);
        EXPECT_EQ(info->inode, item.inode);
    }
    EXPECT_FALSE(h.data.exists("history/pending"));
    EXPECT_EQ(history.list().runs.size(), 1u);

    const UndoOutcome back = undo(h, h.realFs);
    EXPECT_EQ(back.status, UndoOutcome::Status::Undone);
    EXPECT_EQ(back.restored, 4);
    EXPECT_TRUE(back.left.empty());
    EXPECT_EQ(h.dir.names(), (Names{"a.t", "b.t", "d.t", "e.t", "solo.t"}));
    EXPECT_EQ(h.dir.read("a.t"), "a");
    EXPECT_EQ(h.dir.read("d.t"), "d");
    EXPECT_TRUE(history.isUndone(1));
    EXPECT_FALSE(h.data.exists("vantor.journal"));
}

// A damaged record is told from a whole one, whatever was damaged.
TEST(UndoHistoryRecords, ACutOrChangedRecordIsNeverReadAsOne) {
    HistoryHeader header;
    header.number = 4;
    header.started = 1700000000;
    header.scriptName = U"s";
    header.scriptLines = {U"RegUp [Name]:"};
    header.folders = {U"/p/"};
    test::TempFolder folder;
    PosixFileSystem fs;
    HistoryWriter writer(fs, folder.path() + U"r", header);
    writer.add({HistoryItem::Kind::Rename, 12, U"/p/a\tb", U"/p/A\nB"});
    writer.add({HistoryItem::Kind::Copy, 13, U"/p/c", U"/q/c"});
    ASSERT_TRUE(writer.commit(false));
    const std::string whole = folder.read("r");
    const ParsedHistory good = ParseHistoryRecord(whole);
    ASSERT_TRUE(good.record);
    EXPECT_EQ(good.record->items[0].oldPath, U"/p/a\tb");
    EXPECT_EQ(good.record->items[0].newPath, U"/p/A\nB");
    EXPECT_EQ(good.record->items[1].kind, HistoryItem::Kind::Copy);

    std::string flipped = whole;
    flipped[whole.find("/q/c")] = 'r';
    std::string newer = whole;
    newer.replace(newer.find("\t1\n"), 3, "\t2\n");
    const struct {
        const char* what;
        std::string bytes;
        HistoryDefect defect;
    } cases[] = {
        {"empty", "", HistoryDefect::Truncated},
        {"the magic only", "VANTOR-HIS", HistoryDefect::Truncated},
        {"no END line", whole.substr(0, whole.find("END")), HistoryDefect::Truncated},
        {"cut in the END line", whole.substr(0, whole.size() - 5), HistoryDefect::Truncated},
        {"a changed byte", flipped, HistoryDefect::Corrupt},
        {"an item left out",
         whole.substr(0, whole.find("ITEM\tC")) + whole.substr(whole.find("END")),
         HistoryDefect::Corrupt},
        {"a later version", newer, HistoryDefect::Newer},
        {"something else", "[Main]\r\nScriptVer=2.0\r\n", HistoryDefect::NotARecord},
        {"lines after END", whole + "ITEM\tR\t1\t/a\t/b\n", HistoryDefect::Corrupt},
    };
    for (const auto& c : cases) {
        const ParsedHistory parsed = ParseHistoryRecord(c.bytes);
        EXPECT_FALSE(parsed.record) << c.what;
        EXPECT_EQ(parsed.defect, c.defect) << c.what;
    }
}

// The items a run records are held as bytes split into folder and name: the record they make is
// the one their texts make, byte for byte, whatever the paths hold.
TEST(UndoHistoryRecords, RecordedItemsWriteTheRecordTheirTextsWrite) {
    Text raw = U"/p/raw";
    raw += static_cast<char32_t>(0xDCFF); // a byte that is no UTF-8
    raw += static_cast<char32_t>(0xDC80);
    const Text longName = U"/p/" + Text(70000, U'n') + U".t"; // beyond any file system's limit
    const std::vector<HistoryItem> items = {
        {HistoryItem::Kind::Rename, 1, U"/p/a\tb", U"/p/A\nB"},
        {HistoryItem::Kind::Rename, 2, U"/p/c\\d\re", U"/q/\u00e9t\u00e9 \U0001D11E.t"},
        {HistoryItem::Kind::Copy, 3, raw, U"/q/copy"},
        {HistoryItem::Kind::Folder, 4, U"/p/sub", U"/p/Sub"},
        {HistoryItem::Kind::Rename, 5, U"no-folder", U"/"},
        {HistoryItem::Kind::Rename, 6, longName, U"/p/short"},
        {HistoryItem::Kind::Rename, 7, U"/p/z", longName},
        {HistoryItem::Kind::Rename, 18446744073709551615ULL, U"/q/x", U"/p/x"},
    };
    HistoryHeader header;
    header.number = 2;
    header.folders = {U"/p/"};
    test::TempFolder folder;
    PosixFileSystem fs;
    HistoryWriter byText(fs, folder.path() + U"text", header);
    RecordedItems recorded;
    for (const HistoryItem& item : items) {
        byText.add(item);
        recorded.add(item.kind, item.inode, item.oldPath, item.newPath);
    }
    ASSERT_TRUE(byText.commit(false));
    HistoryWriter byBytes(fs, folder.path() + U"bytes", header);
    recorded.writeTo(byBytes);
    ASSERT_TRUE(byBytes.commit(false));
    EXPECT_EQ(recorded.size(), items.size());
    EXPECT_EQ(folder.read("bytes"), folder.read("text"));
    // The same items given as folders and compact names, cut anywhere (the run cuts a path after
    // its folder, and a name may hold a "/" of its own).
    for (const std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        RecordedItems byPieces;
        for (const HistoryItem& item : items) {
            const auto cut = [keep](const Text& path) {
                const std::size_t at = path.rfind(U'/');
                return std::min(path.size(), at == Text::npos ? keep : at + keep);
            };
            const std::size_t from = cut(item.oldPath);
            const std::size_t to = cut(item.newPath);
            byPieces.add(item.kind, item.inode, TextView(item.oldPath).substr(0, from),
                         PlanName(item.oldPath.substr(from)), TextView(item.newPath).substr(0, to),
                         PlanName(item.newPath.substr(to)));
        }
        HistoryWriter writer(fs, folder.path() + U"pieces", header);
        byPieces.writeTo(writer);
        ASSERT_TRUE(writer.commit(false));
        EXPECT_EQ(folder.read("pieces"), folder.read("text")) << keep;
    }
    const ParsedHistory parsed = ParseHistoryRecord(folder.read("bytes"));
    ASSERT_TRUE(parsed.record);
    ASSERT_EQ(parsed.record->items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(parsed.record->items[i].oldPath, items[i].oldPath) << i;
        EXPECT_EQ(parsed.record->items[i].newPath, items[i].newPath) << i;
        EXPECT_EQ(parsed.record->items[i].inode, items[i].inode) << i;
    }
}

// The disk is full when the record is written: the user is told, the undo log of the run before
// is gone rather than standing for this run, the journal stays, and the next start writes the
// record, which then undoes the run.
TEST(UndoHistoryRecords, AFullDiskAtTheRecordIsReportedAndTheNextStartWritesIt) {
    BatchFixture h;
    h.data.write("vantor.log", "/old/a -> /old/b\r\n");
    h.dir.write("a.t", "a");
    h.dir.write("b.t", "b");
    FaultyFileSystem faulty;
    h.fs = &faulty;
    faulty.failNth(Op::WriteAtomic, 2, ENOSPC); // 1: the header of the run in progress
    const RunOutcome outcome = h.run({U"RegUp      [Name]: "});
    EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
    EXPECT_TRUE(outcome.recordFailed);
    EXPECT_FALSE(outcome.logWritten);
    EXPECT_FALSE(outcome.rollbackEnabled);
    ASSERT_FALSE(h.prompter.records.empty());
    EXPECT_EQ(h.prompter.records.back().messageKind, MessageKind::Error);
    EXPECT_NE(h.prompter.records.back().text.find(U"history/000001.run"), Text::npos)
        << test::utf8(h.prompter.records.back().text);
    EXPECT_EQ(h.dir.names(), (Names{"A.t", "B.t"}));
    EXPECT_FALSE(h.data.exists("vantor.log"));
    EXPECT_TRUE(h.data.exists("vantor.journal"));
    EXPECT_FALSE(h.data.exists("history/000001.run"));

    const RecoveryReport next = RecoverInterruptedRun(h.realFs, h.logPath());
    EXPECT_TRUE(next.recordWritten);
    EXPECT_TRUE(next.logWritten);
    EXPECT_FALSE(h.data.exists("vantor.journal"));
    UndoHistory history(h.realFs, h.logPath());
    const UndoHistory::Listing listing = history.list();
    ASSERT_EQ(listing.runs.size(), 1u);
    EXPECT_FALSE(listing.runs[0].stopped); // the run had reached its end
    EXPECT_EQ(listing.runs[0].items, 2u);
    EXPECT_EQ(undo(h, h.realFs).restored, 2);
    EXPECT_EQ(h.dir.names(), (Names{"a.t", "b.t"}));
}

// A run stopped in its second folder (its input box cancelled) has its first folder recorded,
// marked stopped, and leaves the undo log of the run before.
TEST(UndoHistoryRecords, AStoppedRunHasTheFoldersItDidRecordedAsStopped) {
    BatchFixture h;
    h.data.write("vantor.log", "earlier\r\n");
    h.dir.write("one/a.t", "a");
    h.dir.write("two/b.t", "b");
    h.settings.singleFolder = false;
    h.settings.folderList = {h.path("one/"), h.path("two/")};
    h.prompter.inputAnswers = {Text(U"x"), std::nullopt};
    const RunOutcome outcome = h.run({U"Input      [Var ]: value|v|0", U"RegUp      [Name]: "});
    EXPECT_EQ(outcome.status, RunOutcome::Status::Stopped);
    EXPECT_EQ(h.log(), "earlier\r\n");
    EXPECT_EQ(h.dir.names("one"), (Names{"A.t"}));
    UndoHistory history(h.realFs, h.logPath());
    const UndoHistory::Listing listing = history.list();
    ASSERT_EQ(listing.runs.size(), 1u);
    EXPECT_TRUE(listing.runs[0].stopped);
    EXPECT_EQ(listing.runs[0].items, 1u);
    const UndoOutcome back = undo(h, h.realFs);
    EXPECT_EQ(back.status, UndoOutcome::Status::Undone);
    EXPECT_TRUE(back.left.empty());
    EXPECT_EQ(h.dir.names("one"), (Names{"a.t"}));
    EXPECT_EQ(h.dir.names("two"), (Names{"b.t"}));
}

// The copies of a copy run are removed by its undo.
TEST(UndoHistoryRecords, TheUndoOfACopyRunRemovesItsCopies) {
    BatchFixture h;
    h.dir.write("one/a.t", "a");
    h.dir.write("two/b.t", "b");
    h.settings.singleFolder = false;
    h.settings.folderList = {h.path("one/"), h.path("two/")};
    h.settings.move = false;
    h.settings.intoTarget = true;
    h.settings.dir2 = h.path("copies/");
    ASSERT_EQ(h.run({U"RegUp      [Name]: "}).status, RunOutcome::Status::Completed);
    EXPECT_EQ(h.dir.names("copies"), (Names{"A.t", "B.t"}));
    UndoHistory history(h.realFs, h.logPath());
    ASSERT_EQ(history.list().runs.size(), 1u);
    EXPECT_EQ(history.list().runs[0].header.mode, HistoryMode::Copy);
    const UndoOutcome back = undo(h, h.realFs);
    EXPECT_EQ(back.status, UndoOutcome::Status::Undone);
    EXPECT_TRUE(back.left.empty());
    EXPECT_EQ(h.dir.names("copies"), Names{});
    EXPECT_EQ(h.dir.names("one"), (Names{"a.t"}));
    EXPECT_EQ(h.dir.read("one/a.t"), "a");
}

// A copy the user changed after the run is no longer the run's: it stays.
TEST(UndoHistoryRecords, ACopyReplacedSinceTheRunStays) {
    BatchFixture h;
    h.dir.write("a.t", "a");
    h.settings.move = false;
    h.settings.intoTarget = true;
    h.settings.dir2 = h.path("copies/");
    ASSERT_EQ(h.run({U"RegUp      [Name]: "}).status, RunOutcome::Status::Completed);
    h.dir.write("copies/new", "the user's");
    ASSERT_EQ(std::rename(toUtf8Lossless(h.path("copies/new")).c_str(),
                          toUtf8Lossless(h.path("copies/A.t")).c_str()),
              0);
    const UndoOutcome back = undo(h, h.realFs);
    ASSERT_EQ(back.left.size(), 1u);
    EXPECT_EQ(back.left[0].why, UndoObstacle::Replaced);
    EXPECT_EQ(h.dir.read("copies/A.t"), "the user's");
}

// The undo of a swap and a chain, killed before each of its moves in turn: the next start
// finishes it, every file is under its old name, and the run is marked undone.
TEST(UndoHistoryKill, AnUndoKilledAtAnyMoveIsFinishedByTheNextStart) {
    int moves = 0;
    {
        BatchFixture h;
        for (const char* name : {"a.t", "b.t", "d.t", "e.t"}) {
            h.dir.write(name, name);
        }
        ASSERT_EQ(h.run(kSwapAndChain).status, RunOutcome::Status::Completed);
        FaultyFileSystem counting;
        undo(h, counting);
        moves = counting.calls(Op::Move);
    }
    ASSERT_GE(moves, 4);
    for (int nth = 1; nth <= moves; ++nth) {
        BatchFixture h;
        for (const char* name : {"a.t", "b.t", "d.t", "e.t"}) {
            h.dir.write(name, name);
        }
        ASSERT_EQ(h.run(kSwapAndChain).status, RunOutcome::Status::Completed);
        const pid_t pid = ::fork();
        if (pid == 0) {
            FaultyFileSystem faulty;
            faulty.crashAt(Op::Move, nth);
            undo(h, faulty);
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), FaultyFileSystem::kExitAtCall) << "move " << nth;
        ASSERT_TRUE(h.data.exists("vantor.journal")) << "move " << nth;

        const RecoveryReport report = RecoverInterruptedRun(h.realFs, h.logPath());
        EXPECT_TRUE(report.undoFinished) << "move " << nth;
        EXPECT_TRUE(report.lost.empty()) << "move " << nth;
        EXPECT_EQ(h.dir.names(), (Names{"a.t", "b.t", "d.t", "e.t"})) << "move " << nth;
        for (const char* name : {"a.t", "b.t", "d.t", "e.t"}) {
            EXPECT_EQ(h.dir.read(name), name) << "move " << nth;
        }
        EXPECT_FALSE(h.data.exists("vantor.journal")) << "move " << nth;
        EXPECT_TRUE(UndoHistory(h.realFs, h.logPath()).isUndone(1)) << "move " << nth;
        // Nothing is left to undo.
        EXPECT_EQ(undo(h, h.realFs).status, UndoOutcome::Status::NothingToUndo);
    }
}

} // namespace
} // namespace vantor
