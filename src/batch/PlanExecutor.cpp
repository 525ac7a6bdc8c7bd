#include "batch/PlanExecutor.h"

#include "batch/FolderPlanner.h"
#include "batch/RecordFields.h"
#include "batch/TemporaryName.h"
#include "batch/UndoLog.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace vantor {

namespace {

constexpr int kPumpEvery = 256;
// Between two moves the kernel's work pushes the plan out of the caches: the planned file of a
// step a few steps on is fetched while this one moves.
constexpr std::uint32_t kFetchAhead = 4;
constexpr std::int32_t kNone = -1;

// One step of a folder's plan: a file moved to where it is to end, a file removed because a
// later file of the run replaces it, or a copy made.
struct Step {
    enum class Kind : std::uint8_t { Move, Remove, Copy };
    // (In this order a step takes 32 bytes: one is made for every file.)
    Kind kind = Kind::Move;
    PlanPlace place = PlanPlace::Folder; // where it goes
    bool done = false;
    bool failed = false;
    std::uint32_t file = 0;
    std::int32_t blocker = kNone;   // the file whose old name that is
    const PlanName* name = nullptr; // its name there
    std::uint64_t replaces = 0;     // the inode of what outside the run it replaces
};

static_assert(sizeof(Step) <= 32);

enum class Where : std::uint8_t { Old, Temp, Moved, Removed };

// The files of a folder's plan by their old names: an open-addressed table of their indices
// (the names are the plan's own), so a folder of many files is indexed without a node a name.
// Each slot keeps its name's hash too, so a probe reads a name only when the hashes agree.
// A table of many files is far larger than the caches: the slots of the names a little further
// on are fetched ahead while a name is put in or looked up.
class OldNames {
public:
    explicit OldNames(const std::vector<PlannedFile>& files) : m_files(files) {
        std::size_t size = 16;
        while (size < 2 * files.size()) {
            size *= 2;
        }
        m_slots.assign(size, Slot{});
        std::vector<std::uint32_t> hashes(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            hashes[i] = hashOf(files[i].onDisk);
        }
        for (std::uint32_t i = 0; i < files.size(); ++i) {
            if (i + kAhead < files.size()) {
                fetch(hashes[i + kAhead]);
            }
            Slot& slot = m_slots[slotOf(files[i].onDisk, hashes[i])];
            if (slot.file == kNone) {
                slot = {hashes[i], static_cast<std::int32_t>(i)}; // (the first file of a name)
            }
        }
    }

    // The file whose old name it is; kNone when none is.
    std::int32_t find(NameView name) const { return m_slots[slotOf(name, hashOf(name))].file; }

    // The same for every name `nameOf(i)` gives, i from 0 to `count` (an empty name stands for
    // none: kNone).
    template <class NameOf>
    std::vector<std::int32_t> findEach(std::size_t count, const NameOf& nameOf) const {
        std::vector<std::uint32_t> hashes(count);
        for (std::size_t i = 0; i < count; ++i) {
            hashes[i] = hashOf(nameOf(i));
        }
        std::vector<std::int32_t> found(count, kNone);
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) {
                fetch(hashes[i + kAhead]);
            }
            if (const NameView name = nameOf(i); !name.empty()) {
                found[i] = m_slots[slotOf(name, hashes[i])].file;
            }
        }
        return found;
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::int32_t file = kNone;
    };
    static constexpr std::size_t kAhead = 16;

    // Of the characters, whichever form the name is in: a name in one byte a character is
    // mixed eight bytes at a time; a wide name is taken as those bytes when it can be.
    static std::uint32_t hashOf(NameView name) {
        if (name.isNarrow()) {
            return hashOfCodes(name.narrowCodes());
        }
        const TextView text = name.wideText();
        if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x100; })) {
            std::string codes(text.size(), '\0');
            std::transform(text.begin(), text.end(), codes.begin(),
                           [](char32_t c) { return static_cast<char>(c); });
            return hashOfCodes(codes);
        }
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char32_t c : text) {
            hash = (hash ^ c) * 1099511628211ULL;
        }
        return static_cast<std::uint32_t>(hash ^ (hash >> 32));
    }

    static std::uint32_t hashOfCodes(std::string_view codes) {
        constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
        std::uint64_t hash = codes.size() * kMultiplier;
        const auto mix = [&hash](std::uint64_t word) {
            hash = (hash ^ word) * kMultiplier;
            hash ^= hash >> 29;
        };
        std::uint64_t word = 0;
        std::size_t at = 0;
        for (; at + sizeof word <= codes.size(); at += sizeof word) {
            std::memcpy(&word, codes.data() + at, sizeof word);
            mix(word);
        }
        if (at < codes.size()) {
            word = 0;
            std::memcpy(&word, codes.data() + at, codes.size() - at);
            mix(word);
        }
        hash ^= hash >> 32;
        hash *= kMultiplier;
        return static_cast<std::uint32_t>(hash >> 32);
    }

    void fetch(std::uint32_t hash) const {
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    }

    // The slot of the name, or the empty slot where it would go.
    std::size_t slotOf(NameView name, std::uint32_t hash) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const Slot& there = m_slots[slot];
            if (there.file == kNone ||
                (there.hash == hash &&
                 m_files[static_cast<std::size_t>(there.file)].onDisk == name)) {
                return slot;
            }
        }
    }

    const std::vector<PlannedFile>& m_files;
    std::vector<Slot> m_slots;
};

