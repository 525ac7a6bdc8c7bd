#pragma once
// The help window: the detailed help of one operator, from the help contents file, shown beside
// the operator editor. Enter and Escape close it, also from the text.

#include "platform/DataFolder.h"
#include "platform/FileSystem.h"
#include "platform/Words.h"
#include "storage/LanguageFile.h"
#include "storage/MessageTable.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace vantor {

class OperatorHelpWindow : public QDialog {
    Q_OBJECT

public:
    // Applies the language file to itself. The help file is looked up in `folders` at every
    // showing (the data folder's Vantor.cnt, else the shipped one of the interface language:
    // English with a language file, else Russian) and read through `fs`.
    OperatorHelpWindow(const LanguageFile& language, MessageTable& messages, DataFolder folders,
                       FileSystem& fs, QWidget* parent = nullptr);

    // Fills the text with help topic `topic` (the single line "Подробная стравка не найдена" when
    // there is none), places the window with its top at the editor's top and its left edge at the
    // editor's right edge, moved left or up where it would leave the desktop, plays the opening
    // effect from `from` (screen coordinates) and shows the window without blocking.
    void showHelp(int topic, const QRect& editorFrame, const QRect& from);

    QPlainTextEdit* helpText() const { return m_helpText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataFolder m_folders;
    FileSystem& m_fs;
    InterfaceLanguage m_language;
    QPlainTextEdit* m_helpText;
    QPushButton* m_closeButton;
};

} // namespace vantor
