#include "ui/EditorWidgets.h"

#include "models/OperatorEditorModel.h"

#include <QProxyStyle>

#include <algorithm>

namespace vantor {

namespace {

class HashMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) {
            return '#';
        }
        if (hint == QStyle::SH_LineEdit_PasswordMaskDelay) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QValidator::State EditorPipeValidator::validate(QString& input, int& pos) const {
    const qsizetype before = input.left(pos).count(QLatin1Char('|'));
    if (before > 0 || input.contains(QLatin1Char('|'))) {
        input.remove(QLatin1Char('|'));
        pos -= static_cast<int>(before);
    }
    return Acceptable;
}

void makeParameterEdit(QLineEdit* edit) {
    edit->setValidator(new EditorPipeValidator(edit));
}

EditorWidthEdit::EditorWidthEdit(QWidget* parent) : QLineEdit(parent) {
    auto* style = new HashMaskStyle;
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
    setMaxLength(kWidthFieldMax);
}

void EditorWidthEdit::setCharacters(int count) {
    setText(QString(std::clamp(count, 0, kWidthFieldMax), QLatin1Char(' ')));
}

void EditorWidthEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (text().isEmpty()) {
        setCharacters(1);
    }
}

} // namespace vantor