class FolderRun {
public:
    FolderRun(FileSystem& fs, RunJournal& journal, Prompter& prompter, const FolderPlan& plan,
              bool crossDevice)
        : m_fs(fs), m_journal(journal), m_prompter(prompter), m_plan(plan),
          m_crossDevice(crossDevice), m_where(plan.files.size(), Where::Old),
          m_stepOf(plan.files.size(), kNone), m_waiter(plan.files.size(), kNone),
          m_tookName(plan.files.size(), kNone), m_variant(plan.files.size(), false),
          m_copiesLeft(plan.files.size(), 0), m_parked(plan.files.size(), kNone) {
        for (const PlannedLogLine& line : plan.log) {
            if (line.variant) {
                m_variant[line.file] = true;
            }
        }
        appendEscaped(m_folderField, NameView(plan.folder));
        appendEscaped(m_targetField, NameView(plan.target));
        UndoLog::escapePath(m_folderLog, plan.folder);
        UndoLog::escapePath(m_targetLog, plan.target);
    }

    FolderExecution run(const std::function<void(std::string_view)>& log,
                        const std::function<void(const RunEvent&)>& events);

private:
    void fetchFile(std::uint32_t file) const {
        const auto* bytes = reinterpret_cast<const char*>(&m_plan.files[file]);
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + sizeof(PlannedFile) - 1);
    }
    void buildSteps();
    void addStep(Step step);
    bool journalPlan();
    void openFolders();
    void runFrom(std::uint32_t first);
    void perform(std::uint32_t index, std::vector<std::uint32_t>& work);
    FsResult moveFile(const Step& step);
    FsResult removeFile(const Step& step);
    void copyLeft(std::uint32_t file, std::vector<std::uint32_t>& work);
    void copyFile(std::uint32_t index);
    void copyFailed(std::uint32_t index, int error);
    void fail(std::uint32_t index, int error);
    void stays(std::uint32_t file);
    void breakCycles();
    int toTemporaryName(std::uint32_t file, PlanPlace place, NameView name);
    void returnHome(std::uint32_t file);
    bool undoTaker(std::uint32_t file, std::vector<std::uint32_t>& pending);
    void placeElsewhere(std::uint32_t file, int error);
    void restoreAll();
    void writeLog(const std::function<void(std::string_view)>& log);
    void tell(const std::function<void(const RunEvent&)>& events);

    FsResult move(PlanPlace fromPlace, NameView from, PlanPlace toPlace, NameView to,
                  MoveOptions options = {});
    std::optional<FileInfo> statAt(PlanPlace place, NameView name);
    const Text& folderOf(PlanPlace place) const {
        return place == PlanPlace::Target ? m_plan.target : m_plan.folder;
    }
    Text pathOf(PlanPlace place, NameView name) const { return folderOf(place) + name; }
    std::string_view fieldFolder(bool target) const {
        return target ? m_targetField : m_folderField;
    }
    // The logged new path of a line of the undo log, as a folder and a name: whether the
    // folder is the target, and the name.
    std::pair<bool, NameView> loggedNew(const PlannedLogLine& line) const {
        if (line.variant) {
            return {false, m_plan.variantNames[line.variantName]};
        }
        return {true, m_plan.files[line.file].result};
    }
    Text wantedPath(const Step& step) const;
    // Where the file is now, as a place and a name (valid until the file moves again).
    std::pair<PlanPlace, const PlanName&> current(std::uint32_t file) const;
    void record(std::uint32_t file, Text wanted, int error, Text keptAs = {});

    FileSystem& m_fs;
    RunJournal& m_journal;
    Prompter& m_prompter;
    const FolderPlan& m_plan;
    bool m_crossDevice;
    std::unique_ptr<FolderHandle> m_folder;
    std::unique_ptr<FolderHandle> m_target; // null when the target is the folder

    std::vector<Step> m_steps;
    std::vector<Where> m_where;
    std::vector<std::int32_t> m_stepOf;      // by file: its move or removal
    std::vector<std::int32_t> m_waiter;      // by file: the step waiting for its old name
    std::vector<std::int32_t> m_tookName;    // by file: the step that took its old name
    std::vector<bool> m_variant;             // by file: it goes to a free variant of its old name
    std::vector<std::uint32_t> m_copiesLeft; // by file: its copies not made yet
    std::vector<std::int32_t> m_parked;      // by file: its removal, waiting for its copies
    std::vector<std::uint32_t> m_work;       // steps to try now
    std::unordered_map<std::uint32_t, PlanName> m_temp;        // the temporary names given
    std::unordered_map<std::uint32_t, PlanName> m_variants;    // free variants given by this run
    std::unordered_map<std::uint32_t, std::size_t> m_failedAt; // by file: its failure
    int m_serial = 0;
    FolderExecution m_out;
    std::string m_line; // a line of the undo log being made
    // The folder and the target escaped once, as the journal's fields and as the undo log
    // write them.
    std::string m_folderField, m_targetField;
    std::string m_folderLog, m_targetLog;
    std::string m_fromBytes, m_toBytes;                  // the names of a move as bytes
    std::string m_statBytes;                             // the name of a stat as bytes
    RunEvent m_event{RunEvent::Kind::Unchanged, {}, {}}; // what became of a file, being told
};

