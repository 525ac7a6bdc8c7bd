#pragma once
// The operator editor: composes one script line from a tree of operators, a target and up to four
// parameters, and puts it into the session's script. Opened without blocking for a new line and
// modally for editing an existing one.

#include "batch/Session.h"
#include "models/OperatorEditorModel.h"
#include "storage/LanguageFile.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vantor {

class ClickLabel;
class EditorWidthEdit;
class OperatorHelpWindow;

class OperatorEditor : public QDialog {
    Q_OBJECT

public:
    // Applies the language file to itself and takes the node descriptions from its Tips.
    OperatorEditor(Session& session, const LanguageFile& language, QWidget* parent = nullptr);

    // The help window that "Подробнее" fills; closing the editor closes it too.
    void setHelpWindow(OperatorHelpWindow* help) { m_help = help; }
    // Where a new line goes: the line selected in the main window's script list when OK is
    // pressed (nullopt: none selected).
    void setSelectedLineSource(std::function<std::optional<std::size_t>()> source) {
        m_selectedLine = std::move(source);
    }

    // Shows the editor for a new line, without blocking (raised when it is open already).
    void openNew();
    // Shows the editor modally, loaded with line `index` of the session's script; true when OK
    // stored the changed line. A line whose keyword no node has opens with no node selected.
    bool openForEdit(std::size_t index);

    // The node shown (-1: none) and the target selected; for the window's own tests.
    int currentNode() const { return m_node; }
    OperatorTarget currentTarget() const;
    void selectNode(int index);
    void selectTarget(OperatorTarget target);

signals:
    // OK stored a line at `index` of the session's script (the script is marked modified): the
    // main window shows the lines again, selects this one and updates its buttons.
    void lineStored(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The controls, their layout and the fixed size that fits every node.
    void setUpTree();
    void setUpTargets();
    void setUpParameters();
    void setUpDescriptionAndButtons();
    void arrange();
    void fitDescription();
    void fixSize();

    void showNode(int index);
    void targetChanged();
    void layOut(bool withDefaults);
    void placeFields(const EditorLayout& layout, OperatorTarget target);
    void fill(const EditorFields& fields);
    EditorFields fields() const;
    void storeLine();
    void showHelp();

    Session& m_session;
    const LanguageFile& m_language;
    OperatorHelpWindow* m_help = nullptr;
    std::function<std::optional<std::size_t>()> m_selectedLine;

    std::optional<std::size_t> m_editIndex;
    bool m_filling = false;
    int m_node = -1;

    QTreeWidget* m_operatorTree;
    std::vector<QTreeWidgetItem*> m_treeItems;
    QGroupBox* m_targetFrame;
    QRadioButton* m_targetChoices[4];
    ClickLabel* m_targetLabels[4];
    QGroupBox* m_parameterFrame;
    QGridLayout* m_parameterGrid;
    // The parameter fields and their captions; the third caption captions the flag instead when
    // the node has a flag (a click on it toggles the flag).
    QLabel* m_firstLabel;
    QLabel* m_secondLabel;
    ClickLabel* m_thirdLabel;
    QLabel* m_widthLabel;
    QLineEdit* m_firstEdit;
    QLineEdit* m_secondEdit;
    QLineEdit* m_thirdEdit;
    EditorWidthEdit* m_widthEdit;
    QCheckBox* m_flagCheck;
    QWidget* m_flagRow;
    QLabel* m_description;  // the node's description
    ClickLabel* m_moreLink; // "Подробнее": the help window
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};

} // namespace vantor
