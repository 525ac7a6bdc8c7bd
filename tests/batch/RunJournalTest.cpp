// The run journal's records as bytes on disk, and read back as the recovery sees them.

#include "batch/RunJournal.h"
#include "batch/RecordFields.h"
#include "batch/TemporaryName.h"
#include "fixtures/FaultyFileSystem.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::TempFolder;

// One record of every kind, with names that need escaping: a tab, a backslash, a line feed, a
// carriage return, Cyrillic letters and a byte that is not UTF-8 (U+DC80 + byte).
void writeEveryRecord(RunJournal& journal, const Text& logPath) {
    ASSERT_TRUE(journal.begin(RunJournal::Mode::Copy, logPath));
    const Text raw = Text(U"r") + static_cast<char32_t>(0xDCE9) + U".t";
    ASSERT_TRUE(journal.folder(U"/in/", U"/out/",
                               {{11, U"a\tb.t", TemporaryName(U"a\tb.t", 0), U"a\tb.t"},
                                {12, U"README", U"tmp2", U"README."},
                                {13, raw, TemporaryName(raw, 0), raw}}));
    ASSERT_TRUE(journal.tempName(12, U"tmp\\3"));
    ASSERT_TRUE(journal.moveIntent(11, U"/out/x\ny"));
    ASSERT_TRUE(journal.copyIntent(13, U"/out/копия"));
    ASSERT_TRUE(journal.folderIntent(U"/in/old/", U"/in/new", U"/in/new."));
    journal.done(11, U"x\ry", U"x\ry");
    journal.done(12, U"README", U"README.");
    journal.back(13, raw);
    journal.copied(13, U"/out/копия");
    ASSERT_TRUE(journal.flush());
}

TEST(RunJournal, WritesOneTabSeparatedLineARecordWithEscapedFields) {
    TempFolder data;
    PosixFileSystem fs;
    const Text logPath = data.path() + U"vantor.log";
    RunJournal journal(fs, RunJournal::pathFor(logPath));
    writeEveryRecord(journal, logPath);

    const std::string log = data.bytes() + "vantor.log";
    EXPECT_EQ(data.read("vantor.journal"), "VANTOR-JOURNAL\t1\tcopy\t" + log +
                                               "\n"
                                               "FOLDER\t/in/\t/out/\n"
                                               "FILE\t11\ta\\tb.t\t\t\n"
                                               "FILE\t12\tREADME\ttmp2\tREADME.\n"
                                               "FILE\t13\tr\xE9.t\t\t\n"
                                               "TEMP\t12\ttmp\\\\3\n"
                                               "MOVE\t11\t/out/x\\ny\n"
                                               "COPY\t13\t/out/копия\n"
                                               "DIR\t/in/old/\t/in/new\t/in/new.\n"
                                               "DONE\t11\tx\\ry\t\n"
                                               "DONE\t12\tREADME\tREADME.\n"
                                               "BACK\t13\tr\xE9.t\n"
                                               "COPIED\t13\t/out/копия\n");

    journal.remove();
    EXPECT_FALSE(data.exists("vantor.journal"));
}

