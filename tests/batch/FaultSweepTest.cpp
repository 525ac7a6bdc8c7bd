// Every mode of a run, and the rollback, with each call of the file-system seam failing in turn
// (every position of every call kind) and with the process dying at each call in turn, after
// which the recovery of the next start runs (and may itself die or fail before it finishes).
// Afterwards every file's content exists exactly once, with its inode, under its old name, its
// new name or a name the program reported, and nothing stays under a temporary name.

#include "BatchFixture.h"
#include "batch/Recovery.h"
#include "batch/RunJournal.h"
#include "batch/UndoLog.h"
#include "fixtures/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantor {
namespace {

using test::FaultyFileSystem;
using test::TempFolder;
using Op = FaultyFileSystem::Op;
using Status = RunOutcome::Status;

// The sweep makes thousands of runs, each flushing its journal: on a file system in memory
// (tmpfs) flushing costs nothing, so the folders go there when the machine has one.
std::string fastFolder() {
    if (::access("/dev/shm", W_OK | X_OK) == 0) {
        return "/dev/shm";
    }
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

enum class Kind { MoveInPlace, MoveIntoTarget, CopyIntoTarget, CrossDeviceMove, Folders };

struct Mode {
    const char* name;
    Kind kind;
    bool rollback; // the faults hit the rollback of a completed run of this kind
};

void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}

const Mode kModes[] = {
    {"MoveInPlace", Kind::MoveInPlace, false},
    {"MoveIntoTarget", Kind::MoveIntoTarget, false},
    {"CopyIntoTarget", Kind::CopyIntoTarget, false},
    {"CrossDeviceMove", Kind::CrossDeviceMove, false},
    {"Folders", Kind::Folders, false},
    {"RollbackInPlace", Kind::MoveInPlace, true},
    {"RollbackAcrossDevices", Kind::CrossDeviceMove, true},
};

// 254 bytes: with the temporary prefix too long for a name, so it needs a serial temporary name.
const std::string kLong = "n" + std::string(250, 'x') + ".t";

// A file before the run, and the paths the run may give it (a copy, in copy mode).
struct Original {
    std::string path; // relative to the root
    std::string content;
    std::vector<std::string> newPaths;
};

// Numbering backwards by name (n1 to n6, ..., the long name to n1): every new name but n6 is
// another file's old name, and a file's new name does not depend on which files went before.
const std::vector<Text> kReverse = {U"RegExp     [Name]: ^n1$|Y6", U"RegExp     [Name]: ^n2$|Y5",
                                    U"RegExp     [Name]: ^n3$|Y4", U"RegExp     [Name]: ^n4$|Y3",
                                    U"RegExp     [Name]: ^n5$|Y2", U"RegExp     [Name]: ^nx+$|Y1",
                                    U"RegExp     [Name]: ^Y|n"};
const std::vector<Text> kUpper = {U"RegUp      [Name]: "};

std::vector<Original> originalsOf(Kind kind) {
    switch (kind) {
    case Kind::MoveInPlace:
        return {
            {"src/n1.t", "content 1", {"src/n6.t"}},
            {"src/n2.t", "content 2", {"src/n5.t"}},
            {"src/n3.t", "content 3", {"src/n4.t"}},
            {"src/n4.t", "content 4", {"src/n3.t"}},
            {"src/n5.t", "content 5", {"src/n2.t"}},
            {"src/" + kLong, "content of the long name", {"src/n1.t"}},
            // Outside the masks: n3.t needs another temporary name.
            {"src/_tmp_out_n3.t", "the user's own file", {}},
        };
    case Kind::MoveIntoTarget:
    case Kind::CopyIntoTarget:
    case Kind::CrossDeviceMove:
        return {
            {"src/n1.t", "content 1", {}}, // its new name is taken in the target: kept
            {"src/n2.t", "content 2", {"dst/n5.t"}},
            {"src/n3.t", "content 3", {"dst/n4.t"}},
            {"src/n4.t", "content 4", {"dst/n3.t"}},
            {"src/n5.t", "content 5", {"dst/n2.t"}},
            {"src/" + kLong, "content of the long name", {"dst/n1.t"}},
            {"src/_tmp_out_n3.t", "the user's own file", {}},
            {"dst/n6.t", "already in the target", {}},
        };
    case Kind::Folders:
        // fa/sub is renamed before fa; fc goes into the FC that is there already.
        return {
            {"src/fa/a.t", "content a", {"src/FA/a.t"}},
            {"src/fa/sub/b.t", "content b", {"src/fa/SUB/b.t", "src/FA/SUB/b.t", "src/FA/sub/b.t"}},
            {"src/fb/c.t", "content c", {"src/FB/c.t"}},
            {"src/fc/d.t", "content d", {"src/FC/d.t"}},
            {"src/FC/e.t", "content e", {}},
        };
    }
    return {};
}

bool copies(Kind kind) {
    return kind == Kind::CopyIntoTarget;
}

// Whether a rollback afterwards can give every file its old name: the runs that log moves of
// files.
bool logsFileMoves(Kind kind) {
    return kind != Kind::CopyIntoTarget && kind != Kind::Folders;
}

struct Entry {
    bool folder = false;
    std::uint64_t inode = 0;
    std::string content;
};
using Snapshot = std::map<std::string, Entry>; // by path relative to the root

// A rename the program reported: by a failure's "kept as" name, or by a line of the undo log.
struct Reported {
    std::string from;
    std::string to;
};

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Whether `path` is a free variant "stem (k).ext" of `taken` in its folder (cut to the longest
// name a folder can hold).
bool isFreeVariant(const std::string& path, const std::string& taken) {
    if (parentOf(path) != parentOf(taken)) {
        return false;
    }
    const std::string name = nameOf(taken);
    const auto dot = name.find_last_of('.');
    const std::string stem = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (int k = 1; k < 100; ++k) {
        const std::string variant = stem + " (" + std::to_string(k) + ")" + extension;
        if (nameOf(path) == variant.substr(0, 255)) {
            return true;
        }
    }
    return false;
}

const char* opName(Op op) {
    switch (op) {
    case Op::Move:
        return "move";
    case Op::Copy:
        return "copy";
    case Op::Append:
        return "journal append";
    case Op::Sync:
        return "journal sync";
    case Op::WriteAtomic:
        return "atomic write";
    default:
        return "other call";
    }
}

const Op kCallKinds[] = {Op::Move, Op::Copy, Op::Append, Op::Sync, Op::WriteAtomic};

std::vector<int> errorsFor(Op op) {
    if (op == Op::Move) {
        // EEXIST and ENOENT take paths of their own (another temporary name, a vanished file).
        return {EIO, ENOSPC, EROFS, EACCES, EXDEV, EINVAL, EEXIST, ENOENT};
    }
    return {EIO, ENOSPC, EROFS, EACCES, EXDEV, EINVAL};
}

// Where a process dies in a call: before it, or in the middle of a copy (of a copy, or of a move
// to another file system) with half of the bytes or all of them at the destination.
enum class Death { Before, HalfCopied, Copied };

const char* deathName(Death death) {
    switch (death) {
    case Death::Before:
        return "ended at";
    case Death::HalfCopied:
        return "ended halfway through";
    case Death::Copied:
        return "ended after the copy of";
    }
    return "";
}

// The undo log of a run before the one the faults hit: its files are long gone.
const std::string kEarlierLog = "/gone/a.t -> /gone/b.t\r\n";

// One case: fresh folders with the mode's files, and the run (or the rollback) to break.
class Sweep {
public:
    explicit Sweep(const Mode& mode) : m_mode(mode), m_originals(originalsOf(mode.kind)) {
        for (const Original& original : m_originals) {
            root.write(original.path, original.content);
        }
        if (mode.kind != Kind::Folders) {
            std::filesystem::create_directories(root.bytes() + "dst");
        }
        session.autoMode = true; // no questions: a taken name is kept
        session.answerForAll = true;
        session.overwriteAnswer = false;
        settings.dir1 = root.path() + U"src/";
        settings.masks = U"n*";
        settings.intoTarget = mode.kind != Kind::MoveInPlace && mode.kind != Kind::Folders;
        settings.dir2 = root.path() + U"dst/";
        settings.move = mode.kind != Kind::CopyIntoTarget;
        if (mode.kind == Kind::Folders) {
            settings.renameFolders = true;
            settings.singleFolder = false;
            for (const char32_t* folder : {U"src/fa/", U"src/fa/sub/", U"src/fb/", U"src/fc/"}) {
                settings.folderList.push_back(root.path() + folder);
            }
        }
    }

    // The real file system, with the target folder on another device in the cross-device mode.
    std::unique_ptr<FaultyFileSystem> fileSystem() const {
        auto fs = std::make_unique<FaultyFileSystem>();
        if (m_mode.kind == Kind::CrossDeviceMove) {
            fs->placeOnOtherDevice(root.path() + U"dst");
        }
        return fs;
    }

    Text logPath() const { return data.path() + U"vantor.log"; }
    bool journalLeft() const { return data.exists("vantor.journal"); }

    RunOutcome run(FileSystem& fs) {
        session.script.lines = m_mode.kind == Kind::Folders ? kUpper : kReverse;
        RunEnvironment env{prompter, fs, progress, data.path(), logPath(), SortContext{fs, {}}};
        RunOutcome outcome = RunBatch(session, settings, env);
        for (const RunFailure& failure : outcome.failures) {
            noteKeptAs(failure.path, failure.keptAs);
        }
        return outcome;
    }

    RollbackOutcome rollback(FileSystem& fs) {
        prompter.askAnswers.assign(100, true); // go on past every line that cannot be rolled back
        RollbackOutcome outcome = RollBackRun(session, prompter, progress, fs, logPath());
        for (const RunFailure& failure : outcome.failures) {
            noteKeptAs(failure.path, failure.keptAs);
        }
        return outcome;
    }

    // Before the faults: a rollback mode first completes its run.
    // Before the faults: the undo log of an earlier run; a rollback mode first completes its
    // run.
    void prepare() {
        data.write("vantor.log", kEarlierLog);
        if (m_mode.rollback) {
            auto fs = fileSystem();
            ASSERT_EQ(run(*fs).status, Status::Completed);
            ASSERT_NE(data.read("vantor.log"), kEarlierLog);
        }
        m_before = snapshot();
        m_logBefore = data.read("vantor.log");
    }

    // A rollback leaves the undo log as it is, also when it is interrupted and finished by the
    // recovery; the recovery of a run that leaves nothing to roll back leaves the log the run
    // left (the earlier one, or its own when it got that far).
    void expectTheUndoLogKept(const std::string& what) const {
        if (m_mode.rollback) {
            EXPECT_EQ(data.read("vantor.log"), m_logBefore) << what;
        } else if (m_logAtDeath && atOldPaths()) {
            EXPECT_EQ(data.read("vantor.log"), *m_logAtDeath) << what;
        }
    }

    // The operation the faults hit: the run, or the rollback.
    struct Result {
        Status status = Status::Completed;
        Text error;
        std::size_t failures = 0;
        bool logWritten = false;
        bool rollbackEnabled = false;
        bool recordFailed = false; // the undo log or the run's undo record was not written
    };
    Result operate(FileSystem& fs) {
        Result result;
        if (m_mode.rollback) {
            const RollbackOutcome back = rollback(fs);
            result.error = back.error;
            result.failures = back.failures.size();
            result.status = back.error.empty() ? Status::Completed : Status::Failed;
        } else {
            const RunOutcome outcome = run(fs);
            result.status = outcome.status;
            result.error = outcome.error;
            result.failures = outcome.failures.size();
            result.logWritten = outcome.logWritten;
            result.rollbackEnabled = outcome.rollbackEnabled;
            result.recordFailed = outcome.recordFailed;
        }
        return result;
    }

    // The operation in a child process that ends at the nth call of `op`, as a kill would end
    // it: before the call, or in the middle of a call that copies. The child's exit status:
    // FaultyFileSystem::kExitAtCall, kExitWhileCopying, or 0 when it got past the call.
    int dieAt(Op op, int nth, Death death) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto fs = fileSystem();
            if (death == Death::Before) {
                fs->crashAt(op, nth);
            } else {
                fs->crashWhileCopying(op, nth, death == Death::Copied);
            }
            operate(*fs);
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        m_logAtDeath = data.read("vantor.log");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A recovery in a child process that ends at its nth move; false when it finished.
    bool recoveryDiesAt(int nth) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto fs = fileSystem();
            fs->crashAt(Op::Move, nth);
            RecoverInterruptedRun(*fs, logPath());
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == FaultyFileSystem::kExitAtCall;
    }

    Snapshot snapshot() const {
        Snapshot out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root.bytes())) {
            const std::string path = entry.path().string().substr(root.bytes().size());
            struct stat st {};
            ::lstat(entry.path().c_str(), &st);
            out[path] = {S_ISDIR(st.st_mode), st.st_ino,
                         S_ISDIR(st.st_mode) ? std::string() : root.read(path)};
        }
        return out;
    }

    bool atOldPaths() const {
        for (const Original& original : m_originals) {
            if (!root.exists(original.path) || root.read(original.path) != original.content) {
                return false;
            }
        }
        return true;
    }

    void expectOldPaths(const std::string& what) const {
        for (const Original& original : m_originals) {
            EXPECT_EQ(root.read(original.path), original.content) << what << ": " << original.path;
        }
    }

    void expectUnchanged(const std::string& what) const {
        EXPECT_EQ(snapshot().size(), m_before.size()) << what;
        for (const auto& [path, entry] : snapshot()) {
            const auto it = m_before.find(path);
            ASSERT_NE(it, m_before.end()) << what << ": " << path << " is new";
            EXPECT_EQ(entry.inode, it->second.inode) << what << ": " << path;
            EXPECT_EQ(entry.content, it->second.content) << what << ": " << path;
        }
    }

    void expectNothingLost(const std::string& what) const;

    TempFolder root{fastFolder()};
    TempFolder data{fastFolder()};
    Session session;
    test::ScriptedPrompter prompter;
    test::RecordingProgress progress;
    RunSettings settings;

