// The planned run held to the two-phase run it replaces, over random folders and scripts in
// memory: the plan predicts, and the run then leaves, the same files under the same names with
// the same contents and inodes, the same undo log, the same failures, questions and messages.
// The one difference allowed is the stop: a script that stops in a folder leaves that folder
// as it was (the two-phase run left the files it had reached under new names no log recorded).
//
// VANTOR_DIFF_CASES sets the number of cases (default 1000), VANTOR_DIFF_SEED the first seed.

#include "RandomRunCase.h"
#include "batch/BatchRun.h"
#include "batch/RunPlan.h"
#include "batch/UndoLog.h"
#include "batch/reference/TwoPhaseRun.h"
#include "fixtures/ScriptedPrompter.h"
#include "storage/MessageTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace vantor {
namespace {

using test::RandomRunCase;
using Status = RunOutcome::Status;

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

// Where a run happens: its own file system, prompter and session.
struct World {
    explicit World(const RandomRunCase& c) {
        c.build(fs);
        session.script.lines = c.script;
        session.sort.mode = static_cast<std::uint8_t>(c.sortMode);
        session.autoMode = c.autoMode;
        session.answerForAll = c.autoMode;
        session.overwriteAnswer = c.overwriteAll;
        prompter.conflictAnswers.assign(c.answers.begin(), c.answers.end());
        prompter.inputAnswers.assign(c.inputs.begin(), c.inputs.end());
    }
    RunEnvironment environment() {
        return RunEnvironment{prompter,           fs, progress, U"/data/", U"/data/vantor.log",
                              SortContext{fs, {}}};
    }
    std::string log() { return fs.readFile(U"/data/vantor.log").value_or("(no log)"); }

    InMemoryFileSystem fs;
    test::ScriptedPrompter prompter;
    Session session;
    NoProgress progress;
};

// A file or folder: its inode (0 for a file the run made) and its content.
struct Item {
    std::uint64_t inode = 0;
    std::string content;
    bool operator==(const Item&) const = default;
};
using State = std::map<Text, Item>;

// `known`: the inodes of the files before the run (nullptr: every inode counts).
void addFolder(InMemoryFileSystem& fs, const Text& folder, const std::set<std::uint64_t>* known,
               State& state) {
    for (const DirEntry& e : fs.list(folder, true)) {
        const Text path = folder + e.name;
        const std::uint64_t inode =
            known == nullptr || known->count(e.info.inode) != 0 ? e.info.inode : 0;
        if (e.info.isFolder) {
            state[path + U"/"] = {inode, {}};
            addFolder(fs, path + U"/", known, state);
        } else {
            state[path] = {inode, fs.readFile(path).value_or("?")};
        }
    }
}

State stateOf(InMemoryFileSystem& fs, const RandomRunCase& c,
              const std::set<std::uint64_t>* known) {
    State state;
    for (const Text& folder : c.folders) {
        addFolder(fs, folder, known, state);
    }
    return state;
}

std::set<std::uint64_t> inodesOf(const State& state) {
    std::set<std::uint64_t> inodes;
    for (const auto& [path, item] : state) {
        inodes.insert(item.inode);
    }
    return inodes;
}

// The state the plan says the folders will be in.
State predicted(State state, const RunPlan& plan) {
    for (const FolderPlan& folder : plan.folders) {
        std::vector<Item> items;
        for (const PlannedFile& file : folder.files) {
            items.push_back(state[folder.oldPath(file)]);
            state.erase(folder.oldPath(file));
        }
        for (const PlannedOverwrite& o : folder.overwrites) {
            state.erase((o.place == PlanPlace::Target ? folder.target : folder.folder) + o.name);
        }
        for (const PlannedCopy& copy : folder.copies) {
            state[folder.target + copy.name] = {0, items[copy.file].content};
        }
        for (std::size_t i = 0; i < folder.files.size(); ++i) {
            if ((folder.files[i].marks & kMarkOverwritten) == 0) {
                state[folder.newPath(folder.files[i])] = items[i];
            }
        }
    }
    return state;
}

std::string predictedLog(const RunPlan& plan) {
    std::string log;
    for (const FolderPlan& folder : plan.folders) {
        for (const PlannedLogLine& line : folder.log) {
            log += UndoLog::formatLine(folder.loggedOld(line), folder.logged(line));
        }
    }
    return log;
}

std::string shown(const State& state) {
    std::string out;
    for (const auto& [path, item] : state) {
        out += "  " + toUtf8Lossless(path) + " #" + std::to_string(item.inode) + " " +
               item.content + "\n";
    }
    return out;
}

std::string shown(const std::vector<RunFailure>& failures) {
    std::string out;
    for (const RunFailure& f : failures) {
        out += "  " + toUtf8Lossless(f.path) + " -> " + toUtf8Lossless(f.wanted) + " (" +
               std::to_string(f.error) + ") kept as " + toUtf8Lossless(f.keptAs) + "\n";
    }
    return out;
}

// The questions and messages up to the run's closing message.
std::vector<std::string> promptsOf(const test::ScriptedPrompter& prompter, const Session& session) {
    const Text done = session.messages.text(Message::RenameDone);
    const Text none = session.messages.text(Message::NoFilesToRename);
    const Text list = session.messages.text(Message::FailureList);
    const Text listHead = list.substr(0, list.find(U'('));
    std::vector<std::string> out;
    for (const auto& r : prompter.records) {
        const bool isClosing = r.kind == test::PromptRecord::Kind::Message &&
                               (r.text == done || r.text == none || r.text.starts_with(listHead));
        if (!isClosing) {
            out.push_back(std::to_string(static_cast<int>(r.kind)) + " " + toUtf8Lossless(r.text));
        }
    }
    return out;
}

bool sameFailures(const std::vector<RunFailure>& a, const std::vector<RunFailure>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].path != b[i].path || a[i].wanted != b[i].wanted || a[i].error != b[i].error ||
            a[i].keptAs != b[i].keptAs) {
            return false;
        }
    }
    return true;
}

