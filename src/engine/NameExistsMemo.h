#pragma once
// What the name-exists operator remembers from file to file of a run whose folders it can trust
// to say when a name becomes free (a run that plans its folders before anything moves): for one
// pattern of candidates, the number below which every candidate is known to be taken. Thousands
// of files that all want one name then find the next free number without trying 1, 2, 3...
// again, and the search stays exact: what is remembered about a folder is forgotten as soon as
// a name in it becomes free.

#include "platform/Text.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace vantor {

class NameExistsMemo {
public:
    // How many names of `folder` (ending in "/") have become free so far. Names that carry the
    // run's temporary prefix need not be counted: the search never trusts a pattern that could
    // produce one.
    using FreedCount = std::function<std::uint64_t(TextView folder)>;

    explicit NameExistsMemo(FreedCount freedCount) : m_freedCount(std::move(freedCount)) {}

    // The first number worth testing for the pattern `key` of candidates in `folder`: every
    // candidate below it is taken. 1 when nothing is known or a name became free since.
    std::uint32_t start(const Text& key, TextView folder) const;
    // Every candidate below `firstUnknown` is taken now.
    void remember(const Text& key, TextView folder, std::uint32_t firstUnknown);

private:
    struct Known {
        std::uint32_t below = 1;
        std::uint64_t freed = 0;
    };
    FreedCount m_freedCount;
    std::unordered_map<Text, Known> m_known;
};

} // namespace vantor