private:
    void noteKeptAs(const Text& path, const Text& keptAs) {
        if (!keptAs.empty()) {
            const std::string from = relative(path);
            m_reported.push_back({from, parentOf(from) + "/" + toUtf8Lossless(keptAs)});
        }
    }

    std::string relative(const Text& path) const {
        const std::string bytes = toUtf8Lossless(path);
        return bytes.starts_with(root.bytes()) ? bytes.substr(root.bytes().size()) : bytes;
    }

    // What the undo log on disk records.
    std::vector<Reported> logged() const {
        std::vector<Reported> out;
        for (const std::string& line : UndoLog::splitLines(data.read("vantor.log"))) {
            if (const auto parsed = UndoLog::parseLine(line)) {
                out.push_back({relative(parsed->oldPath), relative(parsed->newPath)});
            }
        }
        return out;
    }

    bool onOtherSide(const std::string& a, const std::string& b) const {
        return m_mode.kind == Kind::CrossDeviceMove &&
               a.starts_with("dst/") != b.starts_with("dst/");
    }

    const Mode& m_mode;
    std::vector<Original> m_originals;
    Snapshot m_before;                // before the faulted operation
    std::vector<Reported> m_reported; // by failures, in this process
    std::string m_logBefore;
    std::optional<std::string> m_logAtDeath; // the undo log when the operation died
};