TEST(RunJournal, ReadsBackWhatItWrote) {
    TempFolder data;
    PosixFileSystem fs;
    const Text logPath = data.path() + U"vantor.log";
    RunJournal journal(fs, RunJournal::pathFor(logPath));
    writeEveryRecord(journal, logPath);

    const auto contents = RunJournal::read(data.read("vantor.journal"));
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->mode, RunJournal::Mode::Copy);
    EXPECT_EQ(contents->logPath, logPath);
    ASSERT_EQ(contents->folders.size(), 1u);
    const JournalFolder& folder = contents->folders[0];
    EXPECT_EQ(folder.folder, U"/in/");
    EXPECT_EQ(folder.target, U"/out/");
    ASSERT_EQ(folder.files.size(), 3u);

    const JournalFile& tab = folder.files[0];
    EXPECT_EQ(tab.inode, 11u);
    EXPECT_EQ(tab.onDisk, U"a\tb.t");
    EXPECT_EQ(tab.temp, U"_tmp_out_a\tb.t");
    EXPECT_EQ(tab.listed, U"a\tb.t");
    EXPECT_EQ(tab.moveIntent, U"/out/x\ny");
    ASSERT_TRUE(tab.done);
    EXPECT_EQ(tab.done->first, U"/out/x\ry");
    EXPECT_EQ(tab.done->second, U"/out/x\ry");

    const JournalFile& readme = folder.files[1];
    EXPECT_EQ(readme.temp, U"tmp\\3"); // the TEMP record replaces the one of the FILE record
    EXPECT_EQ(readme.listed, U"README.");
    ASSERT_TRUE(readme.done);
    EXPECT_EQ(readme.done->first, U"/out/README");
    EXPECT_EQ(readme.done->second, U"/out/README.");

    const JournalFile& raw = folder.files[2];
    EXPECT_EQ(raw.onDisk, Text(U"r") + static_cast<char32_t>(0xDCE9) + U".t");
    EXPECT_EQ(raw.back, raw.onDisk);
    EXPECT_EQ(raw.copyIntent, U"/out/копия");
    EXPECT_TRUE(raw.copied);
    EXPECT_FALSE(raw.done);

    ASSERT_EQ(contents->folderRenames.size(), 1u);
    EXPECT_EQ(contents->folderRenames[0].from, U"/in/old/");
    EXPECT_EQ(contents->folderRenames[0].to, U"/in/new");
    EXPECT_EQ(contents->folderRenames[0].logged, U"/in/new.");
}

TEST(RunJournal, ReadsOnlyCompleteLinesAndPassesOverWhatItDoesNotKnow) {
    const auto contents = RunJournal::read("VANTOR-JOURNAL\t1\trollback\t/s/vantor.log\n"
                                           "DONE\t5\tbefore any folder\n"
                                           "FOLDER\t/in/\t/in/\n"
                                           "FILE\t5\ta.t\t\t\n"
                                           "FILE\t6\tshort\n"
                                           "BACK\t7\tnot listed\n"
                                           "RENAME\t5\tunknown kind\n"
                                           "BACK\t5\ta (1).t\n"
                                           "DONE\t5\tcut off by a crash");
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->mode, RunJournal::Mode::Rollback);
    ASSERT_EQ(contents->folders.size(), 1u);
    ASSERT_EQ(contents->folders[0].files.size(), 1u);
    const JournalFile& file = contents->folders[0].files[0];
    EXPECT_EQ(file.back, U"a (1).t");
    EXPECT_FALSE(file.done);

    // A journal that a crash left without a complete line names no undo log.
    const auto empty = RunJournal::read("VANTOR-JOURNAL\t1\tmo");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->logPath);
    EXPECT_TRUE(empty->folders.empty());

    EXPECT_FALSE(RunJournal::read("FOLDER\t/in/\t/in/\n"));
    EXPECT_FALSE(RunJournal::read("VANTOR-JOURNAL\t1\tmove\n"));
}

// At a run's normal end the journal is written out, but synced only when it holds a copy's
// COPIED (without it, a copy is taken for unfinished): a move's DONE need not be durable, the
// plan and the inodes tell where the file went.
TEST(RunJournal, SettlingSyncsOnlyForACopysCompletion) {
    using Op = test::FaultyFileSystem::Op;
    TempFolder data;
    test::FaultyFileSystem fs;
    const Text logPath = data.path() + U"vantor.log";
    RunJournal journal(fs, RunJournal::pathFor(logPath));
    ASSERT_TRUE(journal.begin(RunJournal::Mode::Copy, logPath));
    const int synced = fs.calls(Op::Sync);
    journal.done(7, U"b.t", U"b.t");
    ASSERT_TRUE(journal.settle());
    EXPECT_EQ(fs.calls(Op::Sync), synced);
    EXPECT_NE(data.read("vantor.journal").find("DONE\t7\tb.t\t\n"), std::string::npos);
    journal.copied(8, U"/out/c.t");
    ASSERT_TRUE(journal.settle());
    EXPECT_EQ(fs.calls(Op::Sync), synced + 1);
    journal.done(9, U"d.t", U"d.t");
    ASSERT_TRUE(journal.settle()); // the COPIED is durable already
    EXPECT_EQ(fs.calls(Op::Sync), synced + 1);
    EXPECT_NE(data.read("vantor.journal").find("COPIED\t8\t/out/c.t\nDONE\t9"), std::string::npos);
}