// Compares the plan of a case with what the two-phase run did; empty when they agree.
std::string comparePlan(std::uint32_t seed) {
    const RandomRunCase c = test::MakeRandomRunCase(seed);
    World reference(c);
    World planned(c);
    const State before = stateOf(planned.fs, c, nullptr);
    const std::set<std::uint64_t> known = inodesOf(before);
    RunEnvironment refEnv = reference.environment();
    const RunOutcome done = reference::RunTwoPhase(reference.session, c.settings, refEnv);
    RunEnvironment planEnv = planned.environment();
    const RunPlan plan = PlanRun(planned.session, c.settings, planEnv, PlanOptions{false});
    std::ostringstream out;
    const bool stopped = done.status == Status::Stopped || done.status == Status::Failed;
    if (plan.outcome.status != done.status) {
        out << "status " << static_cast<int>(plan.outcome.status) << " planned, "
            << static_cast<int>(done.status) << " done\n";
    }
    if (plan.outcome.processed != done.processed || plan.outcome.kept != done.kept) {
        out << "processed/kept " << plan.outcome.processed << "/" << plan.outcome.kept
            << " planned, " << done.processed << "/" << done.kept << " done\n";
    }
    if (promptsOf(planned.prompter, planned.session) !=
        promptsOf(reference.prompter, reference.session)) {
        out << "questions and messages differ\n";
    }
    if (!stopped) {
        const State expected = predicted(before, plan);
        const State actual = stateOf(reference.fs, c, &known);
        if (expected != actual) {
            out << "planned state:\n"
                << shown(expected) << "state after the run:\n"
                << shown(actual);
        }
        if (done.status == Status::Completed && predictedLog(plan) != reference.log()) {
            out << "planned log:\n" << predictedLog(plan) << "log:\n" << reference.log();
        }
        if (!sameFailures(plan.outcome.failures, done.failures)) {
            out << "planned failures:\n"
                << shown(plan.outcome.failures) << "failures:\n"
                << shown(done.failures);
        }
    }
    if (std::getenv("VANTOR_DIFF_STATS")) {
        std::printf("seed %u status %d processed %d kept %d failures %zu prompts %zu log %zu\n",
                    seed, static_cast<int>(done.status), done.processed, done.kept,
                    done.failures.size(), reference.prompter.records.size(),
                    reference.log().size());
    }
    const std::string problems = out.str();
    return problems.empty()
               ? problems
               : "seed " + std::to_string(seed) + ": " + c.describe() + "\n" + problems;
}

