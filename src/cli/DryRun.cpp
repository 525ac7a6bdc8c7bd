#include "cli/DryRun.h"

#include "collect/Collation.h"
#include "collect/FileCollection.h"
#include "engine/Interpreter.h"
#include "engine/ScriptCompiler.h"
#include "platform/DataFolder.h"
#include "platform/Paths.h"

namespace vantor {

RunOutcome DryRun(Session& session, const RunSettings& settings, RunEnvironment& env,
                  const DryRunSink& sink) {
    RunOutcome outcome;
    outcome.dir1 = settings.dir1.empty() ? homeFolder() : withTrailingSlash(settings.dir1);
    outcome.dir2 = settings.dir2.empty() ? homeFolder() : withTrailingSlash(settings.dir2);
    session.runState.ResetRunState();
    const CompiledScript script =
        CompileScript(session.script.lines, session.messages, env.prompter);
    if (!script.runnable()) {
        outcome.notRunReason = script.failedLine ? RunOutcome::NotRunReason::CompileError
                                                 : RunOutcome::NotRunReason::NoScript;
        return outcome;
    }
    std::vector<Text> produced;
    EngineEnvironment engineEnv{session.messages, env.prompter, env.fs, env.dataFolder, &produced};
    Interpreter interpreter(session.runState, engineEnv);

    if (settings.renameFolders) {
        std::vector<Text> folders = settings.folderList;
        Collation::instance().sort(folders);
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            const Text path = withTrailingSlash(*it);
            const Text folder = withoutFinalSlash(path);
            if (folder.empty() || !env.fs.isFolder(folder)) {
                continue;
            }
            const Text name = lastComponent(folder);
            ++outcome.processed;
            const Text result = interpreter.RunScript(name, script.records, path, path, true, name);
            if (result == kStopResult) {
                outcome.status = RunOutcome::Status::Stopped;
                return outcome;
            }
            sink(folder, parentFolder(folder) + withoutFinalDot(result));
        }
        outcome.status = RunOutcome::Status::Completed;
        return outcome;
    }

    const std::vector<Text> masks = MaskListFromText(settings.masks);
    if (masks.empty()) {
        outcome.masksReset = true;
        outcome.notRunReason = RunOutcome::NotRunReason::NoMasks;
        return outcome;
    }
    try {
        const MaskMatcher matcher(masks);
        const std::vector<Text> folders =
            settings.singleFolder ? std::vector<Text>{outcome.dir1} : settings.folderList;
        for (std::size_t k = 0; k < folders.size(); ++k) {
            session.runState.beginFolder(static_cast<std::int32_t>(k + 1));
            const Text folder = withTrailingSlash(folders[k].empty() ? homeFolder() : folders[k]);
            const Text target = settings.intoTarget ? outcome.dir2 : folder;
            std::vector<Text> names;
            for (const Text& name : ScanFolder(folder, false, env.fs, &env.prompter)) {
                Text listed = WithExtensionDot(name);
                if (matcher.matches(listed)) {
                    names.push_back(std::move(listed));
                }
            }
            if (folders.size() == 1 && names.empty()) {
                outcome.notRunReason = RunOutcome::NotRunReason::NoFiles;
                return outcome;
            }
            names = BuildSortedFileList(std::move(names), folder, session.sort, env.sortContext);
            produced.clear();
            for (const Text& listed : names) {
                ++outcome.processed;
                const Text onDisk =
                    env.fs.exists(folder + listed) ? listed : withoutFinalDot(listed);
                const Text result =
                    interpreter.RunScript(listed, script.records, folder, target, true, onDisk);
                if (result == kStopResult) {
                    outcome.status = RunOutcome::Status::Stopped;
                    return outcome;
                }
                produced.push_back(result);
                sink(folder + onDisk,
                     target + (result == listed ? onDisk : withoutFinalDot(result)));
            }
        }
    } catch (const InvalidMaskError& error) {
        outcome.status = RunOutcome::Status::Failed;
        outcome.error = error.message();
        return outcome;
    } catch (const std::exception& error) {
        outcome.status = RunOutcome::Status::Failed;
        outcome.error = fromUtf8Lossless(error.what());
        return outcome;
    }
    outcome.status = RunOutcome::Status::Completed;
    return outcome;
}

} // namespace vantor
