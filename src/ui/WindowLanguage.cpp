#include "ui/WindowLanguage.h"

#include "ui/FolderEdit.h"
#include "ui/Hints.h"
#include "ui/QtText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace vantor {

namespace {

// The controls of a window in creation order, not looking inside compound controls.
void collect(QWidget* parent, std::vector<QWidget*>& out) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow()) {
            continue;
        }
        if (!widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_"))) {
            out.push_back(widget);
        }
        if (qobject_cast<FolderEdit*>(widget) == nullptr &&
            qobject_cast<QComboBox*>(widget) == nullptr &&
            qobject_cast<QAbstractItemView*>(widget) == nullptr) {
            collect(widget, out);
        }
    }
}

// The hint rule of the kinds without a condition: a missing key keeps the current hint; the hint
// is shown exactly when it is not empty.
void applyHint(QWidget* widget, const LanguageSection& section, const Text& name) {
    const Text current = fromQString(hint(widget));
    const Text value = section.valueWithBreaks(name + U"_h").value_or(current);
    setHint(widget, toQString(value));
    setShowHint(widget, !value.empty());
}

} // namespace

void ApplyLanguage(QWidget* window, const LanguageFile& language, MessageTable& messages,
                   const QSet<QString>& skipped) {
    if (!language.exists()) {
        return;
    }
    language.ApplyLanguage(messages);

    const Text windowName = fromQString(window->objectName());
    const LanguageSection section = language.section(windowName);
    window->setWindowTitle(
        toQString(section.valueOr(windowName, fromQString(window->windowTitle()))));

    std::vector<QWidget*> controls;
    collect(window, controls);
    for (QWidget* widget : controls) {
        const Text name = fromQString(widget->objectName());
        const bool hasKey = section.value(name).has_value();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!hasKey || skipped.contains(widget->objectName())) {
                continue;
            }
            label->setText(toQString(*section.valueWithBreaks(name)));
            const Text current = fromQString(hint(widget));
            setHint(widget, toQString(section.valueWithBreaks(name + U"_h").value_or(current)));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button != nullptr && qobject_cast<QRadioButton*>(widget) == nullptr) {
            if (!hasKey) {
                continue;
            }
            button->setText(toQString(*section.value(name)));
            applyHint(widget, section, name);
        } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            if (hasKey) {
                frame->setTitle(toQString(*section.value(name)));
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            applyHint(widget, section, name);
            for (int i = 0; i < combo->count(); ++i) {
                const Text key = name + U"_" + toText(i);
                combo->setItemText(
                    i, toQString(section.valueOr(key, fromQString(combo->itemText(i)))));
            }
        } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            applyHint(widget, section, name);
            int n = 0;
            for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it, ++n) {
                const QVariant own = (*it)->data(0, kLanguageKeyRole);
                const Text key = name + U"_" + toText(own.isValid() ? own.toInt() : n);
                (*it)->setText(0, toQString(section.valueOr(key, fromQString((*it)->text(0)))));
            }
        } else if (qobject_cast<QListWidget*>(widget) != nullptr ||
                   (qobject_cast<QLineEdit*>(widget) != nullptr &&
                    qobject_cast<FolderEdit*>(widget->parentWidget()) == nullptr)) {
            applyHint(widget, section, name);
        }
    }
}

} // namespace vantor
