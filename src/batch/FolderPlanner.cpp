#include "batch/FolderPlanner.h"

#include "batch/TemporaryName.h"
#include "collect/Collation.h"
#include "collect/Sorting.h"
#include "platform/Format.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <thread>

namespace vantor {

namespace {

constexpr int kPumpEvery = 30;
constexpr int kFolderBudget = 500;

bool isUsableName(const Text& name) {
    return !name.empty() && name != U"." && name != U"..";
}

// The name a file gets on disk for a script result. The script's names carry a final "." for an
// empty extension, which the file system of the original platform drops; so here, too, one
// final "." is dropped, except when the result is the file's own unchanged name, or the file's
// own name ends in "." (it was handed to the script as it is): then the dot is the name's.
// (A file is handed to the script under its own name unless a dot was added to it.)
TextView diskNameFor(const Text& result, bool dotAdded, NameView onDisk) {
    if (!dotAdded &&
        (NameView(result) == onDisk || (onDisk.endsWith(U'.') && result.ends_with(U'.')))) {
        return result;
    }
    return result.ends_with(U'.') ? TextView(result).substr(0, result.size() - 1)
                                  : TextView(result);
}

// Replaces the two characters backslash-n (either case) by a line break.
Text realLineBreaks(TextView text) {
    Text out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\\' && i + 1 < text.size() &&
            (text[i + 1] == U'n' || text[i + 1] == U'N')) {
            out.push_back(U'\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A file as the listing found it, and the handle of its entry in the folder's simulation.
struct ListedFile {
    PlanName name;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    FileTime modified;
    std::uint32_t handle = 0;
};

// The plan's files of the listed ones, in their order, each block let go once taken; their
// handles in `handles`.
std::vector<PlannedFile> filesOf(std::vector<std::vector<ListedFile>>& blocks, std::size_t count,
                                 std::vector<std::uint32_t>& handles) {
    std::vector<PlannedFile> files;
    files.reserve(count);
    handles.clear();
    handles.reserve(count);
    for (std::vector<ListedFile>& block : blocks) {
        for (ListedFile& listed : block) {
            handles.push_back(listed.handle);
            PlannedFile& file = files.emplace_back();
            file.inode = listed.inode;
            // A listing without details has neither, unless an entry had to be stat'ed.
            if (listed.size != 0 || listed.modified.seconds != 0 ||
                listed.modified.nanoseconds != 0) {
                file.setDetails(listed.size, listed.modified);
            }
            file.dotAdded = listed.name.view().find(U'.') == Text::npos;
            file.onDisk = std::move(listed.name);
        }
        std::vector<ListedFile>().swap(block);
    }
    return files;
}

} // namespace

bool AskOverwrite(Session& session, Prompter& prompter, const Text& path) {
    if (session.answerForAll) {
        return session.overwriteAnswer;
    }
    const ConflictAnswer answer =
        prompter.askConflict(session.messages.format(Message::OverwriteQuestion, {path}));
    session.overwriteAnswer =
        answer == ConflictAnswer::Overwrite || answer == ConflictAnswer::OverwriteAll;
    if (answer == ConflictAnswer::OverwriteAll || answer == ConflictAnswer::KeepAll) {
        session.answerForAll = true;
    }
    return session.overwriteAnswer;
}

Text NameTakenMessage(const MessageTable& messages, const Text& listed, const Text& result,
                      const Text& target) {
    return formatMessage(realLineBreaks(messages.text(Message::NameTaken)),
                         {listed, result, target, result});
}

FolderPlanner::FolderPlanner(Session& session, const RunSettings& settings, RunEnvironment& env,
                             const CompiledScript& script, const PlanOptions& options)
    : m_session(session), m_settings(settings), m_env(env), m_script(script), m_options(options),
      m_sim(env.fs), m_memo([this](TextView folder) { return m_sim.freedCount(folder); }),
      m_engineEnv{session.messages, env.prompter, m_sim, env.dataFolder, nullptr},
      m_interpreter(session.runState, m_engineEnv) {
    m_engineEnv.writeFiles = !options.preview;
    m_engineEnv.nameExistsMemo = &m_memo;
    m_engineEnv.tagWrites = [this](const Text& path, bool written) {
        const auto real = m_sim.realPathAt(path);
        return !tagWrites || !real || tagWrites(*real, written);
    };
    m_sim.readOnly = options.preview;
    m_sim.realPathOfFile = [this](std::uint32_t file) { return fileRealPath(file); };
    m_sim.relocated = [this](const SimulatedFolders::Entry& entry, TextView folder, TextView name) {
        if (m_plan == nullptr || entry.kind == SimulatedFolders::Entry::Kind::Other) {
            return;
        }
        const PlanPlace place = folder == m_plan->folder ? PlanPlace::Folder : PlanPlace::Target;
        if (entry.kind == SimulatedFolders::Entry::Kind::RunFile) {
            if (!m_toTemporaryName) { // a file under its temporary name ends elsewhere
                m_plan->files[entry.file].setNewName(name);
            }
            m_plan->files[entry.file].place = place;
        } else if (entry.copy < m_plan->copies.size()) {
            m_plan->copies[entry.copy].name = name;
        } else {
            m_plan->copies.push_back({entry.file, PlanName(name)});
            m_copyGone.push_back(false);
        }
    };
    m_sim.destroyed = [this](const SimulatedFolders::Entry& entry, const Text& path) {
        destroyed(entry, path);
    };
    m_sim.inodeChanged = [this](std::uint32_t file, std::uint64_t inode) {
        if (m_plan != nullptr) {
            m_plan->files[file].inode = inode;
        }
    };
    if (!settings.renameFolders) {
        const std::vector<Text> masks = MaskListFromText(settings.masks);
        if (!masks.empty()) {
            m_matcher.emplace(masks);
        }
    }
}

Text FolderPlanner::fileRealPath(std::uint32_t file) const {
    if (m_plan == nullptr || file >= m_plan->files.size()) {
        return {};
    }
    if (const Text& source = sourceOf(file); !source.empty()) {
        return source;
    }
    return m_plan->oldPath(m_plan->files[file]);
}

void FolderPlanner::pump(int position) {
    m_env.progress.setPosition(position);
    m_env.prompter.pump();
}

// The files of the folder that match a mask, in name order. A run lists the folder as it is
// now; a plan of every folder sees it as the earlier folders left it.
std::vector<PlannedFile> FolderPlanner::listFolder(const Text& folder) {
    using Entry = SimulatedFolders::Entry;
    const bool fromPlan = m_sim.simulated(folder);
    // What the plan takes of each file, in blocks as the folder is read; then the files in one
    // vector of their number: neither the whole listing nor a vector that doubles is held beside
    // the plan's files.
    constexpr std::size_t kBlock = 4096;
    std::vector<std::vector<ListedFile>> blocks;
    std::size_t count = 0;
    std::vector<Text> sources;
    SimulatedFolders::Entries entries;
    const auto only = m_settings.onlyFiles.find(folder); // a run over a list of files
    int sincePump = 0;
    const auto take = [&](DirEntry& e) {
        if (++sincePump >= 256) {
            sincePump = 0;
            m_env.prompter.pump();
        }
        if (e.name.empty()) {
            return;
        }
        Entry entry = Entry::other(e.info.isFolder, e.info.inode);
        Text source;
        if (fromPlan) {
            const Text path = folder + e.name;
            entry = m_sim.entryAt(path).value_or(entry);
            source = m_sim.realPathAt(path).value_or(Text());
            if (source == path) {
                source.clear();
            }
        }
        // (A name with a dot is matched as it is, without a copy.)
        const bool matched =
            !e.info.isFolder &&
            (e.name.find(U'.') != Text::npos ? m_matcher->matches(e.name)
                                             : m_matcher->matches(WithExtensionDot(e.name))) &&
            (only == m_settings.onlyFiles.end() || only->second.count(e.name));
        const std::uint32_t handle = entries.put(e.name, entry);
        if (!matched) {
            return;
        }
        if (blocks.empty() || blocks.back().size() == kBlock) {
            blocks.emplace_back().reserve(kBlock);
        }
        blocks.back().push_back(
            {PlanName(e.name), e.info.inode, e.info.size, e.info.modified, handle});
        ++count;
        if (fromPlan) {
            sources.push_back(std::move(source));
        }
    };
    if (fromPlan) {
        m_sim.listEach(folder, m_options.details, take);
    } else {
        m_env.fs.listEach(folder, m_options.details, take);
    }
    std::vector<PlannedFile> files = filesOf(blocks, count, m_handles);
    m_sim.setFolder(folder, std::move(entries));
    inNameOrder(files, std::move(sources));
    return files;
}

// The files sorted by the collation of their names (the exact names break ties), in place;
// m_sources follows.
namespace {

// The collation keys of the files' names, end to end, each with its end in `keyEnd`. A large
// folder's keys are made by several threads, each for a run of the files (the collator is only
// read); the keys are the same either way.
std::string sortKeysOf(const std::vector<PlannedFile>& files, std::vector<std::size_t>& keyEnd) {
    const Collation& collation = Collation::instance();
    const std::size_t count = files.size();
    keyEnd.assign(count, 0);
    constexpr std::size_t kFilesForAThread = 8192;
    const std::size_t threads = std::clamp<std::size_t>(
        std::min<std::size_t>(count / kFilesForAThread, std::thread::hardware_concurrency()), 1, 8);
    // Each buffer is made here, large enough for the keys of most names: a thread that
    // allocated its own would take a heap arena of its own with it.
    const auto firstOf = [&](std::size_t part) { return count * part / threads; };
    std::vector<std::string> parts(threads);
    for (std::size_t part = 0; part < threads; ++part) {
        parts[part].reserve((firstOf(part + 1) - firstOf(part)) * 48);
    }
    const auto keysOfRun = [&](std::size_t part) {
        std::string& keys = parts[part];
        Text name;
        for (std::size_t i = firstOf(part); i < firstOf(part + 1); ++i) {
            name.clear();
            files[i].onDisk.appendTo(name);
            collation.appendSortKey(name, keys);
            keyEnd[i] = keys.size();
        }
    };
    std::vector<std::thread> helpers;
    std::vector<std::exception_ptr> failures(threads);
    std::size_t started = 1;
    for (std::size_t part = 1; part < threads; ++part) {
        try {
            helpers.emplace_back([&, part] {
                try {
                    keysOfRun(part);
                } catch (...) {
                    failures[part] = std::current_exception();
                }
            });
            started = part + 1;
        } catch (const std::system_error&) {
            break; // no thread to be had: this one makes the rest
        }
    }
    keysOfRun(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (std::size_t part = started; part < threads; ++part) {
        keysOfRun(part);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    std::string keys = std::move(parts[0]);
    for (std::size_t part = 1; part < threads; ++part) {
        const std::size_t offset = keys.size();
        for (std::size_t i = firstOf(part); i < firstOf(part + 1); ++i) {
            keyEnd[i] += offset;
        }
        keys += parts[part];
    }
    return keys;
}

} // namespace

void FolderPlanner::inNameOrder(std::vector<PlannedFile>& files, std::vector<Text> sources) {
    // The files' order: at k, the index of the file that goes to place k.
    struct Ranked {
        std::uint64_t word = 0;
        std::size_t file = 0;
    };
    std::vector<Ranked> order(files.size());
    {
        // The sort keys end to end in one buffer (a string each would be an allocation a file).
        std::vector<std::size_t> keyEnd;
        const std::string keys = sortKeysOf(files, keyEnd);
        const auto keyOf = [&](std::size_t i) {
            const std::size_t begin = i == 0 ? 0 : keyEnd[i - 1];
            return std::string_view(keys).substr(begin, keyEnd[i] - begin);
        };
        const auto before = [&](std::size_t x, std::size_t y) {
            const int byKey = keyOf(x).compare(keyOf(y));
            return byKey != 0 ? byKey < 0 : files[x].onDisk < files[y].onDisk;
        };
        // The names of a folder often share a long start, and so do their keys: the eight bytes
        // after what all keys share, read as one number (zeros past a key's end), order nearly
        // every pair as the keys do, and the keys themselves are compared only when they are
        // equal.
        std::size_t shared = files.empty() ? 0 : keyOf(0).size();
        for (std::size_t i = 1; i < files.size() && shared != 0; ++i) {
            const std::string_view first = keyOf(0).substr(0, shared);
            const std::string_view key = keyOf(i);
            shared = static_cast<std::size_t>(
                std::mismatch(first.begin(), first.end(), key.begin(), key.end()).first -
                first.begin());
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string_view key = keyOf(i);
            std::uint64_t word = 0;
            for (std::size_t k = 0; k < 8; ++k) {
                const std::size_t at = shared + k;
                word = word << 8 | (at < key.size() ? static_cast<unsigned char>(key[at]) : 0U);
            }
            order[i] = {word, i};
        }
        std::sort(order.begin(), order.end(), [&](const Ranked& x, const Ranked& y) {
            return x.word != y.word ? x.word < y.word : before(x.file, y.file);
        });
    }
    // Each file to its place, following the cycles of the order.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].file == i) {
            continue;
        }
        const bool withSources = !sources.empty();
        PlannedFile file = std::move(files[i]);
        Text source = withSources ? std::move(sources[i]) : Text();
        const std::uint32_t handle = m_handles[i];
        std::size_t at = i;
        while (order[at].file != i) {
            const std::size_t from = order[at].file;
            files[at] = std::move(files[from]);
            if (withSources) {
                sources[at] = std::move(sources[from]);
            }
            m_handles[at] = m_handles[from];
            order[at].file = at;
            at = from;
        }
        files[at] = std::move(file);
        if (withSources) {
            sources[at] = std::move(source);
        }
        m_handles[at] = handle;
        order[at].file = at;
    }
    m_sources = std::move(sources);
}

// The files in the session's sort order; files whose names the sort hands back equal keep their
// name order.
void FolderPlanner::sortFiles(const Text& folder, std::vector<PlannedFile>& files,
                              SortState& sort) {
    std::vector<Text> names;
    names.reserve(files.size());
    std::unordered_map<Text, std::vector<std::size_t>> byName;
    for (std::size_t i = files.size(); i-- > 0;) {
        byName[files[i].listed()].push_back(i);
    }
    for (const PlannedFile& file : files) {
        names.push_back(file.listed());
    }
    // A file whose Exif cannot be read sorts with the files without Exif, and is warned about
    // (and told to the environment's sort context, when it listens).
    SortContext context{m_sim, m_env.sortContext.monthNames,
                        [this](TextView name, const Text& error) {
                            m_unreadable.emplace(Text(name), error);
                            if (m_env.sortContext.unreadable) {
                                m_env.sortContext.unreadable(name, error);
                            }
                        }};
    names = BuildSortedFileList(std::move(names), folder, sort, context);
    std::vector<PlannedFile> sorted;
    std::vector<Text> sources;
    std::vector<std::uint32_t> handles;
    sorted.reserve(files.size());
    handles.reserve(files.size());
    for (const Text& name : names) {
        auto& indices = byName[name];
        if (!indices.empty()) {
            sorted.push_back(std::move(files[indices.back()]));
            if (!m_sources.empty()) {
                sources.push_back(std::move(m_sources[indices.back()]));
            }
            handles.push_back(m_handles[indices.back()]);
            indices.pop_back();
        }
    }
    files = std::move(sorted);
    m_sources = std::move(sources);
    m_handles = std::move(handles);
}

FolderPlanner::Result FolderPlanner::planFolder(const Text& folder, const Text& target,
                                                std::size_t folderCount, FolderPlan& plan,
                                                RunOutcome& outcome) {
    plan = FolderPlan{};
    plan.folder = folder;
    plan.target = target;
    plan.move = m_settings.move;
    m_plan = nullptr;
    m_unreadable.clear();
    plan.files = listFolder(folder);
    if (folderCount == 1 && plan.files.empty()) {
        return Result::NoFiles;
    }
    if (m_session.sort.mode != 0) {
        sortFiles(folder, plan.files, m_session.sort);
    }
    // What this folder places is looked up in the simulation while it is planned; only a later
    // folder needs it kept apart (the last folder of a run of 100,000 files keeps no such table).
    m_keepPlaced = ++m_foldersPlanned < folderCount;
    enterFolder(plan);
    giveTemporaryNames();
    const Result result = runScripts(outcome);
    if (result == Result::Planned) {
        finishPlan();
    }
    return result;
}

std::vector<PlannedFile> FolderPlanner::listFiles(const Text& folder, SortState& sort,
                                                  Text& sortError) {
    m_plan = nullptr;
    std::vector<PlannedFile> files = listFolder(folder);
    if (sort.mode != 0) {
        std::vector<PlannedFile> sorted = files;
        const std::vector<Text> sources = m_sources;
        const std::vector<std::uint32_t> handles = m_handles;
        try {
            sortFiles(folder, sorted, sort);
            files = std::move(sorted);
        } catch (const std::exception& error) {
            sortError = fromUtf8Lossless(error.what());
            m_sources = sources;
            m_handles = handles;
        }
    }
    return files;
}

void FolderPlanner::enterFolder(FolderPlan& plan) {
    m_plan = &plan;
    m_inPlace = plan.target == plan.folder;
    const std::size_t n = plan.files.size();
    m_files.assign(n, Sim{});
    m_serialTemp.clear();
    m_logUndone.clear();
    m_copyGone.clear();
    m_sim.copiesMade = 0;
    m_renamedHere.clear();
    m_renamedHereBuilt = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        m_sim.makeRunFile(plan.folder, m_handles[i], i);
    }
    if (plan.target != plan.folder) {
        m_sim.simulate(plan.target);
    }
}

const Text& FolderPlanner::tempName(std::uint32_t file) {
    if (!m_serialTemp.empty()) {
        if (const auto serial = m_serialTemp.find(file); serial != m_serialTemp.end()) {
            return serial->second;
        }
    }
    const NameView onDisk = m_plan->files[file].onDisk;
    const TextView prefix = kTempPrefix;
    if (prefix.size() + ByteLength(onDisk) > kMaxNameBytes) {
        m_tempName = TemporaryName(onDisk, 0);
    } else {
        m_tempName.assign(prefix);
        onDisk.appendTo(m_tempName);
    }
    return m_tempName;
}

Text FolderPlanner::temp(std::uint32_t file) const {
    const auto serial = m_serialTemp.find(file);
    return serial == m_serialTemp.end() ? TemporaryName(m_plan->files[file].onDisk, 0)
                                        : serial->second;
}

const Text& FolderPlanner::folderPath(int slot, NameView name) {
    Text& path = m_paths[static_cast<std::size_t>(slot)];
    path.assign(m_plan->folder);
    name.appendTo(path);
    return path;
}

const Text& FolderPlanner::tempPath(int slot, std::uint32_t file) {
    const auto serial = m_serialTemp.find(file);
    if (serial != m_serialTemp.end()) {
        return folderPath(slot, serial->second);
    }
    const NameView onDisk = m_plan->files[file].onDisk;
    const TextView prefix = kTempPrefix;
    if (prefix.size() + ByteLength(onDisk) > kMaxNameBytes) {
        return folderPath(slot, TemporaryName(onDisk, 0));
    }
    Text& path = m_paths[static_cast<std::size_t>(slot)];
    path.assign(m_plan->folder).append(prefix);
    onDisk.appendTo(path);
    return path;
}

// Every file to a temporary name, so that a new name may be another file's old one; a prefixed
// name already taken gets a shorter unique one.
void FolderPlanner::giveTemporaryNames() {
    // In most folders no name has the temporary prefix: every file takes the prefixed name, all
    // in one step.
    m_toTemporaryName = true;
    const bool allAtOnce = m_sim.moveRunFilesToTemporaryNames(m_plan->folder, m_files.size());
    m_toTemporaryName = false;
    if (allAtOnce) {
        for (Sim& st : m_files) {
            st.atTemp = true;
        }
        return;
    }
    int serial = 0;
    for (std::uint32_t i = 0; i < m_files.size(); ++i) {
        const NameView onDisk = m_plan->files[i].onDisk;
        Text candidate;
        int error = EEXIST;
        for (int attempt = 0; attempt < 1000 && error == EEXIST; ++attempt) {
            if (attempt > 0) {
                candidate = TemporaryName(onDisk, ++serial);
            }
            m_toTemporaryName = true;
            error = m_sim
                        .move(folderPath(0, onDisk),
                              attempt == 0 ? tempPath(1, i) : folderPath(1, candidate))
                        .error;
            m_toTemporaryName = false;
        }
        if (error == 0) {
            m_files[i].atTemp = true;
            if (!candidate.empty() && !IsUsualTemporaryName(candidate, onDisk)) {
                m_serialTemp[i] = std::move(candidate);
            }
        } else {
            m_files[i].done = true;
            fail(i, {}, error);
        }
    }
}

FolderPlanner::Result FolderPlanner::runScripts(RunOutcome& outcome) {
    const int count = static_cast<int>(m_files.size());
    if (count < kFolderBudget) {
        progressMaximum -= kFolderBudget - count;
        m_env.progress.setMaximum(progressMaximum);
    }
    pump(outcome.processed);
    for (std::uint32_t j = 0; j < m_files.size(); ++j) {
        if (static_cast<int>(j) % kPumpEvery == 0) {
            pump(outcome.processed);
        }
        if (m_files[j].done) {
            continue;
        }
        if (m_options.cancel != nullptr && m_options.cancel->load()) {
            return Result::Stopped;
        }
        ++outcome.processed;
        const PlannedFile& file = m_plan->files[j];
        // The name handed to the script, in a text kept from file to file.
        m_listed.clear();
        file.onDisk.appendTo(m_listed);
        if (file.dotAdded) {
            m_listed.push_back(U'.');
        }
        if (!m_unreadable.empty()) {
            if (const auto bad = m_unreadable.find(m_listed); bad != m_unreadable.end()) {
                m_plan->warnings.push_back(
                    {j, m_session.messages.format(Message::SortExifUnreadable, {bad->second})});
            }
        }
        Text result;
        try {
            result = m_interpreter.RunScript(m_listed, m_script.records, m_plan->folder,
                                             m_plan->target, false, tempName(j));
        } catch (const FileScriptError& error) {
            keepName(j, error.reason());
            continue;
        }
        if (result == kStopResult) {
            return Result::Stopped;
        }
        for (const Text& warning : m_interpreter.warnings()) {
            m_plan->warnings.push_back({j, warning});
        }
        finishFile(j, result, outcome);
    }
    return Result::Planned;
}

// The script could not name the file: it keeps its name, and the run reports why.
void FolderPlanner::keepName(std::uint32_t j, const Text& reason) {
    PlannedFile& file = m_plan->files[j];
    file.action = PlanAction::Fail;
    file.error = 0;
    m_plan->failures.push_back({j, {}, 0, {}, reason});
    giveNameBack(j);
}

void FolderPlanner::finishFile(std::uint32_t j, const Text& result, RunOutcome& outcome) {
    PlannedFile& file = m_plan->files[j];
    file.result = result;
    // (The texts of the destination are kept from file to file.)
    Destination& to = m_to;
    to.newName.assign(diskNameFor(result, file.dotAdded, file.onDisk));
    to.path.assign(m_plan->target).append(to.newName);
    to.result = &result;
    if (!isUsableName(to.newName)) {
        file.action = PlanAction::Fail;
        file.error = EINVAL;
        fail(j, shown(to), EINVAL);
        giveNameBack(j);
        return;
    }
    bool replace = false;
    const SimulatedFolders::Presence there = m_sim.presence(to.path);
    if (there == SimulatedFolders::Presence::File) {
        markTaker(to.path, j);
        replace = takeAnswer(j, to, outcome);
        if (!replace) {
            giveNameBack(j);
            return;
        }
        if (placedByRun(to.path) || waitsUnderTemporaryName(to.path, j)) {
            collide(j, to);
            giveNameBack(j);
            return;
        }
        file.marks |= kMarkOverwrite;
    } else if (there == SimulatedFolders::Presence::Other) {
        file.marks |= kMarkTakenOutside; // a folder: the move will fail
    }
    if (!m_settings.move) {
        copyToNewName(j, to, replace);
        giveNameBack(j);
    } else if (!moveToNewName(j, to, replace)) {
        giveNameBack(j);
    }
}

// The new name is taken: whether to overwrite it. Keeping it shows message 35 (not in a
// preview, which asks nothing: the answer held for the whole run, else keep).
bool FolderPlanner::takeAnswer(std::uint32_t j, const Destination& to, RunOutcome& outcome) {
    PlannedFile& file = m_plan->files[j];
    const bool replace = m_options.preview ? m_session.answerForAll && m_session.overwriteAnswer
                                           : AskOverwrite(m_session, m_env.prompter, shown(to));
    if (!replace) {
        if (!m_options.preview) {
            m_env.prompter.message(MessageKind::Warning,
                                   NameTakenMessage(m_session.messages, file.listed(),
                                                    file.result.text(), m_plan->target));
        }
        ++outcome.kept;
        file.action = PlanAction::Keep;
    }
    return replace;
}

// "Overwrite" replaces only what was there before the run: a name that a file of this run got
// in it (in any folder so far), or under which another file of the folder waits for its turn,
// is a collision, reported as a kept name is, and a failure.
void FolderPlanner::collide(std::uint32_t j, const Destination& to) {
    PlannedFile& file = m_plan->files[j];
    file.marks |= kMarkCollision;
    if (!m_options.preview) {
        m_env.prompter.message(MessageKind::Warning,
                               NameTakenMessage(m_session.messages, file.listed(),
                                                file.result.text(), m_plan->target));
    }
    file.action = PlanAction::Fail;
    file.error = EEXIST;
    fail(j, shown(to), EEXIST);
}

// Whether a file of the run took `path` in it, not being its own name there: a copy or a file of
// this folder away from its old and its temporary name stands there, or an earlier folder put
// one there.
bool FolderPlanner::placedByRun(const Text& path) {
    using Kind = SimulatedFolders::Entry::Kind;
    if (const auto holder = m_sim.entryAt(path)) {
        if (holder->kind == Kind::Copy) {
            return true;
        }
        if (holder->kind == Kind::RunFile && !m_files[holder->file].atTemp &&
            !IsPathOf(path, m_plan->folder, m_plan->files[holder->file].onDisk)) {
            return true;
        }
    }
    return m_placed.contains(path);
}

// Whether another file of this folder still waits under `path`, its temporary name: replacing it
// would lose that file before its turn.
bool FolderPlanner::waitsUnderTemporaryName(const Text& path, std::uint32_t j) {
    using Kind = SimulatedFolders::Entry::Kind;
    const auto holder = m_sim.entryAt(path);
    return holder && holder->kind == Kind::RunFile && holder->file != j &&
           m_files[holder->file].atTemp;
}

void FolderPlanner::notePlaced(const Text& path) {
    if (m_keepPlaced) {
        m_placed.set(path, true);
    }
}

// Marks the collision of file j with what holds the name it wants.
void FolderPlanner::markTaker(const Text& path, std::uint32_t j) {
    using Kind = SimulatedFolders::Entry::Kind;
    const auto holder = m_sim.entryAt(path);
    if (holder && holder->kind != Kind::Other) {
        m_plan->files[j].marks |= kMarkCollision;
        m_plan->files[holder->file].marks |= kMarkCollision;
    } else {
        m_plan->files[j].marks |= kMarkTakenOutside;
    }
}

// False when the file is still under its temporary name (the failure is recorded).
bool FolderPlanner::moveToNewName(std::uint32_t j, const Destination& to, bool replace) {
    PlannedFile& file = m_plan->files[j];
    Sim& st = m_files[j];
    // A file under the temporary name every file took at once is moved by its entry's handle.
    const std::optional<FsResult> byHandle =
        st.atTemp && m_serialTemp.empty()
            ? m_sim.moveFromTemporaryName(m_plan->folder, m_handles[j], j, to.path,
                                          MoveOptions{replace})
            : std::nullopt;
    const FsResult moved =
        byHandle ? *byHandle : m_sim.move(tempPath(0, j), to.path, MoveOptions{replace});
    if (!moved) {
        file.action = PlanAction::Fail;
        file.error = moved.error;
        fail(j, shown(to), moved.error);
        return false;
    }
    st.atTemp = false;
    st.done = true;
    // (In its own folder a file is unchanged when its new name is its old one.)
    const bool inPlace = m_inPlace;
    const bool unchanged = inPlace ? NameView(to.newName) == file.onDisk
                                   : IsPathOf(to.path, m_plan->folder, file.onDisk);
    if (!unchanged) {
        notePlaced(to.path);
    }
    file.action = unchanged ? PlanAction::Unchanged : PlanAction::Rename;
    st.logIndex = static_cast<std::uint32_t>(m_plan->log.size());
    m_plan->log.push_back({j, false, 0});
    m_logUndone.push_back(false);
    if (inPlace) {
        st.renamedHere = true;
        if (m_renamedHereBuilt) {
            m_renamedHere[to.newName] = j;
        }
    }
    return true;
}

// Copy: the source keeps its name. A copy onto the source's own old name copies nothing. A copy
// that cannot be made (a folder has the name, the name is too long) is a failure of its file,
// and the run goes on; a FIFO, a device or a socket is never opened to be copied.
void FolderPlanner::copyToNewName(std::uint32_t j, const Destination& to, bool replace) {
    PlannedFile& file = m_plan->files[j];
    if (IsPathOf(to.path, m_plan->folder, file.onDisk)) {
        file.action = PlanAction::Unchanged;
        return;
    }
    if (const Text reason = uncopiable(j); !reason.empty()) {
        failCopy(j, to, 0, reason);
        return;
    }
    FsResult copied{EISDIR};
    if (!m_sim.isFolder(to.path)) {
        if (replace) {
            m_sim.removeFile(to.path);
        }
        copied = m_sim.copyFile(m_plan->folder + temp(j), to.path);
    }
    if (!copied) {
        failCopy(j, to, copied.error);
        return;
    }
    notePlaced(to.path);
    file.action = PlanAction::Copy;
}

// Why file j cannot be copied before anything is tried: it is no regular file, or a link to
// nothing; empty when it may be. Only a link is opened to see what it leads to, without
// waiting (a FIFO answers at once).
Text FolderPlanner::uncopiable(std::uint32_t j) {
    const Text real = fileRealPath(j);
    const auto info = m_env.fs.stat(real);
    if (!info) {
        return {};
    }
    if (info->isSpecial) {
        return m_session.messages.text(Message::NotRegularFile);
    }
    if (!info->isSymlink) {
        return {};
    }
    FsResult opened;
    m_env.fs.openRead(real, &opened);
    switch (opened.error) {
    case ENOENT:
        return m_session.messages.text(Message::LinkToNothing);
    case EINVAL:
        return m_session.messages.text(Message::NotRegularFile);
    default:
        return {};
    }
}

void FolderPlanner::failCopy(std::uint32_t j, const Destination& to, int error, Text reason) {
    PlannedFile& file = m_plan->files[j];
    file.action = PlanAction::Fail;
    file.error = error;
    m_plan->failures.push_back({j, shown(to), error, {}, std::move(reason)});
}

// The file gets its old name back. Where another file of this folder took that name, that
// rename is undone too (the other file goes back to its temporary name and then to its own old
// name), so both keep their old names; where something else holds it, the first free variant.
void FolderPlanner::giveNameBack(std::uint32_t j) {
    const Text& folder = m_plan->folder;
    std::vector<std::uint32_t> pending{j};
    while (!pending.empty()) {
        const std::uint32_t k = pending.back();
        pending.pop_back();
        Sim& st = m_files[k];
        st.done = true;
        if (!st.atTemp) {
            continue;
        }
        const FsResult back = m_sim.move(folder + temp(k), m_plan->oldPath(m_plan->files[k]));
        if (back) {
            st.atTemp = false;
            continue;
        }
        if (back.error == EEXIST && undoRenameOf(m_plan->files[k].onDisk.text(), pending, k)) {
            continue;
        }
        placeElsewhere(k, back.error);
    }
}

// The file of this folder that took `name` goes back to its temporary name and fails; false
// when none did (or it cannot move).
bool FolderPlanner::undoRenameOf(const Text& name, std::vector<std::uint32_t>& pending,
                                 std::uint32_t k) {
    if (!m_renamedHereBuilt) {
        for (std::uint32_t i = 0; i < m_files.size(); ++i) {
            if (m_files[i].renamedHere && !m_files[i].atTemp) {
                const PlannedFile& file = m_plan->files[i];
                const Text result = file.result.text();
                m_renamedHere[Text(diskNameFor(result, file.dotAdded, file.onDisk))] = i;
            }
        }
        m_renamedHereBuilt = true;
    }
    const auto owner = m_renamedHere.find(name);
    if (owner == m_renamedHere.end()) {
        return false;
    }
    const std::uint32_t other = owner->second;
    const Text& folder = m_plan->folder;
    PlannedFile& taken = m_plan->files[other];
    m_toTemporaryName = true;
    const bool moved = static_cast<bool>(m_sim.move(folder + name, folder + temp(other)));
    m_toTemporaryName = false;
    if (!moved) {
        return false;
    }
    m_renamedHere.erase(owner);
    m_placed.erase(folder + name); // its owner comes back to it
    Sim& st = m_files[other];
    st.renamedHere = false;
    st.atTemp = true;
    m_logUndone[st.logIndex] = true;
    taken.action = PlanAction::Fail;
    taken.error = EEXIST;
    fail(other, folder + taken.result.text(), EEXIST);
    pending.push_back(other);
    pending.push_back(k);
    return true;
}

// The old name is taken by a file from outside this run: the first free "name (n).ext", which
// the log records so that a rollback brings everything back. When none is free the file stays
// under its temporary name.
void FolderPlanner::placeElsewhere(std::uint32_t k, int error) {
    const Text& folder = m_plan->folder;
    PlannedFile& file = m_plan->files[k];
    if (file.action != PlanAction::Fail) {
        file.error = error;
    }
    if (const auto variant =
            MoveToFreeVariant(m_sim, folder + temp(k), folder, file.onDisk.text())) {
        m_files[k].atTemp = false;
        notePlaced(folder + *variant);
        m_plan->log.push_back({k, true, static_cast<std::uint32_t>(m_plan->variantNames.size())});
        m_plan->variantNames.push_back(*variant);
        m_logUndone.push_back(false);
        fail(k, {}, error, *variant);
        return;
    }
    fail(k, {}, error, temp(k));
}

void FolderPlanner::fail(std::uint32_t j, Text wanted, int error, Text keptAs) {
    m_plan->failures.push_back({j, std::move(wanted), error, std::move(keptAs)});
}

void FolderPlanner::destroyed(const SimulatedFolders::Entry& entry, const Text& path) {
    using Kind = SimulatedFolders::Entry::Kind;
    if (m_plan == nullptr) {
        return;
    }
    switch (entry.kind) {
    case Kind::RunFile:
        m_files[entry.file].gone = true;
        m_plan->files[entry.file].marks |= kMarkOverwritten;
        break;
    case Kind::Copy:
        if (entry.copy < m_copyGone.size()) {
            m_copyGone[entry.copy] = true;
        }
        break;
    case Kind::Other: {
        const bool inFolder = parentFolder(path) == m_plan->folder;
        m_plan->overwrites.push_back(
            {inFolder ? PlanPlace::Folder : PlanPlace::Target, lastComponent(path), entry.inode});
        break;
    }
    }
}

// The log without the lines of renames that were undone, the copies that are still there.
void FolderPlanner::finishPlan() {
    std::vector<PlannedLogLine> log;
    log.reserve(m_plan->log.size());
    for (std::size_t i = 0; i < m_plan->log.size(); ++i) {
        if (!m_logUndone[i]) {
            log.push_back(m_plan->log[i]);
        }
    }
    m_plan->log = std::move(log);
    std::vector<PlannedCopy> copies;
    for (std::size_t i = 0; i < m_plan->copies.size(); ++i) {
        if (!m_copyGone[i]) {
            copies.push_back(std::move(m_plan->copies[i]));
        }
    }
    m_plan->copies = std::move(copies);
    // A file that could not leave its temporary name stays where it is.
    for (std::uint32_t i = 0; i < m_files.size(); ++i) {
        PlannedFile& file = m_plan->files[i];
        if (m_files[i].atTemp && !m_files[i].gone) {
            file.setNewName(file.onDisk);
            file.place = PlanPlace::Folder;
        }
    }
}

void FolderPlanner::release(const FolderPlan& plan) {
    if (plan.target == plan.folder) {
        m_plan = nullptr;
        m_sim.forget(plan.folder);
    }
}

void FolderPlanner::settle(const FolderPlan& plan, bool executed) {
    m_plan = nullptr;
    if (executed && plan.target == plan.folder) {
        // The folder is listed anew when it comes again; nothing of it is to be kept.
        m_sim.forget(plan.folder);
        return;
    }
    const auto settleAt = [&](const Text& path, const Text& real) {
        m_sim.settle(path, executed ? Text() : real);
    };
    for (std::uint32_t i = 0; i < plan.files.size(); ++i) {
        const PlannedFile& file = plan.files[i];
        if ((file.marks & kMarkOverwritten) == 0) {
            const Text& source = sourceOf(i);
            const Text real = source.empty() ? plan.oldPath(file) : source;
            settleAt(plan.newPath(file), real);
        }
    }
    for (const PlannedCopy& copy : plan.copies) {
        const PlannedFile& file = plan.files[copy.file];
        const Text& source = sourceOf(copy.file);
        const Text real = source.empty() ? plan.oldPath(file) : source;
        settleAt(plan.target + copy.name.text(), real);
    }
    // A file left under its temporary name in the simulation.
    for (std::uint32_t i = 0; i < m_files.size() && i < plan.files.size(); ++i) {
        const Sim& st = m_files[i];
        if (st.atTemp && !st.gone) {
            const NameView onDisk = plan.files[i].onDisk;
            settleAt(plan.folder + (m_serialTemp.count(i) == 0 ? TemporaryName(onDisk, 0)
                                                               : m_serialTemp.at(i)),
                     plan.oldPath(plan.files[i]));
        }
    }
    if (executed) {
        // The next folder is listed as it is on disk; the target's names stay known.
        m_sim.forget(plan.folder);
    }
}

// Folder-rename mode: the listed folders, the deepest first, each renamed in its parent, as
// the run finds them at their turn.
bool FolderPlanner::planFolderRenames(std::vector<PlannedFolderRename>& renames,
                                      RunOutcome& outcome) {
    std::vector<Text> folders = m_settings.folderList;
    Collation::instance().sort(folders);
    outcome.folderList = folders;
    progressMaximum = static_cast<int>(folders.size()) - 1;
    m_env.progress.show(progressMaximum);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const Text path = withTrailingSlash(folders[folders.size() - 1 - i]);
        const Text folder = withoutFinalSlash(path);
        if (folder.empty()) {
            continue;
        }
        m_sim.simulate(parentFolder(withoutFinalSlashes(folder)));
        if (!m_sim.isFolder(folder)) {
            continue;
        }
        if (i % kPumpEvery == 0) {
            pump(outcome.processed);
        }
        if (m_options.cancel != nullptr && m_options.cancel->load()) {
            return false;
        }
        ++outcome.processed;
        const Text name = lastComponent(withoutFinalSlashes(folder));
        Text result;
        try {
            result = m_interpreter.RunScript(name, m_script.records, path, path, false, name);
        } catch (const FileScriptError& error) {
            PlannedFolderRename kept{path, {}, folder, PlanAction::Fail, 0, error.reason(), false};
            renames.push_back(std::move(kept));
            continue;
        }
        if (result == kStopResult) {
            return false;
        }
        renames.push_back(planFolderRename(path, folder, name, result));
    }
    return true;
}

// What moving the folder to its new name in its parent will do: one rename, a merge into a
// folder of that name, or nothing.
PlannedFolderRename FolderPlanner::planFolderRename(const Text& path, const Text& folder,
                                                    const Text& name, const Text& result) {
    PlannedFolderRename planned{path, result, {}, PlanAction::Rename, 0, {}, false};
    const Text newName(diskNameFor(result, false, name));
    const Text parent = parentFolder(withoutFinalSlashes(folder));
    planned.newPath = parent + newName;
    const Text from = withoutFinalSlashes(folder);
    const Text to = withoutFinalSlashes(planned.newPath);
    if (newName == name) {
        planned.action = PlanAction::Unchanged;
    } else if (!isUsableName(newName) || from.size() <= 2 || to.size() <= 2) {
        planned.action = PlanAction::Fail;
        planned.error = EINVAL;
    } else if (!m_sim.exists(to)) {
        if (const FsResult moved = m_sim.move(from, to); !moved) {
            planned.action = PlanAction::Fail;
            planned.error = moved.error;
        }
    } else if (!m_sim.isFolder(to)) {
        planned.action = PlanAction::Fail;
        planned.error = EEXIST;
    } else {
        planned.merges = true;
        m_sim.drop(from);
    }
    return planned;
}

} // namespace vantor
