#pragma once
// What the script engine keeps from file to file within a run: the script variables, the
// counters and the folder number. One per program instance; reset at the start of every run.

#include "platform/Text.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>

namespace vantor {

struct ScriptVariable {
    Text name; // stored lower-cased
    Text value;
    bool ask = true;
};

class RunState {
public:
    static constexpr std::size_t kMaxVariables = 60;

    enum class SetResult { Stored, EmptyName, Full };

    // The slot (0-based) of the variable whose stored name equals the lower-cased name.
    std::optional<std::size_t> FindVariable(TextView name) const;
    // The value of the variable, or `fallback` when there is none.
    Text GetVariable(TextView name, TextView fallback) const;
    // An empty name does nothing; an existing variable gets the new value and keeps its ask
    // flag; otherwise a new slot takes the lower-cased name, the value and the flag. With all
    // 60 slots used nothing is stored and Full is returned (the caller shows the message).
    SetResult SetVariable(TextView name, TextView value, bool ask);
    // The ask flag of the variable; true when there is no such variable.
    bool AskFlag(TextView name) const;

    std::size_t variableCount() const { return m_used; }
    const ScriptVariable& variable(std::size_t slot) const { return m_variables[slot]; }

    // Everything but the folder number back to the initial values, and the random generator
    // seeded from the clock, so every run draws new numbers (tests seed it afterwards).
    void ResetRunState();

    // Counter state shared by every counter of the script.
    std::int32_t counterValue = -1; // -1: not started
    Text counterLetters = U"-1";    // "-1": not started
    bool restartPerFolder = false;

    // The operators (a bit per operator code) that have warned in this run about a file whose
    // data they could not read; each warns once a run.
    std::bitset<64> unreadableWarned;

    // 1-based number of the folder being processed; 0 before the first.
    std::int32_t folderNumber = 0;

    // The run begins the folder with this 1-based number (the number the macros show). From the
    // second folder on, counters that restart in every folder start again.
    void beginFolder(std::int32_t number);

    // The one pseudo-random generator of the run; seeded from the clock at every run start.
    std::mt19937& random() { return m_random; }
    void seedRandom(std::uint32_t seed) { m_random.seed(seed); }
    void seedRandomFromClock();

    // The clock of the %date% and %time% macros: seconds since 1970, UTC. Empty means the
    // system clock; tests set a fixed moment.
    std::function<std::int64_t()> clock;
    std::int64_t nowSeconds() const;

private:
    std::array<ScriptVariable, kMaxVariables> m_variables{};
    std::size_t m_used = 0;
    std::mt19937 m_random{5489u};
};

} // namespace vantor
