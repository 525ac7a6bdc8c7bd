#include "engine/OperatorRun.h"

#include <algorithm>
#include <functional>

namespace vantor {

OperatorRun::OperatorRun(RunState& runState, EngineEnvironment& environment, TextView file,
                         TextView source, TextView dest, bool isPreview, TextView disk)
    : fileName(file), sourceFolder(source), destFolder(dest), preview(isPreview), state(runState),
      env(environment) {
    splitName(fileName, namePart, extension);
    if (extension.empty()) {
        extension = U" ";
    }
    tempPrefix = preview ? TextView() : TextView(kTempPrefix);
    if (disk.empty()) {
        diskName.reserve(tempPrefix.size() + fileName.size());
        diskName.append(tempPrefix).append(fileName);
    } else {
        diskName.assign(disk);
    }
}

ExpansionContext OperatorRun::context() {
    ExpansionContext ctx;
    ctx.workingText = namePart;
    ctx.savedName = savedName;
    ctx.extension = extension;
    ctx.sourceFolder = sourceFolder;
    ctx.initialFileName = fileName;
    ctx.tempPrefix = tempPrefix;
    ctx.diskName = diskName;
    ctx.operatorParams = op != nullptr ? &op->params : nullptr;
    ctx.counterDigits = counterDigits;
    ctx.state = &state;
    ctx.fs = &env.fs;
    return ctx;
}

Text OperatorRun::expand(TextView templateText) {
    ExpansionContext ctx = context();
    return ExpandTemplate(templateText, ctx);
}

Text OperatorRun::diskPath() const {
    return Text(sourceFolder) + diskName;
}

bool OperatorRun::fileExists() {
    return env.fs.isFile(diskPath());
}

ByteSource* OperatorRun::fileSource() {
    if (!m_fileSource) {
        m_fileSource = ByteSource::open(env.fs, diskPath());
    }
    return m_fileSource ? &*m_fileSource : nullptr;
}

void OperatorRun::warn(Text text) {
    if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) {
        warnings.push_back(std::move(text));
    }
}

Text OperatorRun::readerError(const std::exception& error) const {
    return replaceAll(fromUtf8Lossless(error.what()), diskPath(),
                      Text(sourceFolder) + Text(fileName));
}

void OperatorRun::stop() {
    namePart = U"%stop%";
    extension = U"%now%";
    stopRequested = true;
}

void OperatorRun::showMessage(MessageKind kind, Message message,
                              std::initializer_list<FormatArg> args) {
    env.prompter.message(kind, env.messages.format(message, args));
}

void OperatorRun::applyByTarget(const std::function<Text(const Text&)>& transform) {
    switch (target()) {
    case OperatorTarget::Name:
    case OperatorTarget::Var:
        namePart = transform(namePart);
        return;
    case OperatorTarget::Ext:
        extension = transform(extension);
        return;
    case OperatorTarget::All:
        break;
    }
    switch (operatorInfo(op->kind()).allRule) {
    case AllTargetRule::WholeName:
        setWholeName(transform(wholeName()));
        return;
    case AllTargetRule::Separately:
        namePart = transform(namePart);
        if (!stopRequested) {
            extension = transform(extension);
        }
        return;
    case AllTargetRule::NamePart:
        namePart = transform(namePart);
        return;
    case AllTargetRule::NoEffect:
    case AllTargetRule::NoName:
        return;
    }
}

void OperatorRun::splitName(TextView text, Text& name, Text& extension) {
    const auto within = [&](const Text& part) {
        const std::less<const char32_t*> below;
        return !part.empty() && below(text.data(), part.data() + part.size()) &&
               below(part.data(), text.data() + text.size());
    };
    if (within(name) || within(extension)) { // one of the parts is split: copied first
        splitName(Text(text), name, extension);
        return;
    }
    // (Assigned: a part that already holds a text keeps its room.)
    const auto pos = text.find_last_of(U".:");
    if (pos == TextView::npos) {
        name.assign(text);
        extension.clear();
        return;
    }
    name.assign(text.substr(0, pos));
    extension.assign(text.substr(pos + 1));
}

} // namespace vantor
