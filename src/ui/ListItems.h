#pragma once
// The texts of a list box, and a SelectableList shown in one.

#include "models/SelectableList.h"
#include "platform/Text.h"

#include <vector>

class QListWidget;

namespace vantor {

std::vector<Text> listItems(const QListWidget* list);

// Puts `items` into the list box anew; no row is selected after it.
void setListItems(QListWidget* list, const std::vector<Text>& items);

// Shows `model` in the list box without its signals: rows whose text changed get the new text
// in place, rows beyond the model's are taken away and missing ones added at the end, so the
// box keeps its scroll position; then the model's selected row is made the current one.
void showList(QListWidget* list, const SelectableList& model);

} // namespace vantor