// The executor writes a folder's records from the plan's pieces (a folder and a name, the file's
// flag for a final dot): they must be the records of the whole texts, byte for byte.
TEST(RunJournal, RecordsWrittenFromPiecesAreTheRecordsOfTheWholeTexts) {
    const Text raw = fromUtf8Lossless("caf\xE9");
    const std::vector<std::pair<Text, Text>> cases = {
        {U"/in/", U"a.t"}, {U"/in/", U"b\tc\\d\ne\r"},
        {U"/ü\t/", U"x"},  {U"/in/", raw},
        {U"/in/", U"ÿ"},   {U"", U""},
    };
    for (const auto& [folder, name] : cases) {
        for (const bool dot : {false, true}) {
            TempFolder data;
            PosixFileSystem fs;
            const Text logPath = data.path() + U"vantor.log";
            RunJournal whole(fs, RunJournal::pathFor(logPath));
            ASSERT_TRUE(whole.begin(RunJournal::Mode::Move, logPath));
            whole.file({7, name, TemporaryName(name, 0), dot ? name + U"." : name});
            whole.planned(7, folder + name, name + folder);
            ASSERT_TRUE(whole.flush());
            const std::string expected = data.read("vantor.journal");
            whole.remove();
            RunJournal pieces(fs, RunJournal::pathFor(logPath));
            ASSERT_TRUE(pieces.begin(RunJournal::Mode::Move, logPath));
            pieces.file(7, name, dot);
            pieces.planned(7, {folder, name}, {name, folder});
            ASSERT_TRUE(pieces.flush());
            EXPECT_EQ(data.read("vantor.journal"), expected) << toUtf8Lossless(folder + name);
            pieces.remove();
            // The folder escaped once beforehand, the names held compactly.
            std::string escapedFolder;
            appendEscaped(escapedFolder, folder);
            std::string escapedName;
            appendEscaped(escapedName, PlanName(name));
            RunJournal escaped(fs, RunJournal::pathFor(logPath));
            ASSERT_TRUE(escaped.begin(RunJournal::Mode::Move, logPath));
            escaped.file(7, PlanName(name), dot);
            escaped.planned(7, escapedFolder, PlanName(name), escapedName, PlanName(folder));
            ASSERT_TRUE(escaped.flush());
            EXPECT_EQ(data.read("vantor.journal"), expected) << toUtf8Lossless(folder + name);
        }
    }
}

// Every inode is written in full and read back, the smallest, the round ones and the largest.
TEST(RunJournal, InodesAreWrittenInFull) {
    TempFolder data;
    PosixFileSystem fs;
    const Text logPath = data.path() + U"vantor.log";
    RunJournal journal(fs, RunJournal::pathFor(logPath));
    ASSERT_TRUE(journal.begin(RunJournal::Mode::Move, logPath));
    journal.beginDirectFolder(U"/in/", U"/in/");
    const std::uint64_t inodes[] = {0, 9, 10, 99, 100, 12345, 1000000, 18446744073709551615ULL};
    for (const std::uint64_t inode : inodes) {
        journal.file(inode, PlanName(U"f" + toText(static_cast<std::int64_t>(inode % 1000))),
                     false);
        journal.done(inode, PlanName(U"g"), PlanName(U"g"));
    }
    ASSERT_TRUE(journal.endFolder());
    EXPECT_NE(data.read("vantor.journal").find("FILE\t18446744073709551615\t"), std::string::npos);
    const auto contents = RunJournal::read(data.read("vantor.journal"));
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->folders.size(), 1u);
    const auto& files = contents->folders[0].files;
    ASSERT_EQ(files.size(), std::size(inodes));
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].inode, inodes[i]);
        EXPECT_TRUE(files[i].done) << inodes[i];
    }
}

