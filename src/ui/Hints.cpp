#include "ui/Hints.h"

#include <QVariant>
#include <QWidget>

namespace vantor {

namespace {

constexpr char kHint[] = "vantorHint";
constexpr char kShowHint[] = "vantorShowHint";

void update(QWidget* widget) {
    widget->setToolTip(showsHint(widget) ? hint(widget) : QString());
}

} // namespace

QString hint(const QWidget* widget) {
    return widget->property(kHint).toString();
}

bool showsHint(const QWidget* widget) {
    return widget->property(kShowHint).toBool();
}

void setHint(QWidget* widget, const QString& text) {
    widget->setProperty(kHint, text);
    update(widget);
}

void setShowHint(QWidget* widget, bool on) {
    widget->setProperty(kShowHint, on);
    update(widget);
}

void giveHint(QWidget* widget, const QString& text) {
    widget->setProperty(kHint, text);
    setShowHint(widget, true);
}

} // namespace vantor
