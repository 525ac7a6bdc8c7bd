#include "ui/ListItems.h"

#include "ui/QtText.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace vantor {

std::vector<Text> listItems(const QListWidget* list) {
    std::vector<Text> out;
    out.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) {
        out.push_back(fromQString(list->item(i)->text()));
    }
    return out;
}

void setListItems(QListWidget* list, const std::vector<Text>& items) {
    list->clear();
    for (const Text& item : items) {
        list->addItem(toQString(item));
    }
}

void showList(QListWidget* list, const SelectableList& model) {
    const QSignalBlocker block(list);
    const std::vector<Text>& items = model.items();
    const int rows = model.size();
    if (rows == 0) {
        list->clear();
    }
    while (list->count() > rows) {
        delete list->takeItem(list->count() - 1);
    }
    for (int i = 0; i < list->count(); ++i) {
        const QString text = toQString(items[static_cast<std::size_t>(i)]);
        if (list->item(i)->text() != text) {
            list->item(i)->setText(text);
        }
    }
    for (int i = list->count(); i < rows; ++i) {
        list->addItem(toQString(items[static_cast<std::size_t>(i)]));
    }
    list->setCurrentRow(model.selected());
}

} // namespace vantor
