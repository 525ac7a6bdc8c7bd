#include "storage/Hashes.h"

namespace vantor {

bool THash::contains(TextView key) const {
    return slotOf(key).has_value();
}

void THash::clear() {
    m_keys.clear();
    m_slots.clear();
}

std::optional<std::size_t> THash::slotOf(TextView key) const {
    const auto it = m_slots.find(Text(key));
    if (it == m_slots.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::size_t THash::slotFor(TextView key, bool& isNew) {
    const auto [it, inserted] = m_slots.try_emplace(Text(key), m_keys.size());
    isNew = inserted;
    if (inserted) {
        m_keys.emplace_back(key);
    }
    return it->second;
}

bool TStringHash::set(TextView key, Text value) {
    if (key.empty()) {
        return false;
    }
    bool isNew = false;
    const std::size_t slot = slotFor(key, isNew);
    if (isNew) {
        m_values.push_back(std::move(value));
    } else {
        m_values[slot] = std::move(value);
    }
    return true;
}

std::optional<Text> TStringHash::get(TextView key) const {
    const auto slot = slotOf(key);
    if (!slot) {
        return std::nullopt;
    }
    return m_values[*slot];
}

void TStringHash::clear() {
    THash::clear();
    m_values.clear();
}

} // namespace vantor
