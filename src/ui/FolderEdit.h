#pragma once
// A folder edit: a line edit with a browse button beside it. The window decides what browsing
// does (it knows the folder dialog's title and start folder).

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vantor {

class FolderEdit : public QWidget {
    Q_OBJECT

public:
    explicit FolderEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* browseButton() const { return m_browse; }

signals:
    // The browse button was pressed.
    void browseRequested();
    // The focus left the edit.
    void focusLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_browse;
};

} // namespace vantor