// A folder whose files move straight to their new names: the plan's records, read back.
TEST(RunJournal, AFolderMovedStraightToItsNewNamesCarriesItsPlan) {
    TempFolder data;
    PosixFileSystem fs;
    const Text logPath = data.path() + U"vantor.log";
    RunJournal journal(fs, RunJournal::pathFor(logPath));
    ASSERT_TRUE(journal.begin(RunJournal::Mode::Move, logPath));
    journal.beginDirectFolder(U"/in/", U"/in/");
    journal.file({21, U"a.t", TemporaryName(U"a.t", 0), U"a.t"});
    journal.file({22, U"readme", TemporaryName(U"readme", 0), U"readme."});
    journal.planned(21, U"/in/b\tc.t", U"/in/b\tc.t");
    journal.planned(22, U"/in/README", U"/in/README.");
    ASSERT_TRUE(journal.endFolder());
    const std::string log = data.bytes() + "vantor.log";
    EXPECT_EQ(data.read("vantor.journal"), "VANTOR-JOURNAL\t1\tmove\t" + log +
                                               "\n"
                                               "FOLDER\t/in/\t/in/\n"
                                               "DIRECT\n"
                                               "FILE\t21\ta.t\t\t\n"
                                               "FILE\t22\treadme\t\treadme.\n"
                                               "PLAN\t21\t/in/b\\tc.t\t/in/b\\tc.t\n"
                                               "PLAN\t22\t/in/README\t/in/README.\n");
    const auto contents = RunJournal::read(data.read("vantor.journal"));
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->folders.size(), 1u);
    EXPECT_TRUE(contents->folders[0].direct);
    const auto& files = contents->folders[0].files;
    ASSERT_EQ(files.size(), 2u);
    ASSERT_TRUE(files[1].planned);
    EXPECT_EQ(files[1].planned->first, U"/in/README");
    EXPECT_EQ(files[1].planned->second, U"/in/README.");
    EXPECT_EQ(files[0].planned->first, U"/in/b\tc.t");
    // A journal of the two-phase run has no such records.
    const auto old = RunJournal::read("VANTOR-JOURNAL\t1\tmove\t/s/vantor.log\n"
                                      "FOLDER\t/in/\t/in/\n"
                                      "FILE\t5\ta.t\t\t\n");
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->folders[0].direct);
    EXPECT_FALSE(old->folders[0].files[0].planned);
}

TEST(RunJournal, LivesBesideTheUndoLog) {
    EXPECT_EQ(RunJournal::pathFor(U"/state/vantor.log"), U"/state/vantor.journal");
    EXPECT_EQ(RunJournal::pathFor(U"/st.ate/log"), U"/st.ate/log.journal");
}

TEST(RunJournal, RefusesToBeginBesideAnotherJournal) {
    TempFolder data;
    data.write("vantor.journal", "VANTOR-JOURNAL\t1\tmove\t/x\n");
    PosixFileSystem fs;
    RunJournal journal(fs, data.path() + U"vantor.journal");
    EXPECT_EQ(journal.begin(RunJournal::Mode::Move, data.path() + U"vantor.log").error, EEXIST);
    EXPECT_EQ(data.read("vantor.journal"), "VANTOR-JOURNAL\t1\tmove\t/x\n");
}

} // namespace
} // namespace vantor
