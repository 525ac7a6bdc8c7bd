#include "BatchFixture.h"
#include "batch/UndoLog.h"

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <sys/stat.h>

namespace vantor {
namespace {

using test::BatchFixture;
using Names = std::vector<std::string>;
using Status = RunOutcome::Status;

const Text kUpper = U"RegUp      [Name]: ";
const Text kToSame = U"RegExp     [Name]: ^.*$|same";

std::string logLine(const BatchFixture& h, const std::string& from, const std::string& to) {
    return h.dir.bytes() + from + " -> " + h.dir.bytes() + to + "\r\n";
}

TEST(BatchRun, RenamesInPlaceAndLogsInProcessingOrder) {
    BatchFixture h;
    h.dir.write("b.txt", "B");
    h.dir.write("a.txt", "A");
    h.dir.write("c.jpg", "C");
    const RunOutcome outcome = h.run({kUpper});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_EQ(outcome.processed, 3);
    EXPECT_TRUE(outcome.rollbackEnabled);
    EXPECT_EQ(h.dir.names(), (Names{"A.txt", "B.txt", "C.jpg"}));
    EXPECT_EQ(h.dir.read("A.txt"), "A");
    EXPECT_EQ(h.log(), logLine(h, "a.txt", "A.txt") + logLine(h, "b.txt", "B.txt") +
                           logLine(h, "c.jpg", "C.jpg"));
    EXPECT_TRUE(h.prompter.records.empty());
}

// However a folder is named (with or without a final "/", with "." and "..", through a link),
// the run takes it once and logs its files by their paths from the root.
TEST(BatchRun, AFolderNamedInManyWaysIsTakenOnceAndLoggedByItsFullPath) {
    BatchFixture h;
    h.dir.write("d/a.t", "a");
    h.dir.write("d/sub/keep", "k");
    ASSERT_EQ(::symlink("d", (h.dir.bytes() + "link").c_str()), 0);
    h.settings.singleFolder = false;
    h.settings.folderList = {h.path("d"),    h.path("d/"),       h.path("d/./"),
                             h.path("link"), h.path("d/sub/.."), h.path("link/")};
    const RunOutcome outcome = h.run({U"Insert     [Name]: X|1"});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_EQ(outcome.processed, 1);
    EXPECT_EQ(h.dir.names("d"), (Names{"Xa.t", "sub"}));
    EXPECT_EQ(h.log(), logLine(h, "d/a.t", "d/Xa.t"));
    // The folder text of the window stays as it was typed.
    h.settings.singleFolder = true;
    h.settings.dir1 = h.path("link/../d/.");
    EXPECT_EQ(h.run({U"Insert     [Name]: Y|1"}).dir1, h.path("link/../d/./"));
    EXPECT_EQ(h.log(), logLine(h, "d/Xa.t", "d/YXa.t"));
}

TEST(BatchRun, SwappingTwoNamesNeedsNoQuestion) {
    BatchFixture h;
    h.dir.write("a.txt", "was a");
    h.dir.write("b.txt", "was b");
    const RunOutcome outcome = h.run(
        {U"RegExp     [Name]: ^a$|c", U"RegExp     [Name]: ^b$|a", U"RegExp     [Name]: ^c$|b"});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_EQ(h.dir.read("a.txt"), "was b");
    EXPECT_EQ(h.dir.read("b.txt"), "was a");
    EXPECT_TRUE(h.prompter.records.empty());
}

TEST(BatchRun, EveryFileToTheSameNameWithEachConflictAnswer) {
    struct Case {
        std::vector<ConflictAnswer> answers;
        Names names;
        std::string content; // of same.txt
        int questions;
        int kept;
        int collisions; // "overwrite" answered for a name the run gave: message 35 and a failure
    };
    const Case cases[] = {
        // "Нет": each further file keeps its name after message 35.
        {{ConflictAnswer::Keep, ConflictAnswer::Keep},
         {"b.txt", "c.txt", "same.txt"},
         "a",
         2,
         2,
         0},
        // "Да": the file renamed just before is not replaced; each further file keeps its name.
        {{ConflictAnswer::Overwrite, ConflictAnswer::Overwrite},
         {"b.txt", "c.txt", "same.txt"},
         "a",
         2,
         0,
         2},
        // "Да для всех": asked once.
        {{ConflictAnswer::OverwriteAll}, {"b.txt", "c.txt", "same.txt"}, "a", 1, 0, 2},
        // "Нет для всех": asked once, both others kept.
        {{ConflictAnswer::KeepAll}, {"b.txt", "c.txt", "same.txt"}, "a", 1, 2, 0},
    };
    for (const auto& c : cases) {
        BatchFixture h;
        h.dir.write("a.txt", "a");
        h.dir.write("b.txt", "b");
        h.dir.write("c.txt", "c");
        h.prompter.conflictAnswers.assign(c.answers.begin(), c.answers.end());
        const RunOutcome outcome = h.run({kToSame});
        EXPECT_EQ(outcome.status, Status::Completed);
        EXPECT_EQ(h.dir.names(), c.names);
        EXPECT_EQ(h.dir.read("same.txt"), c.content);
        EXPECT_EQ(outcome.kept, c.kept);
        ASSERT_EQ(outcome.failures.size(), static_cast<std::size_t>(c.collisions));
        for (const RunFailure& failure : outcome.failures) {
            EXPECT_EQ(failure.wanted, h.path("same.txt"));
            EXPECT_EQ(failure.error, EEXIST);
        }
        int questions = 0;
        int message35 = 0;
        const Text failureList = h.session.messages.text(Message::FailureList).substr(0, 10);
        for (const auto& r : h.prompter.records) {
            if (r.kind == test::PromptRecord::Kind::Conflict) {
                ++questions;
                EXPECT_EQ(r.text,
                          U"Файл \"" + h.path("same.txt") + U"\" уже существует. Перезаписать?");
            } else if (r.kind == test::PromptRecord::Kind::Message &&
                       !r.text.starts_with(failureList)) {
                ++message35;
                EXPECT_EQ(r.messageKind, MessageKind::Warning);
                EXPECT_NE(r.text.find(U".\nВ папке \"" + h.dir.path() + U"\" файл \"same.txt\""),
                          Text::npos)
                    << test::utf8(r.text);
            }
        }
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(message35, c.kept + c.collisions);
    }
}

TEST(BatchRun, AFileWithoutExtensionKeepsItsDotInTheLogOnly) {
    BatchFixture h;
    h.dir.write("readme", "r");
    const RunOutcome outcome = h.run({kUpper});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_EQ(h.dir.names(), (Names{"README"}));
    EXPECT_EQ(h.log(), logLine(h, "readme.", "README."));
    const RollbackOutcome back = h.rollback();
    EXPECT_EQ(back.restored, 1);
    EXPECT_EQ(h.dir.names(), (Names{"readme"}));
}

TEST(BatchRun, UnchangedNamesGoThroughTheirTemporaryNameAndBack) {
    BatchFixture h;
    h.dir.write("keep.txt", "k");
    h.dir.write("x.", "a name that really ends in a dot");
    const RunOutcome outcome = h.run({U"RegDown    [Name]: "});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_EQ(h.dir.names(), (Names{"keep.txt", "x."}));
    EXPECT_EQ(h.log(), logLine(h, "keep.txt", "keep.txt") + logLine(h, "x.", "x."));
}

TEST(BatchRun, CopyModeWithAndWithoutTarget) {
    {
        BatchFixture h;
        test::TempFolder target;
        h.dir.write("a.txt", "A");
        ::utimensat(AT_FDCWD, (h.dir.bytes() + "a.txt").c_str(),
                    std::array<timespec, 2>{timespec{1000, 0}, timespec{1234567890, 0}}.data(), 0);
        h.settings.move = false;
        h.settings.intoTarget = true;
        h.settings.dir2 = target.path() + U"sub/new";
        const RunOutcome outcome = h.run({kUpper});
        EXPECT_EQ(outcome.status, Status::Completed);
        EXPECT_EQ(h.dir.names(), (Names{"a.txt"}));
        EXPECT_EQ(target.read("sub/new/A.txt"), "A");
        struct stat st {};
        ::stat((target.bytes() + "sub/new/A.txt").c_str(), &st);
        EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
        EXPECT_EQ(h.log(), "");
        EXPECT_TRUE(outcome.logWritten);
        EXPECT_FALSE(outcome.rollbackEnabled);
        EXPECT_EQ(outcome.dir2, target.path() + U"sub/new/");
    }
    {
        BatchFixture h;
        h.dir.write("a.txt", "A");
        h.dir.write("b.txt", "B");
        h.settings.move = false;
        // b.txt keeps its name: a copy onto its own old name copies nothing.
        const RunOutcome outcome = h.run({U"RegExp     [Name]: ^a$|A"});
        EXPECT_EQ(outcome.status, Status::Completed);
        EXPECT_EQ(h.dir.names(), (Names{"A.txt", "a.txt", "b.txt"}));
        EXPECT_EQ(h.dir.read("A.txt"), "A");
        EXPECT_TRUE(outcome.failures.empty());
    }
}

TEST(BatchRun, MoveIntoATargetFolderAndRollBack) {
    BatchFixture h;
    test::TempFolder target;
    h.dir.write("one.txt", "1");
    h.dir.write("two.txt", "2");
    h.settings.intoTarget = true;
    h.settings.dir2 = target.path();
    const RunOutcome outcome = h.run({kUpper});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_TRUE(h.dir.names().empty());
    EXPECT_EQ(target.names(), (Names{"ONE.txt", "TWO.txt"}));
    const RollbackOutcome back = h.rollback();
    EXPECT_EQ(back.restored, 2);
    EXPECT_EQ(h.dir.names(), (Names{"one.txt", "two.txt"}));
    EXPECT_TRUE(target.names().empty());
    EXPECT_FALSE(back.rollbackEnabled);
}

TEST(BatchRun, StopDuringTheThirdFileOfTheSecondFolder) {
    BatchFixture h;
    test::TempFolder second;
    h.dir.write("f1.txt", "");
    h.dir.write("f2.txt", "");
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
        second.write(n, n);
    }
    h.data.write("vantor.log", "previous log\r\n");
    h.settings.singleFolder = false;
    h.settings.folderList = {h.dir.path(), second.path()};
    // Upper-cases every name; the third file of the second folder stops the script. The folder
    // the script stopped in is left as it was, since its plan is not carried out.
    const RunOutcome outcome = h.run({kUpper, U"RegExp     [All ]: ^C\\.txt$|%stop%.%now%"});
    EXPECT_EQ(outcome.status, Status::Stopped);
    EXPECT_EQ(h.dir.names(), (Names{"F1.txt", "F2.txt"}));
    EXPECT_EQ(second.names(), (Names{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
    EXPECT_EQ(h.log(), "previous log\r\n");
    EXPECT_TRUE(outcome.rollbackEnabled); // earlier renames of this run were recorded
    EXPECT_EQ(outcome.processed, 5);
}

TEST(BatchRun, CountersStartAgainInEveryFolderOnlyWithFcount) {
    for (const bool perFolder : {true, false}) {
        BatchFixture h;
        test::TempFolder second;
        h.dir.write("a.txt", "");
        h.dir.write("b.txt", "");
        second.write("c.txt", "");
        second.write("d.txt", "");
        h.settings.singleFolder = false;
        h.settings.folderList = {h.dir.path(), second.path()};
        const RunOutcome outcome =
            h.run({perFolder ? U"Counter123 [Name]: 1|%fcount%|2|%dirnum%_%count%_%name%"
                             : U"Counter123 [Name]: 1||2|%dirnum%_%count%_%name%"});
        EXPECT_EQ(outcome.status, Status::Completed);
        EXPECT_EQ(h.dir.names(), (Names{"1_01_a.txt", "1_02_b.txt"}));
        EXPECT_EQ(second.names(), perFolder ? (Names{"2_01_c.txt", "2_02_d.txt"})
                                            : (Names{"2_03_c.txt", "2_04_d.txt"}));
    }
}

// A folder is listed in the collation order, case ignored; the test programs pin it to the root
// order (Latin before Cyrillic), so a counter numbers the same files on every machine.
TEST(BatchRun, CountersNumberTheFilesInCollationOrder) {
    BatchFixture h;
    for (const char* name : {"яма.t", "Zoo.t", "борщ.t", "apple.t", "Арбуз.t"}) {
        h.dir.write(name, name);
    }
    EXPECT_EQ(h.run({U"Counter123 [Name]: 1||1|%count%_%name%"}).status, Status::Completed);
    EXPECT_EQ(h.dir.names(), (Names{"1_apple.t", "2_Zoo.t", "3_Арбуз.t", "4_борщ.t", "5_яма.t"}));
    EXPECT_EQ(h.dir.read("3_Арбуз.t"), "Арбуз.t");
}

TEST(BatchRun, AStopLeavesTheFolderAsItWasEvenWhereAFileWasToTakeAnotherOne) {
    BatchFixture h;
    h.dir.write("1.txt", "one");
    h.dir.write("2.txt", "two");
    h.dir.write("3.txt", "three");
    // 1 -> 2 is planned (2 is to leave its name), then the script stops on 2: nothing of the
    // folder's plan is carried out, so every file keeps its old name and nothing failed.
    const RunOutcome outcome =
        h.run({U"RegExp     [All ]: ^2\\.txt$|%stop%.%now%", U"RegExp     [Name]: ^1$|2"});
    EXPECT_EQ(outcome.status, Status::Stopped);
    EXPECT_EQ(h.dir.names(), (Names{"1.txt", "2.txt", "3.txt"}));
    EXPECT_EQ(h.dir.read("1.txt"), "one");
    EXPECT_EQ(h.dir.read("2.txt"), "two");
    EXPECT_EQ(h.dir.read("3.txt"), "three");
    EXPECT_TRUE(outcome.failures.empty());
}

TEST(BatchRun, AKeptConflictWhoseOldNameWasTakenUndoesTheRenameThatTookIt) {
    BatchFixture h;
    h.dir.write("a.txt", "a");
    h.dir.write("x.txt", "x");
    // a -> x first; then x -> x is taken by a: "Нет" keeps it, and its own old name is a's new
    // one, so a's rename is undone.
    h.prompter.conflictAnswers = {ConflictAnswer::Keep};
    const RunOutcome outcome = h.run({U"RegExp     [Name]: ^.*$|x"});
    EXPECT_EQ(h.dir.names(), (Names{"a.txt", "x.txt"}));
    EXPECT_EQ(h.dir.read("a.txt"), "a");
    EXPECT_EQ(h.dir.read("x.txt"), "x");
    EXPECT_EQ(h.log(), "");
    EXPECT_EQ(outcome.failures.size(), 1u);
}

TEST(BatchRun, FinalMoveThatFailsGivesTheOldNameBackAndIsReported) {
    BatchFixture h;
    h.dir.write("a.txt", "a");
    h.dir.write("b.txt", "b");
    ::mkdir((h.dir.bytes() + "A.txt").c_str(), 0700); // the new name is a folder
    h.settings.reportDone = true;
    const RunOutcome outcome = h.run({kUpper});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_EQ(h.dir.names(), (Names{"A.txt", "B.txt", "a.txt"}));
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].path, h.path("a.txt"));
    EXPECT_EQ(h.log(), logLine(h, "b.txt", "B.txt"));
    // No claim of success: the failure is reported instead of message 46.
    const auto messages = h.prompter.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find(U"Файлы, которые не удалось переименовать (1):"), 0u);
}

TEST(BatchRun, LongNamesGetAShorterTemporaryName) {
    BatchFixture h;
    const std::string longName = std::string(250, 'x') + ".txt"; // 254 bytes
    h.dir.write(longName, "long");
    h.dir.write("_tmp_out_b.txt", "a user's file that looks temporary");
    h.dir.write("b.txt", "b");
    const RunOutcome outcome = h.run({kUpper});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(h.dir.names(), (Names{"B.txt", std::string(250, 'X') + ".txt", "_TMP_OUT_B.txt"}));
    EXPECT_EQ(h.dir.read("B.txt"), "b");
    EXPECT_EQ(h.dir.read("_TMP_OUT_B.txt"), "a user's file that looks temporary");
}

TEST(BatchRun, MessagesOfRunsThatDoNotRun) {
    {
        BatchFixture h; // nothing in the folder
        const RunOutcome outcome = h.run({kUpper});
        EXPECT_EQ(outcome.status, Status::NotRun);
        EXPECT_EQ(outcome.notRunReason, RunOutcome::NotRunReason::NoFiles);
        EXPECT_EQ(h.prompter.messages(),
                  (std::vector<Text>{U"Нет ни одного файла для переименовывания!"}));
        EXPECT_FALSE(h.data.exists("vantor.log"));
    }
    {
        BatchFixture h;
        h.dir.write("a.txt");
        h.settings.masks = U" , ,";
        const RunOutcome outcome = h.run({kUpper});
        EXPECT_EQ(outcome.notRunReason, RunOutcome::NotRunReason::NoMasks);
        EXPECT_TRUE(outcome.masksReset);
        ASSERT_EQ(h.prompter.messages().size(), 2u);
        EXPECT_EQ(h.prompter.records[0].messageKind, MessageKind::Warning);
        EXPECT_EQ(h.prompter.messages()[0],
                  U"Нет ни одной маски файлов. Установлена '*.*'\nОперация прервана");
    }
    {
        BatchFixture h;
        h.dir.write("a.txt");
        const RunOutcome outcome = h.run({U"Nope       [Name]: "});
        EXPECT_EQ(outcome.notRunReason, RunOutcome::NotRunReason::CompileError);
        EXPECT_EQ(h.dir.names(), (Names{"a.txt"}));
    }
    {
        BatchFixture h;
        h.dir.write("a.txt");
        h.settings.masks = U"[abc";
        const RunOutcome outcome = h.run({kUpper});
        EXPECT_EQ(outcome.status, Status::Failed);
        EXPECT_EQ(outcome.error, U"'[abc' is an invalid mask at (1)");
        EXPECT_EQ(h.dir.names(), (Names{"a.txt"}));
    }
}

TEST(BatchRun, MasksFilterAndTheAutomaticModeSuppressesInformation) {
    BatchFixture h;
    h.dir.write("a.jpg");
    h.dir.write("b.txt");
    h.dir.write("noext");
    h.settings.masks = U"*.jpg, *.";
    h.session.autoMode = true;
    const RunOutcome outcome = h.run({kUpper});
    EXPECT_EQ(outcome.processed, 2);
    EXPECT_EQ(h.dir.names(), (Names{"A.jpg", "NOEXT", "b.txt"}));
    EXPECT_TRUE(h.prompter.records.empty());
}

TEST(BatchRun, ProgressBudgetOf500StepsAFolder) {
    BatchFixture h;
    test::TempFolder f2;
    test::TempFolder f3;
    for (int i = 0; i < 10; ++i) {
        h.dir.write("a" + std::to_string(i) + ".t");
    }
    for (int i = 0; i < 700; ++i) {
        f2.write("b" + std::to_string(i) + ".t");
    }
    for (int i = 0; i < 20; ++i) {
        f3.write("c" + std::to_string(i) + ".t");
    }
    h.settings.singleFolder = false;
    h.settings.folderList = {h.dir.path(), f2.path(), f3.path()};
    const RunOutcome outcome = h.run({U"RegDown    [Name]: "});
    EXPECT_EQ(outcome.processed, 730);
    EXPECT_EQ(h.progress.maximum, 530);
    EXPECT_FALSE(h.progress.shown);
    EXPECT_GT(h.prompter.pumps, 730 / 30);
}

TEST(BatchRun, FolderModeRenamesDeepestFirstAndKeepsPathsAsOnDisk) {
    BatchFixture h;
    h.dir.write("Photos/Trip/x.jpg", "x");
    h.settings.renameFolders = true;
    h.settings.singleFolder = false;
    h.settings.folderList = {h.path("Photos/"), h.path("Photos/Trip/"), h.path("gone/")};
    const RunOutcome outcome = h.run({kUpper});
    EXPECT_EQ(outcome.status, Status::Completed);
    EXPECT_EQ(outcome.processed, 2);
    EXPECT_EQ(h.dir.names(), (Names{"PHOTOS"}));
    EXPECT_EQ(h.dir.names("PHOTOS"), (Names{"TRIP"}));
    EXPECT_EQ(h.dir.read("PHOTOS/TRIP/x.jpg"), "x");
    ASSERT_TRUE(outcome.folderList.has_value());
    EXPECT_EQ(*outcome.folderList,
              (std::vector<Text>{h.path("gone/"), h.path("Photos/"), h.path("Photos/Trip/")}));
    // The subfolder first, under its parent's old name; the new paths have no final "/".
    EXPECT_EQ(h.log(), h.dir.bytes() + "Photos/Trip/ -> " + h.dir.bytes() + "Photos/TRIP.\r\n" +
                           h.dir.bytes() + "Photos/ -> " + h.dir.bytes() + "PHOTOS.\r\n");
}

TEST(BatchRun, FolderRenamedByOneRenameOrMergedIntoAnExistingFolder) {
    BatchFixture h;
    h.dir.write("a/inner.txt", "i");
    h.dir.write("b/other.txt", "o");
    struct stat before {};
    ::stat((h.dir.bytes() + "a").c_str(), &before);
    h.settings.renameFolders = true;
    h.settings.singleFolder = false;
    h.settings.folderList = {h.path("a/")};
    h.run({U"RegExp     [Name]: a|c"});
    struct stat after {};
    ::stat((h.dir.bytes() + "c").c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino); // moved, not rebuilt
    h.settings.folderList = {h.path("c/")};
    h.run({U"RegExp     [Name]: c|b"});
    EXPECT_EQ(h.dir.names(), (Names{"b"}));
    EXPECT_EQ(h.dir.names("b"), (Names{"inner.txt", "other.txt"}));
}

TEST(BatchRun, RollbackAsksOnMissingFilesAndBadLines) {
    BatchFixture h;
    h.dir.write("A.txt");
    h.data.write("vantor.log", h.dir.bytes() + "a.txt -> " + h.dir.bytes() + "A.txt\r\n\r\n" +
                                   h.dir.bytes() + "b.txt -> " + h.dir.bytes() + "B.txt\r\n");
    h.prompter.askAnswers = {true, true};
    const RollbackOutcome back = h.rollback();
    EXPECT_EQ(back.restored, 1);
    EXPECT_EQ(h.dir.names(), (Names{"a.txt"}));
    ASSERT_EQ(h.prompter.records.size(), 2u);
    EXPECT_EQ(h.prompter.records[0].text, U"Ошибка в логе, в строке 2. Продолжать откат?");
    EXPECT_EQ(h.prompter.records[0].buttons, QuestionButtons::YesNo);
    EXPECT_EQ(h.prompter.records[1].text,
              U"Файл \"" + h.path("B.txt") + U"\" не найден. Продолжать откат?");

    BatchFixture none;
    const RollbackOutcome missing = none.rollback();
    EXPECT_TRUE(missing.logMissing);
    EXPECT_EQ(none.prompter.messages(), (std::vector<Text>{U"Файл \"" + none.logPath() +
                                                           U"\" не найден. Откат не возможен."}));
}

TEST(BatchRun, RollbackNoEndsIt) {
    BatchFixture h;
    h.data.write("vantor.log", "broken\r\n" + h.dir.bytes() + "a -> " + h.dir.bytes() + "b\r\n");
    h.dir.write("b");
    h.prompter.askAnswers = {false};
    const RollbackOutcome back = h.rollback();
    EXPECT_TRUE(back.stoppedByUser);
    EXPECT_EQ(h.dir.names(), (Names{"b"}));
}

TEST(UndoLog, PathsThatTheLineFormatCannotCarryAreEscaped) {
    const Text odd = U"/t/a -> b\\c\nd\re>";
    const std::string line = UndoLog::formatLine(odd, U"/t/new");
    EXPECT_EQ(line, "/t/a -\\> b\\\\c\\nd\\re\\> -> /t/new\r\n");
    const auto parsed = UndoLog::parseLine(line.substr(0, line.size() - 2));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->oldPath, odd);
    EXPECT_EQ(parsed->newPath, U"/t/new");
    EXPECT_EQ(UndoLog::formatLine(U"/t/plain name.txt", U"/t/x"), "/t/plain name.txt -> /t/x\r\n");
    const std::string raw = "/t/caf\xE9";
    EXPECT_EQ(UndoLog::formatLine(fromUtf8Lossless(raw), U"/t/x"), raw + " -> /t/x\r\n");
    EXPECT_EQ(UndoLog::splitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// The executor writes each path as a folder and a name: the line must be the one of the whole
// paths, whatever the pieces hold and wherever they are cut.
TEST(UndoLog, ALineWrittenInPiecesIsTheLineOfTheWholePaths) {
    const Text raw = fromUtf8Lossless("caf\xE9");
    const std::vector<std::pair<Text, Text>> cases = {
        {U"/t/", U"plain.txt"}, {U"/t/", U"a -> b\\c\nd\re>"},
        {U"/t>/", U"x"},        {U"/t/é/", U"ÿ.txt"},
        {U"/t/", raw},          {U"", U""},
    };
    for (const auto& [folder, name] : cases) {
        std::string line = "kept";
        UndoLog::appendLine(line, {folder, name, U"."}, {name, folder});
        EXPECT_EQ(line, "kept" + UndoLog::formatLine(folder + name + U".", name + folder))
            << toUtf8Lossless(folder + name);
        // The same with the folder escaped once beforehand and the name held compactly.
        std::string escapedFolder;
        UndoLog::escapePath(escapedFolder, folder);
        std::string escapedName;
        UndoLog::escapePath(escapedName, PlanName(name));
        std::string byFolder = "kept";
        UndoLog::appendLine(byFolder, {escapedFolder, PlanName(name), U"."},
                            {escapedName, PlanName(folder)});
        EXPECT_EQ(byFolder, line) << toUtf8Lossless(folder + name);
    }
}

TEST(BatchRun, NamesWithArrowsAndLineBreaksRollBackExactly) {
    BatchFixture h;
    h.dir.write("x -> y.txt", "1");
    h.dir.write("line\nbreak.txt", "2");
    h.run({kUpper});
    EXPECT_EQ(h.dir.names(), (Names{"LINE BREAK.txt", "X -  Y.txt"}));
    h.rollback();
    EXPECT_EQ(h.dir.names(), (Names{"line\nbreak.txt", "x -> y.txt"}));
}

} // namespace
} // namespace vantor