std::vector<std::string> allPrompts(const test::ScriptedPrompter& prompter) {
    std::vector<std::string> out;
    for (const auto& r : prompter.records) {
        out.push_back(std::to_string(static_cast<int>(r.kind)) + " " + toUtf8Lossless(r.text));
    }
    return out;
}

// Compares the planned run of a case with the two-phase run; empty when they agree. A run that
// stops leaves the folder it stopped in as it was: its state is what the plan of the folders
// before says.
std::string compareRun(std::uint32_t seed) {
    const RandomRunCase c = test::MakeRandomRunCase(seed);
    World reference(c);
    World planned(c);
    World run(c);
    const State before = stateOf(run.fs, c, nullptr);
    const std::set<std::uint64_t> known = inodesOf(before);
    RunEnvironment refEnv = reference.environment();
    const RunOutcome expected = reference::RunTwoPhase(reference.session, c.settings, refEnv);
    RunEnvironment runEnv = run.environment();
    const RunOutcome done = RunBatch(run.session, c.settings, runEnv);
    std::ostringstream out;
    const bool stopped = expected.status == Status::Stopped || expected.status == Status::Failed;
    // (A stopped run enables the rollback for the renames it made before: the two-phase run's
    // include the stopped folder's.)
    if (done.status != expected.status || done.processed != expected.processed ||
        done.kept != expected.kept || done.logWritten != expected.logWritten ||
        (!stopped && done.rollbackEnabled != expected.rollbackEnabled)) {
        out << "outcome differs: status " << static_cast<int>(done.status) << " processed "
            << done.processed << " kept " << done.kept << ", the two-phase run "
            << static_cast<int>(expected.status) << " " << expected.processed << " "
            << expected.kept << " " << toUtf8Lossless(done.error) << "\n";
    }
    const State actual = stateOf(run.fs, c, &known);
    State wanted = stateOf(reference.fs, c, &known);
    if (stopped) {
        RunEnvironment planEnv = planned.environment();
        wanted =
            predicted(before, PlanRun(planned.session, c.settings, planEnv, PlanOptions{false}));
    }
    if (actual != wanted) {
        out << "state after the run:\n" << shown(actual) << "wanted:\n" << shown(wanted);
    }
    if (!stopped) {
        if (run.log() != reference.log()) {
            out << "log:\n" << run.log() << "the two-phase run's log:\n" << reference.log();
        }
        if (!sameFailures(done.failures, expected.failures)) {
            out << "failures:\n"
                << shown(done.failures) << "the two-phase run's:\n"
                << shown(expected.failures);
        }
        if (allPrompts(run.prompter) != allPrompts(reference.prompter)) {
            out << "questions and messages differ\n";
        }
    }
    if (run.fs.exists(U"/data/vantor.journal")) {
        out << "the journal is left\n";
    }
    const std::string problems = out.str();
    return problems.empty()
               ? problems
               : "seed " + std::to_string(seed) + ": " + c.describe() + "\n" + problems;
}

TEST(PlanDifferential, ThePlannedRunEndsAsTheTwoPhaseRunDid) {
    const int cases = envInt("VANTOR_DIFF_CASES", 1000);
    const auto first = static_cast<std::uint32_t>(envInt("VANTOR_DIFF_SEED", 1));
    int failed = 0;
    for (int i = 0; i < cases && failed < 3; ++i) {
        const std::string problems = compareRun(first + static_cast<std::uint32_t>(i));
        if (!problems.empty()) {
            ADD_FAILURE() << problems;
            ++failed;
        }
    }
    std::printf("%d cases from seed %u, %d differ\n", cases, first, failed);
}

TEST(PlanDifferential, ThePlanDecidesWhatTheTwoPhaseRunDoes) {
    const int cases = envInt("VANTOR_DIFF_CASES", 1000);
    const auto first = static_cast<std::uint32_t>(envInt("VANTOR_DIFF_SEED", 1));
    int failed = 0;
    for (int i = 0; i < cases && failed < 3; ++i) {
        const std::string problems = comparePlan(first + static_cast<std::uint32_t>(i));
        if (!problems.empty()) {
            ADD_FAILURE() << problems;
            ++failed;
        }
    }
    std::printf("%d cases from seed %u, %d differ\n", cases, first, failed);
}

} // namespace
} // namespace vantor
