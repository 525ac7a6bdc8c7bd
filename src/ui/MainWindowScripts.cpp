// The main window's right panel: the script library through the script store, and the
// script's operator list with the operator editor and the debugger.

#include "storage/TIniFile32.h"
#include "ui/DragListBox.h"
#include "ui/ListItems.h"
#include "ui/MainWindow.h"
#include "ui/OperatorEditor.h"
#include "ui/QtText.h"
#include "ui/ScriptDebugger.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QToolButton>

namespace vantor {

void MainWindow::storeCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const IniFileError& error) {
        showError(error.text());
    } catch (const std::exception& error) {
        showError(fromUtf8Lossless(error.what()));
    }
    showScripts();
    showScriptLines();
    refreshButtons();
}

void MainWindow::showScripts() {
    const QSignalBlocker block(m_scriptSelector);
    bool same = m_scriptSelector->count() == static_cast<int>(m_session.script.names.size());
    for (int i = 0; same && i < m_scriptSelector->count(); ++i) {
        same = fromQString(m_scriptSelector->itemText(i)) ==
               m_session.script.names[static_cast<std::size_t>(i)];
    }
    if (!same) {
        m_scriptSelector->clear();
        for (const Text& name : m_session.script.names) {
            m_scriptSelector->addItem(toQString(name));
        }
    }
    m_scriptSelector->setCurrentIndex(m_session.script.hasSelection() ? m_session.script.selected
                                                                      : -1);
}

void MainWindow::showScriptLines() {
    if (listItems(m_operatorList) == m_session.script.lines) {
        return;
    }
    const QSignalBlocker block(m_operatorList);
    setListItems(m_operatorList, m_session.script.lines);
}

void MainWindow::selectScript(int index) {
    storeCommand([this, index] { m_store->selectScript(index); });
}

void MainWindow::newScript() {
    storeCommand([this] { m_store->newCommand(); });
}

void MainWindow::saveScript() {
    storeCommand([this] { m_store->saveCommand(); });
}

void MainWindow::deleteScript() {
    storeCommand([this] { m_store->deleteScript(); });
}

void MainWindow::renameScript() {
    storeCommand([this] { m_store->renameScript(); });
}

void MainWindow::changeOperatorList(const std::function<void()>& change) {
    takeLists();
    change();
    showList(m_operatorList, m_model.operatorList());
    refreshButtons();
}

void MainWindow::deleteSelectedOperator() {
    changeOperatorList([this] { m_model.deleteSelectedOperator(); });
}

void MainWindow::moveOperatorUp() {
    changeOperatorList([this] { m_model.moveOperatorUp(); });
}

void MainWindow::moveOperatorDown() {
    changeOperatorList([this] { m_model.moveOperatorDown(); });
}

void MainWindow::clearOperatorList() {
    changeOperatorList([this] { m_model.clearOperatorList(); });
}

void MainWindow::operatorsReordered() {
    changeOperatorList([this] { m_model.operatorsReordered(); });
}

void MainWindow::editOperatorAt(int row) {
    if (m_editor != nullptr && row >= 0 && row < m_operatorList->count()) {
        m_editor->openForEdit(static_cast<std::size_t>(row));
    }
}

void MainWindow::openOperatorEditor() {
    if (m_editor != nullptr) {
        m_editor->openNew();
    }
}

void MainWindow::openDebugger() {
    if (m_debugger != nullptr) {
        m_debugger->showFor(
            QRect(m_debugScriptButton->mapToGlobal(QPoint()), m_debugScriptButton->size()));
    }
}

} // namespace vantor
