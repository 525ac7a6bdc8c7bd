#pragma once
// Answers the modal dialogs a test makes the window open: every dialog that appears is recorded
// and handed to the next queued action. A dialog with no action left is recorded as unexpected
// and closed with Escape's answer, so a test never hangs.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace vantor::test {

struct SeenDialog {
    QString className; // "QMessageBox", "vantor::NameConflictDialog", ...
    QString text;      // the message box's text, the conflict dialog's question, a run report's
                       // summary
    int icon = 0;      // QMessageBox::Icon for a message box
    QStringList items; // the rows of a run report
    QPointer<QWidget> parent; // the window it opened over
};

class ModalAnswerer : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void(QWidget* dialog)>;

    ModalAnswerer();

    // Queues the action for the next dialog.
    void then(Action action) { m_actions.push_back(std::move(action)); }

    // Actions: press the button with this text (a message box's, or any push button's); press
    // the button with this object name; press Enter; close the window.
    static Action press(const QString& text);
    static Action pressNamed(const QString& objectName);
    static Action enter();
    static Action close();

    const std::vector<SeenDialog>& seen() const { return m_seen; }
    int unexpected() const { return m_unexpected; }
    bool done() const { return m_actions.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void poll();

    QTimer m_timer;
    std::deque<Action> m_actions;
    std::vector<SeenDialog> m_seen;
    int m_unexpected = 0;
};

} // namespace vantor::test
