#pragma once
// A list box whose items the user reorders by dragging: while the pointer moves over the list
// with the button held, the item under the pointer swaps places with the dragged item, which so
// follows the pointer; above the list, every movement scrolls one row up. The Delete key asks
// for the selected item to be deleted.

#include <QListWidget>

namespace vantor {

class DragListBox : public QListWidget {
    Q_OBJECT

public:
    explicit DragListBox(QWidget* parent = nullptr);

    // The hint is the full text of the item under the pointer.
    void setHintFollowsItem(bool on) { m_hintFollowsItem = on; }

    // Swaps the texts of two items.
    void swapItems(int a, int b);

signals:
    // A drag moved an item.
    void itemsMoved();
    // The mouse button was released over the list (after a drag, too).
    void mouseReleased();
    void deleteRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    int rowHeight() const;
    int topRow() const;

    int m_dragRow = -1;
    bool m_hintFollowsItem = false;
};

} // namespace vantor