FolderExecution FolderRun::run(const std::function<void(std::string_view)>& log,
                               const std::function<void(const RunEvent&)>& events) {
    buildSteps();
    if (!journalPlan()) {
        return std::move(m_out);
    }
    openFolders();
    try {
        for (std::uint32_t i = 0; i < m_steps.size(); ++i) {
            if (i % kPumpEvery == 0) {
                m_prompter.pump();
            }
            if (i + kFetchAhead < m_steps.size()) {
                fetchFile(m_steps[i + kFetchAhead].file);
            }
            runFrom(i);
        }
        breakCycles();
    } catch (...) {
        restoreAll();
        throw;
    }
    restoreAll();
    writeLog(log);
    m_out.asPlanned = m_failedAt.empty();
    tell(events);
    return std::move(m_out);
}

// The steps in the plan's order: a file's copy before its own move.
void FolderRun::buildSteps() {
    const OldNames byOldName(m_plan.files);
    const bool inPlace = m_plan.target == m_plan.folder;
    // A name in the target, or in the folder (the same when files are renamed in place).
    const auto keyOf = [inPlace](PlanPlace place, NameView name) {
        return Text(place == PlanPlace::Target && !inPlace ? U"t/" : U"f/") + name;
    };
    std::unordered_map<Text, std::uint64_t> replaced;
    for (const PlannedOverwrite& o : m_plan.overwrites) {
        replaced[keyOf(o.place, o.name)] = o.inode;
    }
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> copiesOf;
    for (std::uint32_t c = 0; c < m_plan.copies.size(); ++c) {
        copiesOf[m_plan.copies[c].file].push_back(c);
    }
    m_steps.reserve(m_plan.files.size() + m_plan.copies.size());
    const auto blockerOf = [&](PlanPlace place, NameView name) -> std::int32_t {
        if (place == PlanPlace::Target && !inPlace) {
            return kNone;
        }
        return byOldName.find(name);
    };
    const auto replacedAt = [&](PlanPlace place, NameView name) -> std::uint64_t {
        if (replaced.empty()) {
            return 0; // (no key made for each file)
        }
        const auto it = replaced.find(keyOf(place, name));
        return it == replaced.end() ? 0 : it->second;
    };
    // By file: whether it moves, and whether to a name of the folder, where another file of the
    // folder may hold that name yet (found for all files at once).
    enum Moving : std::uint8_t { Stays, InFolder, Elsewhere };
    std::vector<Moving> moving(m_plan.files.size(), Stays);
    for (std::size_t i = 0; i < m_plan.files.size(); ++i) {
        const PlannedFile& file = m_plan.files[i];
        if ((file.marks & kMarkOverwritten) == 0 && file.moves()) {
            moving[i] = file.place == PlanPlace::Target && !inPlace ? Elsewhere : InFolder;
        }
    }
    const std::vector<std::int32_t> moveBlockers =
        byOldName.findEach(m_plan.files.size(), [&](std::size_t i) -> NameView {
            return moving[i] == InFolder ? NameView(m_plan.files[i].newName()) : NameView();
        });
    for (std::uint32_t i = 0; i < m_plan.files.size(); ++i) {
        const PlannedFile& file = m_plan.files[i];
        const auto copies = copiesOf.find(i);
        for (const std::uint32_t c :
             copies != copiesOf.end() ? copies->second : std::vector<std::uint32_t>{}) {
            const PlanName& name = m_plan.copies[c].name;
            addStep({.kind = Step::Kind::Copy,
                     .place = PlanPlace::Target,
                     .file = i,
                     .blocker = blockerOf(PlanPlace::Target, name),
                     .name = &name,
                     .replaces = replacedAt(PlanPlace::Target, name)});
        }
        if ((file.marks & kMarkOverwritten) != 0) {
            addStep({.kind = Step::Kind::Remove,
                     .place = PlanPlace::Folder,
                     .file = i,
                     .name = &file.onDisk});
        } else if (moving[i] != Stays) {
            addStep({.kind = Step::Kind::Move,
                     .place = file.place,
                     .file = i,
                     .blocker = moveBlockers[i],
                     .name = &file.newName(),
                     .replaces = replacedAt(file.place, file.newName())});
        }
    }
}

