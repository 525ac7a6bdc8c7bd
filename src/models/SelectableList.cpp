#include "models/SelectableList.h"

#include <algorithm>
#include <utility>

namespace vantor {

void SelectableList::assign(std::vector<Text> items, int selected) {
    m_items = std::move(items);
    m_selected = selected >= 0 && selected < size() ? selected : -1;
}

void SelectableList::replace(std::vector<Text> items) {
    assign(std::move(items), -1);
}

void SelectableList::append(const std::vector<Text>& items, bool selectLast) {
    m_items.insert(m_items.end(), items.begin(), items.end());
    if (selectLast && !m_items.empty()) {
        m_selected = size() - 1;
    }
}

void SelectableList::clear() {
    m_items.clear();
    m_selected = -1;
}

bool SelectableList::removeSelected() {
    if (m_selected < 0) {
        return false;
    }
    m_items.erase(m_items.begin() + m_selected);
    m_selected = std::min(m_selected, size() - 1);
    return true;
}

bool SelectableList::moveSelected(int delta) {
    const int to = m_selected + delta;
    if (m_selected < 0 || to < 0 || to >= size()) {
        return false;
    }
    std::swap(m_items[static_cast<std::size_t>(m_selected)], m_items[static_cast<std::size_t>(to)]);
    m_selected = to;
    return true;
}

} // namespace vantor
