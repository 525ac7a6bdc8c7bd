// The main window opens the other windows: the operator editor from its button and from a
// double-click on a line, and a line stored by the editor shows up in the list.

#include "ModalAnswerer.h"
#include "WindowFixture.h"
#include "ui/OperatorEditor.h"
#include "ui/OperatorHelpWindow.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::ModalAnswerer;
using test::WindowFixture;

TEST(Wiring, TheEditorOpensFromTheMainWindowAndItsLineLandsInTheList) {
    WindowFixture h;
    h.open();
    auto* editor = new OperatorEditor(h.form->session(), *h.language, h.form.get());
    h.form->setEditor(editor);

    auto* list = h.find<QListWidget>("lb2");
    ASSERT_EQ(list->count(), 1);
    h.find<QToolButton>("SpeedButton1")->click();
    EXPECT_TRUE(test::waitFor([&] { return editor->isVisible(); }));

    // OK stores the editor's line after the selected one; the main window shows it.
    list->setCurrentRow(0);
    editor->selectNode(1); // RegDown
    auto* ok = editor->findChild<QPushButton*>(QStringLiteral("btnOk"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_TRUE(test::waitFor([&] { return list->count() == 2; }));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->item(1)->text().left(7), QStringLiteral("RegDown"));
    EXPECT_TRUE(h.form->session().script.modified);
    editor->close();

    // A double-click opens the editor on that line, modally; closing it changes nothing.
    ModalAnswerer answerer;
    answerer.then(ModalAnswerer::close());
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_TRUE(test::waitFor([&] { return answerer.done() && !editor->isVisible(); }));
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].className, QStringLiteral("vantor::OperatorEditor"));
    EXPECT_EQ(list->count(), 2);
}

} // namespace
} // namespace vantor