void FolderRun::addStep(Step step) {
    if (step.kind != Step::Kind::Copy) {
        m_stepOf[step.file] = static_cast<std::int32_t>(m_steps.size());
    } else {
        ++m_copiesLeft[step.file];
    }
    if (step.blocker == static_cast<std::int32_t>(step.file)) {
        step.blocker = kNone;
    }
    m_steps.push_back(step);
}

// Every file of the folder with its old name and inode, and where each is to end, durable
// before anything moves.
bool FolderRun::journalPlan() {
    m_journal.beginDirectFolder(m_plan.folder, m_plan.target);
    for (const PlannedFile& file : m_plan.files) {
        m_journal.file(file.inode, file.onDisk, file.dotAdded);
    }
    for (const PlannedLogLine& line : m_plan.log) {
        const PlannedFile& file = m_plan.files[line.file];
        if ((file.marks & kMarkOverwritten) != 0) {
            continue;
        }
        const auto [inTarget, loggedName] = loggedNew(line);
        m_journal.planned(file.inode, fieldFolder(file.place == PlanPlace::Target), file.newName(),
                          fieldFolder(inTarget), loggedName);
        if (!file.moves()) {
            // Logged as it is (a move run logs an unchanged name): it is where it is to end.
            m_journal.done(file.inode, file.newName(), file.result);
        }
    }
    if (const FsResult noted = m_journal.endFolder(); !noted) {
        m_out.journalError = noted.error;
        return false;
    }
    return true;
}

void FolderRun::openFolders() {
    if (!m_steps.empty()) {
        m_folder = m_fs.openFolder(m_plan.folder);
        if (m_plan.target != m_plan.folder) {
            m_target = m_fs.openFolder(m_plan.target);
        }
    }
}

// Runs the step and every step it lets go: a step whose name is the old name of a file that has
// not left it yet waits for that file.
void FolderRun::runFrom(std::uint32_t first) {
    std::vector<std::uint32_t>& work = m_work;
    work.push_back(first);
    while (!work.empty()) {
        const std::uint32_t index = work.back();
        work.pop_back();
        Step& step = m_steps[index];
        if (step.done || step.failed) {
            continue;
        }
        if (step.blocker != kNone) {
            const auto holder = static_cast<std::uint32_t>(step.blocker);
            if (m_where[holder] == Where::Old) {
                const std::int32_t leaves = m_stepOf[holder];
                if (leaves != kNone && !m_steps[static_cast<std::size_t>(leaves)].done &&
                    !m_steps[static_cast<std::size_t>(leaves)].failed) {
                    m_waiter[holder] = static_cast<std::int32_t>(index);
                    continue;
                }
                fail(index, EEXIST); // the file that holds the name stays
                continue;
            }
        }
        perform(index, work);
    }
}

void FolderRun::perform(std::uint32_t index, std::vector<std::uint32_t>& work) {
    Step& step = m_steps[index];
    const Where before = m_where[step.file];
    FsResult result;
    switch (step.kind) {
    case Step::Kind::Move:
        result = moveFile(step);
        break;
    case Step::Kind::Remove:
        if (m_copiesLeft[step.file] > 0) {
            m_parked[step.file] = static_cast<std::int32_t>(index); // its copies read it first
            return;
        }
        result = removeFile(step);
        break;
    case Step::Kind::Copy:
        copyFile(index);
        copyLeft(step.file, work);
        return;
    }
    if (!result) {
        fail(index, result.error);
        return;
    }
    step.done = true;
    m_where[step.file] = step.kind == Step::Kind::Remove ? Where::Removed : Where::Moved;
    if (before == Where::Temp) {
        m_temp.erase(step.file);
    }
    if (step.blocker != kNone) {
        m_tookName[static_cast<std::size_t>(step.blocker)] = static_cast<std::int32_t>(index);
    }
    if (before == Where::Old && m_waiter[step.file] != kNone) {
        work.push_back(static_cast<std::uint32_t>(m_waiter[step.file]));
        m_waiter[step.file] = kNone;
    }
}

