// Recovery from journals written by hand, byte for byte, beside the files a run or a rollback
// left on disk when it was interrupted: what every file is called afterwards (and that it is
// the same file), the undo log, whether the journal stays, and the text the user is shown.

#include "BatchFixture.h"
#include "batch/Recovery.h"
#include "fixtures/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantor {
namespace {

using test::TempFolder;

// A file before or after the recovery, below the row's folder. A path ending in "/" is an
// empty folder. "{R}" in a content stands for the row's folder (ending in "/"), "{x}" for the
// inode of the file that was created with the content "x".
struct Entry {
    std::string path;
    std::string content;
    // After the recovery: a file written by it (the undo log). Every other file must be the
    // very file that had this content before (same inode).
    bool fresh = false;
};

struct Row {
    std::string what;
    std::vector<Entry> before;
    std::vector<Entry> after;
    std::string message; // "{R}" for the row's folder
    bool held = false;   // another process holds the journal's lock
};

const std::string kJournal = "state/vantor.journal";
const std::string kLog = "state/vantor.log";
// The journal renamed aside by a recovery that could not finish, its date in its name.
const std::string kAside = "state/vantor.journal.{date}";

const std::string kMove = "VANTOR-JOURNAL\t1\tmove\t{R}state/vantor.log\n";
const std::string kCopy = "VANTOR-JOURNAL\t1\tcopy\t{R}state/vantor.log\n";
const std::string kFolders = "VANTOR-JOURNAL\t1\tfolders\t{R}state/vantor.log\n";
const std::string kRollback = "VANTOR-JOURNAL\t1\trollback\t{R}state/vantor.log\n";
const std::string kInPlace = "FOLDER\t{R}in/\t{R}in/\n";
const std::string kIntoOut = "FOLDER\t{R}in/\t{R}out/\n";
// The undo log of the run before.
const std::string kPrevious = "{R}old/x.t -> {R}old/X.t\r\n";

// Replaces "{R}" and "{content}" in a text.
std::string expand(const std::string& text, const std::string& root,
                   const std::map<std::string, std::uint64_t>& inodes) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = text.find('{', at);
        if (open == std::string::npos) {
            return out + text.substr(at);
        }
        const std::size_t close = text.find('}', open);
        out += text.substr(at, open - at);
        const std::string key = text.substr(open + 1, close - open - 1);
        if (key == "R") {
            out += root;
        } else {
            const auto it = inodes.find(key);
            EXPECT_NE(it, inodes.end()) << "no file with the content " << key;
            out += it == inodes.end() ? "?" : std::to_string(it->second);
        }
        at = close + 1;
    }
}

struct Found {
    std::string content;
    std::uint64_t inode = 0;
};

// Every file and every empty folder below the root.
std::map<std::string, Found> tree(const std::string& root) {
    std::map<std::string, Found> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = e.path().string().substr(root.size());
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        if (S_ISDIR(st.st_mode)) {
            if (std::filesystem::is_empty(e.path())) {
                out[path + "/"] = {};
            }
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        out[path] = {std::string(std::istreambuf_iterator<char>(in), {}),
                     static_cast<std::uint64_t>(st.st_ino)};
    }
    return out;
}

// A child process that holds the lock of `path` until `release` is written to.
struct LockHolder {
    pid_t pid = -1;
    int release = -1;