// Every original content exists exactly once: the file with its inode (a new inode only where it
// crossed to the other device), under its old or its new path, or under a name a failure or the
// undo log reported for it; in copy mode at most one copy besides, at its new path. Nothing else
// is there: no second copy, no part of one, nothing under a temporary name, no folder that none
// of the paths needs.
void Sweep::expectNothingLost(const std::string& what) const {
    std::vector<Reported> reported = m_reported;
    for (Reported& line : logged()) {
        reported.push_back(std::move(line));
    }
    const Snapshot after = snapshot();
    std::set<std::string> neededFolders;
    for (const Original& original : m_originals) {
        std::vector<std::string> paths = original.newPaths;
        paths.push_back(original.path);
        for (const std::string& path : paths) {
            for (std::string folder = parentOf(path); !folder.empty(); folder = parentOf(folder)) {
                neededFolders.insert(folder);
            }
        }
    }
    std::map<std::string, int> instances; // by original path
    std::map<std::string, int> copiesMade;
    for (const auto& [path, entry] : after) {
        if (entry.folder) {
            EXPECT_TRUE(m_before.contains(path) || neededFolders.contains(path))
                << what << ": folder " << path << " is left";
            continue;
        }
        const Original* original = nullptr;
        for (const Original& candidate : m_originals) {
            if (candidate.content == entry.content) {
                original = &candidate;
            }
        }
        if (original == nullptr) {
            ADD_FAILURE() << what << ": " << path << " holds what no file held: \""
                          << entry.content.substr(0, 40) << "\"";
            continue;
        }
        // Where the file was before the faulted operation.
        std::string reference;
        std::uint64_t referenceInode = 0;
        for (const auto& [beforePath, beforeEntry] : m_before) {
            if (!beforeEntry.folder && beforeEntry.content == original->content) {
                reference = beforePath;
                referenceInode = beforeEntry.inode;
            }
        }
        const auto isNewPath = [&](const std::string& p) {
            return std::find(original->newPaths.begin(), original->newPaths.end(), p) !=
                   original->newPaths.end();
        };
        const bool itself = entry.inode == referenceInode || onOtherSide(path, reference);
        if (!itself) {
            if (copies(m_mode.kind) && isNewPath(path)) {
                ++copiesMade[original->path];
            } else {
                ADD_FAILURE() << what << ": " << path << " is a second copy of " << original->path;
            }
            continue;
        }
        ++instances[original->path];
        const bool expected = path == original->path || (!copies(m_mode.kind) && isNewPath(path));
        // A free variant of its old or new name, where that was taken, when it was reported.
        const std::string& here = path;
        const bool variant =
            isFreeVariant(here, original->path) ||
            std::any_of(original->newPaths.begin(), original->newPaths.end(),
                        [&](const std::string& p) { return isFreeVariant(here, p); });
        bool reportedThere = false;
        for (const Reported& r : reported) {
            const bool fromIt =
                r.from == original->path || r.from == reference || isNewPath(r.from);
            reportedThere = reportedThere || (r.to == here && fromIt && variant);
        }
        EXPECT_TRUE(expected || reportedThere)
            << what << ": " << original->path << " is under " << path;
    }
    for (const Original& original : m_originals) {
        EXPECT_EQ(instances[original.path], 1) << what << ": " << original.path;
        EXPECT_LE(copiesMade[original.path], 1) << what << ": copies of " << original.path;
    }
}

