#include "templates/RunState.h"

#include "platform/CaseMapping.h"

#include <chrono>

namespace vantor {

std::optional<std::size_t> RunState::FindVariable(TextView name) const {
    const Text key = toLower(name);
    for (std::size_t i = 0; i < m_used; ++i) {
        if (m_variables[i].name == key) {
            return i;
        }
    }
    return std::nullopt;
}

Text RunState::GetVariable(TextView name, TextView fallback) const {
    if (const auto slot = FindVariable(name)) {
        return m_variables[*slot].value;
    }
    return Text(fallback);
}

RunState::SetResult RunState::SetVariable(TextView name, TextView value, bool ask) {
    if (name.empty()) {
        return SetResult::EmptyName;
    }
    if (const auto slot = FindVariable(name)) {
        m_variables[*slot].value = Text(value);
        return SetResult::Stored;
    }
    if (m_used >= kMaxVariables) {
        return SetResult::Full;
    }
    m_variables[m_used] = ScriptVariable{toLower(name), Text(value), ask};
    ++m_used;
    return SetResult::Stored;
}

bool RunState::AskFlag(TextView name) const {
    if (const auto slot = FindVariable(name)) {
        return m_variables[*slot].ask;
    }
    return true;
}

void RunState::ResetRunState() {
    for (auto& v : m_variables) {
        v = ScriptVariable{};
    }
    m_used = 0;
    counterValue = -1;
    counterLetters = U"-1";
    restartPerFolder = false;
    unreadableWarned.reset();
    seedRandomFromClock();
}

void RunState::beginFolder(std::int32_t number) {
    if (number > 1 && restartPerFolder) {
        counterValue = -1;
        counterLetters = U"-1";
    }
    folderNumber = number;
}

std::int64_t RunState::nowSeconds() const {
    if (clock) {
        return clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void RunState::seedRandomFromClock() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    m_random.seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
}

} // namespace vantor
