#pragma once
// A list of texts with at most one selected row, as a list box shows it: the main window's
// folder list and operator list.

#include "platform/Text.h"

#include <vector>

namespace vantor {

class SelectableList {
public:
    const std::vector<Text>& items() const { return m_items; }
    int size() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }

    // The selected row; -1 when none is.
    int selected() const { return m_selected; }
    bool hasSelection() const { return m_selected >= 0; }
    bool selectedIsFirst() const { return m_selected == 0; }
    bool selectedIsLast() const { return m_selected >= 0 && m_selected == size() - 1; }

    // The list as its control shows it now (the user selects and drags there). A row outside
    // the list selects none.
    void assign(std::vector<Text> items, int selected);
    // Another list, none of it selected.
    void replace(std::vector<Text> items);
    // Items added at the end; the selection stays. `selectLast` selects the new last row.
    void append(const std::vector<Text>& items, bool selectLast);
    void clear();

    // Removes the selected row. The row that moves into its place is selected, or the new last
    // row when the last one went. False, and nothing changes, when no row is selected.
    bool removeSelected();
    // Swaps the selected row with the row `delta` rows away, which is selected then. False, and
    // nothing changes, when no row is selected or there is no row there.
    bool moveSelected(int delta);

private:
    std::vector<Text> m_items;
    int m_selected = -1;
};

} // namespace vantor