    explicit LockHolder(const std::string& path) {
        int locked[2];
        int wait[2];
        EXPECT_EQ(::pipe(locked), 0);
        EXPECT_EQ(::pipe(wait), 0);
        pid = ::fork();
        if (pid == 0) {
            ::close(wait[1]);
            const int fd = ::open(path.c_str(), O_RDWR);
            const bool ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            char c = ok ? '1' : '0';
            (void)!::write(locked[1], &c, 1);
            (void)!::read(wait[0], &c, 1);
            std::_Exit(0);
        }
        char c = 0;
        EXPECT_EQ(::read(locked[0], &c, 1), 1);
        EXPECT_EQ(c, '1');
        ::close(locked[0]);
        ::close(locked[1]);
        ::close(wait[0]);
        release = wait[1];
    }
    ~LockHolder() {
        ::close(release);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

TEST(RecoveryTable, EachInterruptedRunOrRollbackIsFinishedFromItsJournal) {
    const std::vector<Row> rows = {
        {"the journal cut off in its header: nothing was renamed",
         {{"in/a.t", "a"}, {kLog, kPrevious}, {kJournal, "VANTOR-JOURNAL\t1\tmo"}},
         {{"in/a.t", "a"}, {kLog, kPrevious}},
         "Прерванный запуск завершён. Получили старые имена: 0. Сохранили новые имена: 0 (их "
         "можно вернуть откатом)."},

        {"the folder listed, two files under temporary names, one file gone",
         {{"in/_tmp_out_a.t", "a"},
          {"in/_tmp_out_b.t", "b"},
          {"in/README", "c"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace +
                         "FILE\t{a}\ta.t\t\t\n"
                         "FILE\t{b}\tb.t\t\t\n"
                         "FILE\t{c}\tREADME\t\tREADME.\n"
                         "FILE\t1\tgone.t\t\t\n"}},
         // The journal is kept, renamed aside, for the file that was not found.
         {{"in/a.t", "a"},
          {"in/b.t", "b"},
          {"in/README", "c"},
          {kLog, kPrevious},
          {kAside, kMove + kInPlace +
                       "FILE\t{a}\ta.t\t\t\n"
                       "FILE\t{b}\tb.t\t\t\n"
                       "FILE\t{c}\tREADME\t\tREADME.\n"
                       "FILE\t1\tgone.t\t\t\n"}},
         "Прерванный запуск завершён. Получили старые имена: 2. Сохранили новые имена: 0 (их "
         "можно вернуть откатом).\n"
         "Не удалось найти или переименовать файлы (1):\n"
         "{R}in/gone.t\n\n"
         "Журнал прерванного запуска сохранён как \"{R}{aside}\": найдены не все его файлы."},

        {"a folder moved away mid-run: its files are reported, the log holds the rest, the "
         "journal is kept aside",
         {{"in/A.t", "a"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace +
                         "FILE\t{a}\ta.t\t\t\n"
                         "DONE\t{a}\tA.t\t\n"
                         "FOLDER\t{R}moved/\t{R}moved/\n"
                         "FILE\t7\tx.t\t\t\n"
                         "FILE\t8\ty.t\t\t\n"
                         "DONE\t7\tX.t\t\n"}},
         {{"in/A.t", "a"},
          {kLog, "{R}in/a.t -> {R}in/A.t\r\n", true},
          {kAside, kMove + kInPlace +
                       "FILE\t{a}\ta.t\t\t\n"
                       "DONE\t{a}\tA.t\t\n"
                       "FOLDER\t{R}moved/\t{R}moved/\n"
                       "FILE\t7\tx.t\t\t\n"
                       "FILE\t8\ty.t\t\t\n"
                       "DONE\t7\tX.t\t\n"}},
         "Прерванный запуск завершён. Получили старые имена: 0. Сохранили новые имена: 1 (их "
         "можно вернуть откатом).\n"
         "Не удалось найти или переименовать файлы (2):\n"
         "{R}moved/x.t\n{R}moved/y.t\n\n"
         "Журнал прерванного запуска сохранён как \"{R}{aside}\": найдены не все его файлы."},

        {"a journal whose header names another undo log: the log is written beside the journal",
         {{"in/A.t", "a"},
          {kLog, kPrevious},
          {kJournal, "VANTOR-JOURNAL\t1\tmove\t{R}elsewhere/evil.log\n" + kInPlace +
                         "FILE\t{a}\ta.t\t\t\n"
                         "DONE\t{a}\tA.t\t\n"}},
         {{"in/A.t", "a"}, {kLog, "{R}in/a.t -> {R}in/A.t\r\n", true}},
         "Прерванный запуск завершён. Получили старые имена: 0. Сохранили новые имена: 1 (их "
         "можно вернуть откатом)."},

        {"another temporary name taken, as the TEMP record says",
         {{"in/_tmp_out_1_a.t", "a"},
          {"in/_tmp_out_a.t", "u"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace +
                         "FILE\t{a}\ta.t\t\t\n"
                         "FILE\t{u}\t_tmp_out_a.t\t\t\n"
                         "TEMP\t{a}\t_tmp_out_1_a.t\n"}},
         {{"in/a.t", "a"}, {"in/_tmp_out_a.t", "u"}, {kLog, kPrevious}},
         "Прерванный запуск завершён. Получили старые имена: 1. Сохранили новые имена: 0 (их "
         "можно вернуть откатом)."},

        {"two files DONE (one without extension), two under temporary names",
         {{"in/A.t", "a"},
          {"in/README", "d"},
          {"in/_tmp_out_b.t", "b"},
          {"in/_tmp_out_c.t", "c"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace +
                         "FILE\t{a}\ta.t\t\t\n"
                         "FILE\t{d}\treadme\t\treadme.\n"
                         "FILE\t{b}\tb.t\t\t\n"
                         "FILE\t{c}\tc.t\t\t\n"
                         "DONE\t{a}\tA.t\t\n"
                         "DONE\t{d}\tREADME\tREADME.\n"}},
         {{"in/A.t", "a"},
          {"in/README", "d"},
          {"in/b.t", "b"},
          {"in/c.t", "c"},
          {kLog, "{R}in/a.t -> {R}in/A.t\r\n{R}in/readme. -> {R}in/README.\r\n", true}},
         "Прерванный запуск завершён. Получили старые имена: 2. Сохранили новые имена: 2 (их "
         "можно вернуть откатом)."},

        {"a DONE file holds the old name of a file still under its temporary name",
         {{"in/C.t", "c"},
          {"in/b.t", "a"},
          {"in/_tmp_out_b.t", "b"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace +
                         "FILE\t{c}\tc.t\t\t\n"
                         "FILE\t{a}\ta.t\t\t\n"
                         "FILE\t{b}\tb.t\t\t\n"
                         "DONE\t{c}\tC.t\t\n"
                         "DONE\t{a}\tb.t\t\n"}},
         // a gives b.t back and goes back to a.t; only C.t keeps its new name.
         {{"in/C.t", "c"},
          {"in/a.t", "a"},
          {"in/b.t", "b"},
          {kLog, "{R}in/c.t -> {R}in/C.t\r\n", true}},
         "Прерванный запуск завершён. Получили старые имена: 2. Сохранили новые имена: 1 (их "
         "можно вернуть откатом)."},

        {"BACK: one file kept its name after a conflict, one got a free variant",
         {{"in/a.t", "a"},
          {"in/b.t", "x"},
          {"in/b (1).t", "b"},
          {"in/_tmp_out_c.t", "c"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace +
                         "FILE\t{a}\ta.t\t\t\n"
                         "FILE\t{b}\tb.t\t\t\n"
                         "FILE\t{c}\tc.t\t\t\n"
                         "BACK\t{a}\ta.t\n"
                         "BACK\t{b}\tb (1).t\n"}},
         {{"in/a.t", "a"},
          {"in/b.t", "x"},
          {"in/b (1).t", "b"},
          {"in/c.t", "c"},
          {kLog, "{R}in/b.t -> {R}in/b (1).t\r\n", true}},
         "Прерванный запуск завершён. Получили старые имена: 1. Сохранили новые имена: 0 (их "
         "можно вернуть откатом)."},

        {"the old name taken by a file from outside the run: the first free variant",
         {{"in/_tmp_out_n3.t", "n3"},
          {"in/n3.t", "outside"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace + "FILE\t{n3}\tn3.t\t\t\n"}},
         {{"in/n3 (1).t", "n3"},
          {"in/n3.t", "outside"},
          {kLog, "{R}in/n3.t -> {R}in/n3 (1).t\r\n", true}},
         "Прерванный запуск завершён. Получили старые имена: 1. Сохранили новые имена: 0 (их "
         "можно вернуть откатом)."},

        {"moves to another file system: one complete with its DONE lost, one begun",
         {{"out/A.t", "a"}, // the copy; the source (inode 1 here) is gone
          {"in/_tmp_out_b.t", "b"},
          {"out/B.t", "half of b"},
          {"in/_tmp_out_c.t", "c"},
          {kLog, kPrevious},
          {kJournal, kMove + kIntoOut +
                         "FILE\t1\ta.t\t\t\n"
                         "FILE\t{b}\tb.t\t\t\n"
                         "FILE\t{c}\tc.t\t\t\n"
                         "MOVE\t1\t{R}out/A.t\n"
                         "MOVE\t{b}\t{R}out/B.t\n"}},
         {{"in/b.t", "b"},
          {"in/c.t", "c"},
          {"out/A.t", "a"},
          {kLog, "{R}in/a.t -> {R}out/A.t\r\n", true}},
         "Прерванный запуск завершён. Получили старые имена: 2. Сохранили новые имена: 1 (их "
         "можно вернуть откатом)."},

        {"copies: one finished, one complete with its source under its temporary name, one "
         "begun",
         {{"in/a.t", "a"},
          {"out/A.t", "copy of a"},
          {"in/_tmp_out_b.t", "b"},
          {"out/B.t", "copy of b"},
          {"in/_tmp_out_c.t", "c"},
          {"out/C.t", "half of c"},
          {kLog, kPrevious},
          {kJournal, kCopy + kIntoOut +
                         "FILE\t{a}\ta.t\t\t\n"
                         "FILE\t{b}\tb.t\t\t\n"
                         "FILE\t{c}\tc.t\t\t\n"
                         "COPY\t{a}\t{R}out/A.t\n"
                         "COPIED\t{a}\t{R}out/A.t\n"
                         "BACK\t{a}\ta.t\n"
                         "COPY\t{b}\t{R}out/B.t\n"
                         "COPIED\t{b}\t{R}out/B.t\n"
                         "COPY\t{c}\t{R}out/C.t\n"}},
         {{"in/a.t", "a"},
          {"in/b.t", "b"},
          {"in/c.t", "c"},
          {"out/A.t", "copy of a"},
          {"out/B.t", "copy of b"},
          {kLog, kPrevious}},
         "Прерванный запуск завершён. Получили старые имена: 2. Сохранили новые имена: 0 (их "
         "можно вернуть откатом)."},

        {"a copy over a file killed before its rename: the copy beside the file goes, the old "
         "file stays",
         {{"in/a.t", "a"},
          {"out/A.t", "old A"},
          {"out/_tmp_out_A.t", "half of a"},
          {kLog, kPrevious},
          {kJournal, kCopy + kIntoOut +
                         "DIRECT\n"
                         "FILE\t{a}\ta.t\t\t\n"
                         "COPY\t{a}\t{R}out/_tmp_out_A.t\n"}},
         {{"in/a.t", "a"}, {"out/A.t", "old A"}, {kLog, kPrevious}},
         "Прерванный запуск завершён. Получили старые имена: 0. Сохранили новые имена: 0 (их "
         "можно вернуть откатом)."},

        {"an interrupted rollback: one file back, one under its temporary name, one whose way "
         "back is taken",
         {{"in/a.t", "a"},
          {"in/_tmp_out_B.t", "b"},
          {"in/_tmp_out_C.t", "c"},
          {"in/c.t", "x"},
          {kLog, "{R}in/a.t -> {R}in/A.t\r\n{R}in/b.t -> {R}in/B.t\r\n{R}in/c.t -> {R}in/C.t\r\n"},
          {kJournal, kRollback + kInPlace +
                         "FILE\t{a}\tA.t\t\t{R}in/a.t\n"
                         "FILE\t{b}\tB.t\t\t{R}in/b.t\n"
                         "FILE\t{c}\tC.t\t\t{R}in/c.t\n"
                         "DONE\t{a}\t{R}in/a.t\t\n"}},
         // The undo log stays as it is: C.t can still be rolled back by it.
         {{"in/a.t", "a"},
          {"in/b.t", "b"},
          {"in/C.t", "c"},
          {"in/c.t", "x"},
          {kLog, "{R}in/a.t -> {R}in/A.t\r\n{R}in/b.t -> {R}in/B.t\r\n{R}in/c.t -> {R}in/C.t\r\n"}},
         "Прерванный запуск завершён. Получили старые имена: 1. Сохранили новые имена: 1 (их "
         "можно вернуть откатом)."},

        {"folder renames: one done, one about to be",
         {{"in/A/f.t", "f"},
          {"in/b/g.t", "g"},
          {kLog, kPrevious},
          {kJournal, kFolders + "DIR\t{R}in/a/\t{R}in/A\t{R}in/A\n"
                                "DIR\t{R}in/b/\t{R}in/B\t{R}in/B\n"}},
         {{"in/A/f.t", "f"}, {"in/b/g.t", "g"}, {kLog, "{R}in/a/ -> {R}in/A\r\n", true}},
         "Прерванный запуск завершён. Получили старые имена: 0. Сохранили новые имена: 1 (их "
         "можно вернуть откатом)."},

        {"two folders: the first done, the second under way",
         {{"in/A.t", "a"},
          {"out/B.t", "b"},
          {"out/_tmp_out_c.t", "c"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace +
                         "FILE\t{a}\ta.t\t\t\n"
                         "DONE\t{a}\tA.t\t\n"
                         "FOLDER\t{R}out/\t{R}out/\n"
                         "FILE\t{b}\tb.t\t\t\n"
                         "FILE\t{c}\tc.t\t\t\n"
                         "DONE\t{b}\tB.t\t\n"}},
         {{"in/A.t", "a"},
          {"out/B.t", "b"},
          {"out/c.t", "c"},
          {kLog, "{R}in/a.t -> {R}in/A.t\r\n{R}out/b.t -> {R}out/B.t\r\n", true}},
         "Прерванный запуск завершён. Получили старые имена: 1. Сохранили новые имена: 2 (их "
         "можно вернуть откатом)."},

        {"the last line cut off: the inode tells where the file went",
         {{"in/A.t", "a"},
          {"in/B.t", "b"},
          {"in/_tmp_out_c.t", "c"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace +
                         "FILE\t{a}\ta.t\t\t\n"
                         "FILE\t{b}\tb.t\t\t\n"
                         "FILE\t{c}\tc.t\t\t\n"
                         "DONE\t{a}\tA.t\t\n"
                         "DONE\t{b}\tB."}},
         {{"in/A.t", "a"},
          {"in/B.t", "b"},
          {"in/c.t", "c"},
          {kLog, "{R}in/a.t -> {R}in/A.t\r\n{R}in/b.t -> {R}in/B.t\r\n", true}},
         "Прерванный запуск завершён. Получили старые имена: 1. Сохранили новые имена: 2 (их "
         "можно вернуть откатом)."},

        {"a foreign file whose first line has the fields of a header: refused, nothing "
         "touched",
         {{"in/_tmp_out_a.t", "a"},
          {kLog, kPrevious},
          {kJournal, "файл\tпапка\tразмер\tдата\n" + kInPlace + "FILE\t{a}\ta.t\t\t\n"}},
         {{"in/_tmp_out_a.t", "a"},
          {kLog, kPrevious},
          {kJournal, "файл\tпапка\tразмер\tдата\n" + kInPlace + "FILE\t{a}\ta.t\t\t\n"}},
         "{R}state/vantor.journal is not a run journal"},

        {"a header without the undo log's field: refused, nothing touched",
         {{"in/_tmp_out_a.t", "a"},
          {kLog, kPrevious},
          {kJournal, "VANTOR-JOURNAL\t1\tmove\n" + kInPlace + "FILE\t{a}\ta.t\t\t\n"}},
         {{"in/_tmp_out_a.t", "a"},
          {kLog, kPrevious},
          {kJournal, "VANTOR-JOURNAL\t1\tmove\n" + kInPlace + "FILE\t{a}\ta.t\t\t\n"}},
         "{R}state/vantor.journal is not a run journal"},

        {"a foreign text without a line end: refused, nothing touched",
         {{kLog, kPrevious}, {kJournal, "Заметки"}},
         {{kLog, kPrevious}, {kJournal, "Заметки"}},
         "{R}state/vantor.journal is not a run journal"},

        {"a journal held by a live process: left alone",
         {{"in/_tmp_out_a.t", "a"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace + "FILE\t{a}\ta.t\t\t\n"}},
         {{"in/_tmp_out_a.t", "a"},
          {kLog, kPrevious},
          {kJournal, kMove + kInPlace + "FILE\t{a}\ta.t\t\t\n"}},
         "Идёт другой запуск программы; его журнал не тронут.",
         true},
    };

    const MessageTable messages;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder root;
        const std::string& r = root.bytes();
        // Plain files first: the journal names their inodes.
        std::map<std::string, std::uint64_t> inodes;
        for (const Entry& e : row.before) {
            if (e.content.find('{') != std::string::npos) {
                continue;
            }
            ASSERT_EQ(inodes.count(e.content), 0u) << "a content twice: " << e.content;
            if (e.path.ends_with('/')) {
                std::filesystem::create_directories(r + e.path);
                continue;
            }
            root.write(e.path, e.content);
            struct stat st {};
            ::lstat((r + e.path).c_str(), &st);
            inodes[e.content] = st.st_ino;
        }
        std::map<std::string, std::uint64_t> written = inodes; // by expanded content
        for (const Entry& e : row.before) {
            if (e.content.find('{') != std::string::npos) {
                const std::string content = expand(e.content, r, inodes);
                root.write(e.path, content);
                struct stat st {};
                ::lstat((r + e.path).c_str(), &st);
                written[content] = st.st_ino;
            }
        }

        std::optional<LockHolder> holder;
        if (row.held) {
            holder.emplace(r + kJournal);
        }
        PosixFileSystem fs;
        const RecoveryReport report = RecoverInterruptedRun(fs, root.path() + U"state/vantor.log");
        holder.reset();

        std::map<std::string, Found> found = tree(r);
        // The journal kept aside: its name holds the date and time of the recovery.
        std::string aside;
        for (auto it = found.begin(); it != found.end(); ++it) {
            const std::string prefix = kJournal + ".";
            if (it->first.starts_with(prefix)) {
                aside = it->first;
                const std::string stamp = aside.substr(prefix.size());
                EXPECT_EQ(stamp.size(), 17u) << aside; // 2026-12-25-004512
                EXPECT_EQ(stamp.find_first_not_of("0123456789-"), std::string::npos) << aside;
                const Found kept = it->second;
                found.erase(it);
                found[kAside] = kept;
                break;
            }
        }
        std::string message = row.message;
        if (const std::size_t at = message.find("{aside}"); at != std::string::npos) {
            message.replace(at, 7, aside);
        }
        EXPECT_EQ(test::utf8(RecoveryMessage(report, messages)), expand(message, r, inodes));

        std::map<std::string, Found> expected;
        for (const Entry& e : row.after) {
            const std::string content = expand(e.content, r, inodes);
            const auto same = written.find(content);
            const bool original = !e.fresh && !e.path.ends_with('/');
            if (original) {
                EXPECT_NE(same, written.end()) << "no file had the content of " << e.path;
            }
            expected[e.path] = {content, original && same != written.end() ? same->second : 0};
        }
        std::vector<std::string> expectedPaths;
        std::vector<std::string> foundPaths;
        for (const auto& [path, f] : expected) {
            expectedPaths.push_back(path);
        }
        for (const auto& [path, f] : found) {
            foundPaths.push_back(path);
        }
        EXPECT_EQ(foundPaths, expectedPaths);
        if (foundPaths != expectedPaths) {
            continue;
        }
        for (const auto& [path, f] : expected) {
            EXPECT_EQ(found.at(path).content, f.content) << path;
            if (f.inode != 0) {
                EXPECT_EQ(found.at(path).inode, f.inode) << path << " is another file";
            }
        }
        // A finished recovery leaves nothing to recover.
        if (found.count(kJournal) == 0) {
            EXPECT_FALSE(RecoverInterruptedRun(fs, root.path() + U"state/vantor.log").found);
        }
    }
}

} // namespace
} // namespace vantor