FsResult FolderRun::moveFile(const Step& step) {
    const PlannedFile& file = m_plan.files[step.file];
    if (m_crossDevice && step.place == PlanPlace::Target) {
        if (const FsResult noted = m_journal.moveIntent(file.inode, pathOf(step.place, *step.name));
            !noted) {
            return noted;
        }
    }
    MoveOptions options;
    if (step.replaces != 0) {
        // Only what the plan replaces, and only while it is there.
        if (const auto there = statAt(step.place, *step.name)) {
            if (there->inode != step.replaces) {
                return FsResult{EEXIST};
            }
            options.replace = true;
        }
    }
    const auto [place, name] = current(step.file);
    const FsResult moved = move(place, name, step.place, *step.name, options);
    if (moved) {
        ++m_out.renames;
        if (m_variant[step.file]) {
            m_journal.back(file.inode, *step.name);
        } else {
            m_journal.done(file.inode, *step.name, file.result);
        }
    }
    return moved;
}

// A file a later file of the run replaces: it goes, if it is still the file the plan saw.
FsResult FolderRun::removeFile(const Step& step) {
    const PlannedFile& file = m_plan.files[step.file];
    const auto [place, name] = current(step.file);
    const auto there = statAt(place, name);
    if (!there || there->inode != file.inode) {
        return FsResult{there ? EEXIST : ENOENT};
    }
    return m_fs.removeFile(pathOf(place, name));
}

// One copy of the file is made or failed: when it was the last, a removal that waited goes on.
void FolderRun::copyLeft(std::uint32_t file, std::vector<std::uint32_t>& work) {
    if (m_copiesLeft[file] > 0 && --m_copiesLeft[file] == 0 && m_parked[file] != kNone) {
        work.push_back(static_cast<std::uint32_t>(m_parked[file]));
        m_parked[file] = kNone;
    }
}

// A copy under the new name in the target. A copy over the file the plan replaces is made into
// a temporary file beside it, flushed, and only then renamed over it, so a copy that fails
// (a full disk) leaves the old file as it was. A copy that cannot be made is reported, and the
// run goes on.
void FolderRun::copyFile(std::uint32_t index) {
    Step& step = m_steps[index];
    const PlannedFile& file = m_plan.files[step.file];
    const Text destination = m_plan.target + *step.name;
    if (m_fs.isFolder(destination)) {
        copyFailed(index, EISDIR);
        return;
    }
    bool replacing = false;
    if (step.replaces != 0) {
        if (const auto there = statAt(PlanPlace::Target, *step.name)) {
            if (there->inode != step.replaces) {
                copyFailed(index, EEXIST); // not the file the plan replaces
                return;
            }
            replacing = true;
        }
    }
    if (const Text parent = parentFolder(destination); !parent.empty()) {
        m_fs.createFolders(parent);
    }
    Text made = destination;
    if (replacing) {
        made = m_plan.target + TemporaryName(*step.name, 0);
        for (int serial = 1; m_fs.exists(made) && serial < 1000; ++serial) {
            made = m_plan.target + TemporaryName(*step.name, serial);
        }
    }
    if (const FsResult noted = m_journal.copyIntent(file.inode, made); !noted) {
        copyFailed(index, noted.error);
        return;
    }
    const auto [place, name] = current(step.file);
    if (const FsResult copied = m_fs.copyFile(pathOf(place, name), made); !copied) {
        copyFailed(index, copied.error);
        return;
    }
    if (replacing) {
        // Only the file the plan replaces, and only while it is there.
        const auto there = statAt(PlanPlace::Target, *step.name);
        const FsResult moved = there && there->inode == step.replaces
                                   ? move(PlanPlace::Target, lastComponent(made), PlanPlace::Target,
                                          *step.name, MoveOptions{true})
                                   : FsResult{EEXIST};
        if (!moved) {
            m_fs.removeFile(made);
            copyFailed(index, moved.error);
            return;
        }
    }
    m_journal.copied(file.inode, destination);
    step.done = true;
}