class FaultSweep : public testing::TestWithParam<Mode> {};

// The calls of each kind a clean operation of the mode makes.
std::map<Op, int> callsOf(const Mode& mode) {
    Sweep sweep(mode);
    sweep.prepare();
    auto fs = sweep.fileSystem();
    sweep.operate(*fs);
    std::map<Op, int> calls;
    for (const Op op : kCallKinds) {
        calls[op] = fs->calls(op);
    }
    return calls;
}

TEST_P(FaultSweep, EveryFailedCallLosesNothingAndIsReported) {
    const Mode& mode = GetParam();
    const std::map<Op, int> calls = callsOf(mode);
    // (A copy run moves nothing: its sources keep their names.)
    EXPECT_GT(calls.at(Op::Move) + calls.at(Op::Copy), 0);
    for (const Op op : kCallKinds) {
        for (int nth = 1; nth <= calls.at(op); ++nth) {
            for (const int error : errorsFor(op)) {
                const std::string what = std::string(mode.name) + ", " + opName(op) + " " +
                                         std::to_string(nth) + " fails with errno " +
                                         std::to_string(error);
                Sweep sweep(mode);
                sweep.prepare();
                if (testing::Test::HasFatalFailure()) {
                    return;
                }
                auto fs = sweep.fileSystem();
                fs->failNth(op, nth, error);
                const Sweep::Result result = sweep.operate(*fs);
                sweep.expectNothingLost(what);
                if (mode.rollback) {
                    sweep.expectTheUndoLogKept(what);
                }
                // A single failure strands nothing: the journal goes with the run, unless the
                // undo log or the run's undo record could not be written (and the user was told):
                // then it stays until the next start has written them.
                if (result.recordFailed) {
                    EXPECT_TRUE(sweep.journalLeft()) << what;
                    EXPECT_FALSE(result.logWritten) << what;
                    auto clean = sweep.fileSystem();
                    const RecoveryReport next = RecoverInterruptedRun(*clean, sweep.logPath());
                    EXPECT_TRUE(next.error.empty()) << what << ": " << toUtf8Lossless(next.error);
                    const auto history = sweep.data.names("history");
                    EXPECT_TRUE(
                        std::any_of(history.begin(), history.end(),
                                    [](const std::string& name) { return name.ends_with(".run"); }))
                        << what << ": the run's record";
                    EXPECT_TRUE(next.logWritten || !logsFileMoves(mode.kind)) << what;
                    sweep.expectNothingLost(what + ", recovered");
                }
                EXPECT_FALSE(sweep.journalLeft()) << what;
                // (A move that finds its temporary name taken tries another one; a folder that
                // cannot be moved in one piece is moved entry by entry.)
                if (op == Op::Move && error != EEXIST &&
                    !(mode.kind == Kind::Folders && error == EXDEV)) {
                    EXPECT_GT(result.failures, 0u) << what;
                }
                if ((op == Op::Append || op == Op::Sync) && nth <= 2) {
                    // The journal's header or the first records of a folder could not be made
                    // durable: nothing is touched, and the user is told why. (Later writes only
                    // add records that recovery can do without.)
                    EXPECT_EQ(result.status, Status::Failed) << what;
                    EXPECT_FALSE(result.error.empty()) << what;
                    sweep.expectUnchanged(what);
                }
                if (op == Op::WriteAtomic && !mode.rollback) {
                    EXPECT_FALSE(result.logWritten) << what;
                    EXPECT_FALSE(result.rollbackEnabled) << what;
                }
                // Whatever happened, a rollback of what was logged brings every old name back.
                if (!mode.rollback && logsFileMoves(mode.kind) && result.logWritten) {
                    auto clean = sweep.fileSystem();
                    const RollbackOutcome back = sweep.rollback(*clean);
                    EXPECT_TRUE(back.failures.empty()) << what;
                    sweep.expectOldPaths(what + ", rolled back");
                }
            }
        }
    }
}

