#pragma once
// A label that reacts to a click: the caption of a small check box or radio button that has
// none of its own, or a link-style label.

#include <QLabel>

namespace vantor {

class ClickLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

    // Underlined, in the link colour, with a pointing hand.
    void setLinkStyle();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace vantor