// A copy that was not made: its file is reported (the caller goes on with its other copies).
void FolderRun::copyFailed(std::uint32_t index, int error) {
    Step& step = m_steps[index];
    step.failed = true;
    record(step.file, wantedPath(step), error);
}

// The step did not happen: its file stays where it is, and so do the files that wait for its
// old name.
void FolderRun::fail(std::uint32_t index, int error) {
    Step& step = m_steps[index];
    step.failed = true;
    record(step.file, wantedPath(step), error);
    if (step.kind != Step::Kind::Copy) {
        stays(step.file);
    } else {
        copyLeft(step.file, m_work);
    }
}

void FolderRun::stays(std::uint32_t file) {
    std::vector<std::uint32_t> stuck{file};
    while (!stuck.empty()) {
        const std::uint32_t f = stuck.back();
        stuck.pop_back();
        if (m_where[f] == Where::Temp) {
            returnHome(f);
            continue;
        }
        if (m_where[f] != Where::Old || m_waiter[f] == kNone) {
            continue;
        }
        Step& waiting = m_steps[static_cast<std::size_t>(m_waiter[f])];
        m_waiter[f] = kNone;
        waiting.failed = true;
        record(waiting.file, wantedPath(waiting), EEXIST);
        if (waiting.kind != Step::Kind::Copy) {
            stuck.push_back(waiting.file);
        } else {
            copyLeft(waiting.file, m_work);
        }
    }
}

// What is left waits in cycles: one file of each goes to a temporary name, which frees its old
// name for the file that waits for it, and so on round the cycle back to it.
void FolderRun::breakCycles() {
    for (std::uint32_t i = 0; i < m_steps.size(); ++i) {
        const Step& step = m_steps[i];
        if (step.done || step.failed) {
            continue;
        }
        if (step.blocker != kNone) {
            const auto holder = static_cast<std::uint32_t>(step.blocker);
            const std::int32_t leaves = m_stepOf[holder];
            if (m_where[holder] == Where::Old && leaves != kNone &&
                !m_steps[static_cast<std::size_t>(leaves)].done &&
                !m_steps[static_cast<std::size_t>(leaves)].failed) {
                const int error =
                    toTemporaryName(holder, PlanPlace::Folder, m_plan.files[holder].onDisk);
                if (error != 0) {
                    fail(static_cast<std::uint32_t>(leaves), error);
                    continue;
                }
                m_waiter[holder] = kNone;
            }
        }
        runFrom(i);
    }
    while (!m_work.empty()) {
        const std::uint32_t next = m_work.back();
        m_work.pop_back();
        runFrom(next);
    }
}

// Moves the file from where it is to a temporary name in its folder: the usual one, or, when
// that is taken, a shorter unique one, journalled before it is taken. 0, or the errno.
int FolderRun::toTemporaryName(std::uint32_t file, PlanPlace place, NameView name) {
    const PlannedFile& planned = m_plan.files[file];
    Text candidate = TemporaryName(planned.onDisk, 0);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (attempt > 0) {
            candidate = TemporaryName(planned.onDisk, ++m_serial);
            if (const FsResult noted = m_journal.tempName(planned.inode, candidate); !noted) {
                return noted.error;
            }
        }
        const FsResult moved = move(place, name, PlanPlace::Folder, candidate);
        if (moved) {
            ++m_out.renames;
            ++m_out.temporaryNames;
            m_temp[file] = PlanName(candidate);
            m_where[file] = Where::Temp;
            return 0;
        }
        if (moved.error != EEXIST) {
            return moved.error;
        }
    }
    return EEXIST;
}

// A file under its temporary name gets its old name back. Where the file that took that name
// is one of this folder's, it goes back too (to a temporary name, then to its own old name),
// so both keep their old names; where that fails, the first free variant of the old name.
void FolderRun::returnHome(std::uint32_t file) {
    std::vector<std::uint32_t> pending{file};
    while (!pending.empty()) {
        const std::uint32_t k = pending.back();
        pending.pop_back();
        if (m_where[k] != Where::Temp) {
            continue;
        }
        const PlannedFile& planned = m_plan.files[k];
        const FsResult back = move(PlanPlace::Folder, m_temp[k], PlanPlace::Folder, planned.onDisk);
        if (back) {
            ++m_out.renames;
            m_where[k] = Where::Old;
            m_temp.erase(k);
            m_journal.back(planned.inode, planned.onDisk);
            continue;
        }
        if (back.error == EEXIST && undoTaker(k, pending)) {
            continue;
        }
        placeElsewhere(k, back.error);
    }
}