TEST_P(FaultSweep, EveryInterruptionIsRecoveredEvenWhenTheRecoveryDiesOrFails) {
    const Mode& mode = GetParam();
    const std::map<Op, int> calls = callsOf(mode);
    struct Row {
        Op op;
        int nth;
        Death death;
    };
    std::vector<Row> rows;
    for (const Op op : kCallKinds) {
        for (int nth = 1; nth <= calls.at(op); ++nth) {
            rows.push_back({op, nth, Death::Before});
            if (op == Op::Copy || (op == Op::Move && mode.kind == Kind::CrossDeviceMove)) {
                rows.push_back({op, nth, Death::HalfCopied});
                rows.push_back({op, nth, Death::Copied});
            }
        }
    }
    int diedWhileCopying = 0;
    for (const auto& [op, nth, death] : rows) {
        // The first recovery dies at its rth move and the second fails there; the third
        // finishes. r goes on until the first recovery finishes by itself. (The recovery of
        // a rollback whose move fails may leave a file under a free form of its name that
        // nothing reports, so a rollback's recovery only dies.)
        for (int r = 1; r <= 50; ++r) {
            const std::string what = std::string(mode.name) + ", " + deathName(death) + " " +
                                     opName(op) + " " + std::to_string(nth) + ", recovery move " +
                                     std::to_string(r);
            Sweep sweep(mode);
            sweep.prepare();
            if (testing::Test::HasFatalFailure()) {
                return;
            }
            const int exit = sweep.dieAt(op, nth, death);
            ASSERT_TRUE(exit == FaultyFileSystem::kExitAtCall ||
                        exit == FaultyFileSystem::kExitWhileCopying)
                << what << ": exit status " << exit;
            diedWhileCopying += exit == FaultyFileSystem::kExitWhileCopying ? 1 : 0;
            ASSERT_TRUE(sweep.journalLeft()) << what;
            const bool recoveryDied = sweep.recoveryDiesAt(r);
            if (!mode.rollback) {
                auto failing = sweep.fileSystem();
                failing->failNth(Op::Move, r, EIO);
                RecoverInterruptedRun(*failing, sweep.logPath());
            }
            auto fs = sweep.fileSystem();
            const RecoveryReport report = RecoverInterruptedRun(*fs, sweep.logPath());
            EXPECT_FALSE(sweep.journalLeft()) << what;
            EXPECT_TRUE(report.lost.empty()) << what;
            EXPECT_TRUE(report.error.empty()) << what << ": " << test::utf8(report.error);
            sweep.expectNothingLost(what);
            sweep.expectTheUndoLogKept(what);
            // What the interrupted run logged brings every old name back. (The undo log
            // of a rollback still names the run's renames, also of the files that are
            // back: it is not rolled back a second time.)
            if (logsFileMoves(mode.kind) && !mode.rollback) {
                auto clean = sweep.fileSystem();
                sweep.rollback(*clean);
                sweep.expectOldPaths(what + ", rolled back");
            }
            if (!recoveryDied) {
                break;
            }
        }
    }
    // The deaths in the middle of a copy did happen (in the moves to the other device, and in
    // the copies).
    const bool copying = mode.kind == Kind::CrossDeviceMove || mode.kind == Kind::CopyIntoTarget;
    EXPECT_EQ(diedWhileCopying > 0, copying) << diedWhileCopying;
}

INSTANTIATE_TEST_SUITE_P(Modes, FaultSweep, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<Mode>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace vantor
