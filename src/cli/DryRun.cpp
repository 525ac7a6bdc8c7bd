#include "cli/DryRun.h"

#include "collect/Collation.h"
#include "collect/FileCollection.h"
#include "engine/Interpreter.h"
#include "engine/ScriptCompiler.h"
#include "platform/Paths.h"

namespace vantor {

namespace {

// The script over every name a run would take, in preview mode.
class DryRunner {
public:
    DryRunner(Session& session, const RunSettings& settings, RunEnvironment& env,
              const DryRunSink& sink, const CompiledScript& script, RunOutcome& outcome)
        : m_session(session), m_settings(settings), m_env(env), m_sink(sink), m_script(script),
          m_outcome(outcome), m_engineEnv{session.messages, env.prompter, env.fs, env.dataFolder,
                                          &m_produced},
          m_interpreter(session.runState, m_engineEnv) {}

    void renameFolders();
    void renameFiles();

private:
    bool previewFolder(const Text& folder, const Text& target, std::vector<Text> names);

    Session& m_session;
    const RunSettings& m_settings;
    RunEnvironment& m_env;
    const DryRunSink& m_sink;
    const CompiledScript& m_script;
    RunOutcome& m_outcome;
    // The names the folder's files got so far, for the name-exists operator.
    std::vector<Text> m_produced;
    EngineEnvironment m_engineEnv;
    Interpreter m_interpreter;
};

// The listed folders, the deepest first; each is renamed in its parent.
void DryRunner::renameFolders() {
    std::vector<Text> folders = m_settings.folderList;
    Collation::instance().sort(folders);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        const Text path = withTrailingSlash(*it);
        const Text folder = withoutFinalSlash(path);
        if (folder.empty() || !m_env.fs.isFolder(folder)) {
            continue;
        }
        const Text name = lastComponent(folder);
        ++m_outcome.processed;
        const Text result = m_interpreter.RunScript(name, m_script.records, path, path, true, name);
        if (result == kStopResult) {
            m_outcome.status = RunOutcome::Status::Stopped;
            return;
        }
        m_sink(folder, parentFolder(folder) + withoutFinalDot(result));
    }
    m_outcome.status = RunOutcome::Status::Completed;
}

void DryRunner::renameFiles() {
    const std::vector<Text> masks = MaskListFromText(m_settings.masks);
    if (masks.empty()) {
        m_outcome.masksReset = true;
        m_outcome.notRunReason = RunOutcome::NotRunReason::NoMasks;
        return;
    }
    try {
        const MaskMatcher matcher(masks);
        const std::vector<Text> folders =
            m_settings.singleFolder ? std::vector<Text>{m_outcome.dir1} : m_settings.folderList;
        for (std::size_t k = 0; k < folders.size(); ++k) {
            m_session.runState.beginFolder(static_cast<std::int32_t>(k + 1));
            const Text folder = FolderOrHome(folders[k]);
            const Text target = m_settings.intoTarget ? m_outcome.dir2 : folder;
            std::vector<Text> names;
            for (const Text& name : ScanFolder(folder, false, m_env.fs, &m_env.prompter)) {
                Text listed = WithExtensionDot(name);
                if (matcher.matches(listed)) {
                    names.push_back(std::move(listed));
                }
            }
            if (folders.size() == 1 && names.empty()) {
                m_outcome.notRunReason = RunOutcome::NotRunReason::NoFiles;
                return;
            }
            if (!previewFolder(folder, target, std::move(names))) {
                return;
            }
        }
    } catch (const InvalidMaskError& error) {
        m_outcome.status = RunOutcome::Status::Failed;
        m_outcome.error = error.message();
        return;
    } catch (const std::exception& error) {
        m_outcome.status = RunOutcome::Status::Failed;
        m_outcome.error = fromUtf8Lossless(error.what());
        return;
    }
    m_outcome.status = RunOutcome::Status::Completed;
}

// The names of one folder in the run's order; false when the script asked to stop.
bool DryRunner::previewFolder(const Text& folder, const Text& target, std::vector<Text> names) {
    names = BuildSortedFileList(std::move(names), folder, m_session.sort, m_env.sortContext);
    m_produced.clear();
    for (const Text& listed : names) {
        ++m_outcome.processed;
        const Text onDisk = m_env.fs.exists(folder + listed) ? listed : withoutFinalDot(listed);
        const Text result =
            m_interpreter.RunScript(listed, m_script.records, folder, target, true, onDisk);
        if (result == kStopResult) {
            m_outcome.status = RunOutcome::Status::Stopped;
            return false;
        }
        m_produced.push_back(result);
        m_sink(folder + onDisk, target + (result == listed ? onDisk : withoutFinalDot(result)));
    }
    return true;
}

} // namespace

RunOutcome DryRun(Session& session, const RunSettings& settings, RunEnvironment& env,
                  const DryRunSink& sink) {
    RunOutcome outcome;
    outcome.dir1 = FolderOrHome(settings.dir1);
    outcome.dir2 = FolderOrHome(settings.dir2);
    session.runState.ResetRunState();
    const CompiledScript script =
        CompileScript(session.script.lines, session.messages, env.prompter);
    if (!script.runnable()) {
        outcome.notRunReason = script.failedLine ? RunOutcome::NotRunReason::CompileError
                                                 : RunOutcome::NotRunReason::NoScript;
        return outcome;
    }
    DryRunner runner(session, settings, env, sink, script, outcome);
    if (settings.renameFolders) {
        runner.renameFolders();
    } else {
        runner.renameFiles();
    }
    return outcome;
}

} // namespace vantor