// The file that took the old name of file k goes to a temporary name, and fails.
bool FolderRun::undoTaker(std::uint32_t k, std::vector<std::uint32_t>& pending) {
    const std::int32_t took = m_tookName[k];
    if (took == kNone) {
        return false;
    }
    Step& step = m_steps[static_cast<std::size_t>(took)];
    const std::uint32_t taker = step.file;
    if (!step.done || step.kind != Step::Kind::Move || m_where[taker] != Where::Moved ||
        toTemporaryName(taker, step.place, *step.name) != 0) {
        return false;
    }
    step.done = false;
    step.failed = true;
    m_tookName[k] = kNone;
    record(taker, wantedPath(step), EEXIST);
    pending.push_back(taker);
    pending.push_back(k);
    return true;
}

// The old name is taken by a file from outside the run: the first free "name (n).ext", which
// the log records. When none is free the file stays under its temporary name, and the journal
// stays for the next start.
void FolderRun::placeElsewhere(std::uint32_t k, int error) {
    const PlannedFile& planned = m_plan.files[k];
    if (const auto variant = MoveToFreeVariant(m_fs, m_plan.folder + m_temp[k], m_plan.folder,
                                               planned.onDisk.text())) {
        ++m_out.renames;
        m_where[k] = Where::Moved;
        m_journal.back(planned.inode, *variant);
        m_variants[k] = PlanName(*variant);
        m_temp.erase(k);
        record(k, {}, error, *variant);
        return;
    }
    m_out.stranded = true;
    record(k, {}, error, m_temp[k].text());
}

// Files still under temporary names (a copy that could not be made ended the run) go back.
void FolderRun::restoreAll() {
    std::vector<std::uint32_t> atTemp;
    for (const auto& [file, name] : m_temp) {
        atTemp.push_back(file);
    }
    std::sort(atTemp.begin(), atTemp.end());
    for (const std::uint32_t file : atTemp) {
        if (const std::int32_t step = m_stepOf[file];
            step != kNone && !m_steps[static_cast<std::size_t>(step)].failed) {
            m_steps[static_cast<std::size_t>(step)].failed = true;
            record(file, wantedPath(m_steps[static_cast<std::size_t>(step)]), ECANCELED);
        }
        returnHome(file);
    }
}

// The plan's lines of the files that got where the plan put them, then the free variants that
// files got when their way back was taken.
void FolderRun::writeLog(const std::function<void(std::string_view)>& log) {
    for (const PlannedLogLine& line : m_plan.log) {
        const std::int32_t step = m_stepOf[line.file];
        const bool happened = step == kNone ? m_failedAt.count(line.file) == 0
                                            : m_steps[static_cast<std::size_t>(step)].done;
        if (happened) {
            const PlannedFile& file = m_plan.files[line.file];
            const auto [inTarget, loggedName] = loggedNew(line);
            m_line.clear();
            UndoLog::appendLine(
                m_line, {m_folderLog, file.onDisk, file.dotAdded ? U"." : U""},
                {inTarget ? std::string_view(m_targetLog) : m_folderLog, loggedName});
            log(m_line);
            ++m_out.logLines;
        }
    }
    std::vector<std::uint32_t> varied;
    for (const auto& [file, name] : m_variants) {
        varied.push_back(file);
    }
    std::sort(varied.begin(), varied.end());
    for (const std::uint32_t file : varied) {
        log(UndoLog::formatLine(m_plan.folder + m_plan.files[file].listed(),
                                m_plan.folder + m_variants[file]));
        ++m_out.logLines;
    }
}

