#include "ui/AccessibleNames.h"

#include "ui/Hints.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace vantor {

namespace {

bool isNamedControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(widget) != nullptr;
}

const QLabel* buddyLabel(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    if (parent == nullptr) {
        return nullptr;
    }
    for (const QObject* child : parent->children()) {
        if (const auto* label = qobject_cast<const QLabel*>(child);
            label != nullptr && label->buddy() == widget) {
            return label;
        }
    }
    return nullptr;
}

// The name Qt gives no control: a list's label is not read as its name, so it is made one.
QString nameFor(const QWidget* widget) {
    if (const QLabel* label = buddyLabel(widget)) {
        if (qobject_cast<const QAbstractItemView*>(widget) == nullptr) {
            return QString();
        }
        return label->text().remove(QLatin1Char('&')).trimmed();
    }
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button == nullptr || button->text().isEmpty() ? hint(widget) : QString();
}

void nameChildren(QWidget* parent) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow()) {
            continue;
        }
        if (isNamedControl(widget) && widget->accessibleName().isEmpty()) {
            if (const QString name = nameFor(widget); !name.isEmpty()) {
                widget->setAccessibleName(name);
            }
        }
        // The parts of a drop-down list or a list are named by the control.
        if (qobject_cast<QComboBox*>(widget) == nullptr &&
            qobject_cast<QAbstractItemView*>(widget) == nullptr) {
            nameChildren(widget);
        }
    }
}

} // namespace

void NameUnlabelledControls(QWidget* window) {
    nameChildren(window);
}

} // namespace vantor