namespace vantor {
namespace {

using test::BatchFixture;
using Op = test::FaultyFileSystem::Op;

// A run whose swap needs a temporary name, where the usual temporary name of the file that
// takes one cannot be had (a file of the user's already has it), is killed just after that file
// took another one. Its journal must name the temporary name taken, or the recovery would take
// that file for a renamed one and leave it there.
TEST(RecoveryTable, AKilledRunHasJournalledTheSerialTemporaryNamesItTook) {
    BatchFixture h;
    h.dir.write("c.t", "c");
    h.dir.write("d.t", "d");
    h.dir.write("_tmp_out_c.t", "a file of the user's");
    h.dir.write("_tmp_out_d.t", "another file of the user's");
    h.settings.masks = U"c.t, d.t"; // the user's files are not part of the run
    auto inode = [&](const std::string& name) {
        struct stat st {};
        ::lstat((h.dir.bytes() + name).c_str(), &st);
        return std::to_string(st.st_ino);
    };
    const std::string c = inode("c.t");
    const std::string d = inode("d.t");

    // The swap: d.t tries its usual temporary name (taken), takes another one; the third move
    // is c.t to d.t.
    const pid_t pid = ::fork();
    if (pid == 0) {
        test::FaultyFileSystem faulty;
        faulty.crashAt(Op::Move, 3);
        h.fs = &faulty;
        h.run({U"RegExp     [Name]: ^c$|e", U"RegExp     [Name]: ^d$|c",
               U"RegExp     [Name]: ^e$|d"});
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 99) << "the run was not killed";

    const std::string& dir = h.dir.bytes();
    EXPECT_EQ(h.data.read("vantor.journal"),
              "VANTOR-JOURNAL\t1\tmove\t" + h.data.bytes() + "vantor.log\n" + "FOLDER\t" + dir +
                  "\t" + dir + "\n" + "DIRECT\n" + "FILE\t" + c + "\tc.t\t\t\n" + "FILE\t" + d +
                  "\td.t\t\t\n" + "PLAN\t" + c + "\t" + dir + "d.t\t" + dir + "d.t\n" + "PLAN\t" +
                  d + "\t" + dir + "c.t\t" + dir + "c.t\n" + "TEMP\t" + d + "\t_tmp_out_1_d.t\n");
    EXPECT_EQ(h.dir.names(),
              (std::vector<std::string>{"_tmp_out_1_d.t", "_tmp_out_c.t", "_tmp_out_d.t", "c.t"}));

    const RecoveryReport report = RecoverInterruptedRun(h.realFs, h.logPath());
    EXPECT_EQ(test::utf8(RecoveryMessage(report, h.session.messages)),
              "Прерванный запуск завершён. Получили старые имена: 1. Сохранили новые имена: 0 "
              "(их можно вернуть откатом).");
    EXPECT_EQ(h.dir.names(),
              (std::vector<std::string>{"_tmp_out_c.t", "_tmp_out_d.t", "c.t", "d.t"}));
    EXPECT_EQ(inode("c.t"), c);
    EXPECT_EQ(inode("d.t"), d);
    EXPECT_EQ(h.dir.read("_tmp_out_c.t"), "a file of the user's");
    EXPECT_EQ(h.dir.read("_tmp_out_d.t"), "another file of the user's");
    EXPECT_FALSE(h.data.exists("vantor.journal"));
}

} // namespace
} // namespace vantor