// What became of each file, in the plan's order.
// One event object is filled for every file in turn, so telling makes no texts of its own.
void FolderRun::tell(const std::function<void(const RunEvent&)>& events) {
    if (!events) {
        return;
    }
    std::unordered_map<std::uint32_t, std::size_t> plannedFailure;
    for (std::size_t i = 0; i < m_plan.failures.size(); ++i) {
        plannedFailure[m_plan.failures[i].file] = i;
    }
    const std::unordered_map<std::uint32_t, Text> warnings = m_plan.warningsByFile();
    RunEvent& event = m_event;
    const auto emit = [&](RunEvent::Kind kind, int error = 0, const Text& reason = {}) {
        event.kind = kind;
        event.error = error;
        event.reason = reason;
        if (!warnings.empty()) {
            const auto warning = warnings.find(event.file);
            event.warning = warning != warnings.end() ? warning->second : Text();
        }
        events(event);
    };
    for (std::uint32_t i = 0; i < m_plan.files.size(); ++i) {
        const PlannedFile& file = m_plan.files[i];
        event.file = i;
        event.oldPath.assign(m_plan.folder);
        file.onDisk.appendTo(event.oldPath);
        const auto wanted = [&] { event.newPath.assign(m_plan.target).append(file.wantedName()); };
        // A failure names where the file was to go; one that keeps its name for a reason of
        // its own (it could not be read), the name it keeps.
        const auto failedAt = [&](const Text& wantedPath, const Text& keptAs) {
            event.newPath = !keptAs.empty()       ? keptAs
                            : !wantedPath.empty() ? wantedPath
                                                  : event.oldPath;
        };
        if (const auto failed = m_failedAt.find(i); failed != m_failedAt.end()) {
            const RunFailure& f = m_out.failures[failed->second];
            failedAt(f.wanted, f.keptAs);
            emit(RunEvent::Kind::Failed, f.error, f.reason);
        } else if (const auto p = plannedFailure.find(i); p != plannedFailure.end()) {
            const PlannedFailure& f = m_plan.failures[p->second];
            failedAt(f.wanted, f.keptAs);
            emit(RunEvent::Kind::Failed, f.error, f.reason);
        } else if (file.action == PlanAction::Keep) {
            wanted();
            emit(RunEvent::Kind::Kept);
        } else if (file.action == PlanAction::Copy) {
            wanted();
            emit(RunEvent::Kind::Copied);
        } else if (!file.result.empty()) {
            if ((file.marks & kMarkOverwritten) != 0) {
                wanted();
            } else {
                event.newPath.assign(folderOf(file.place));
                file.newName().appendTo(event.newPath);
            }
            emit(event.newPath == event.oldPath ? RunEvent::Kind::Unchanged
                                                : RunEvent::Kind::Renamed);
        }
    }
}

FsResult FolderRun::move(PlanPlace fromPlace, NameView from, PlanPlace toPlace, NameView to,
                         MoveOptions options) {
    const auto handle = [&](PlanPlace place) -> FolderHandle* {
        return place == PlanPlace::Target && m_plan.target != m_plan.folder ? m_target.get()
                                                                            : m_folder.get();
    };
    FolderHandle* a = handle(fromPlace);
    FolderHandle* b = handle(toPlace);
    if (a != nullptr && b != nullptr) {
        m_fromBytes.clear();
        from.appendUtf8(m_fromBytes);
        m_toBytes.clear();
        to.appendUtf8(m_toBytes);
        return a->move(m_fromBytes, *b, m_toBytes, options);
    }
    return m_fs.move(pathOf(fromPlace, from), pathOf(toPlace, to), options);
}

std::optional<FileInfo> FolderRun::statAt(PlanPlace place, NameView name) {
    FolderHandle* h = place == PlanPlace::Target && m_plan.target != m_plan.folder ? m_target.get()
                                                                                   : m_folder.get();
    if (h == nullptr) {
        return m_fs.stat(pathOf(place, name));
    }
    m_statBytes.clear();
    name.appendUtf8(m_statBytes);
    return h->stat(m_statBytes);
}

// The path a failure says the file was to get: as the log would show it.
Text FolderRun::wantedPath(const Step& step) const {
    const PlannedFile& file = m_plan.files[step.file];
    if (step.kind == Step::Kind::Move && m_variant[step.file]) {
        return m_plan.folder + *step.name;
    }
    return m_plan.target + file.result;
}

std::pair<PlanPlace, const PlanName&> FolderRun::current(std::uint32_t file) const {
    switch (m_where[file]) {
    case Where::Temp:
        return {PlanPlace::Folder, m_temp.at(file)};
    case Where::Moved:
        if (const auto v = m_variants.find(file); v != m_variants.end()) {
            return {PlanPlace::Folder, v->second};
        }
        if (const std::int32_t step = m_stepOf[file]; step != kNone) {
            const Step& s = m_steps[static_cast<std::size_t>(step)];
            return {s.place, *s.name};
        }
        break;
    case Where::Old:
    case Where::Removed:
        break;
    }
    return {PlanPlace::Folder, m_plan.files[file].onDisk};
}

void FolderRun::record(std::uint32_t file, Text wanted, int error, Text keptAs) {
    m_failedAt[file] = m_out.failures.size();
    m_out.failures.push_back(
        {m_plan.oldPath(m_plan.files[file]), std::move(wanted), error, std::move(keptAs)});
}

} // namespace

FolderExecution ExecuteFolderPlan(FileSystem& fs, RunJournal& journal, Prompter& prompter,
                                  const FolderPlan& plan, bool crossDevice,
                                  const std::function<void(std::string_view)>& log,
                                  const std::function<void(const RunEvent&)>& events) {
    FolderRun run(fs, journal, prompter, plan, crossDevice);
    return run.run(log, events);
}

} // namespace vantor
