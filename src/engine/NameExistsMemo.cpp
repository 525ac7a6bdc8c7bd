#include "engine/NameExistsMemo.h"

namespace vantor {

std::uint32_t NameExistsMemo::start(const Text& key, TextView folder) const {
    const auto it = m_known.find(key);
    if (it == m_known.end() || it->second.freed != m_freedCount(folder)) {
        return 1;
    }
    return it->second.below;
}

void NameExistsMemo::remember(const Text& key, TextView folder, std::uint32_t firstUnknown) {
    m_known[key] = Known{firstUnknown, m_freedCount(folder)};
}

} // namespace vantor
