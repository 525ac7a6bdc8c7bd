#include "ModalAnswerer.h"

#include "ui/NameConflictDialog.h"
#include "ui/RunReportDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantor::test {

ModalAnswerer::ModalAnswerer() {
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

namespace {

// Marks a dialog as answered until it is hidden (a dialog shown again is a new question; a new
// dialog may have the address of one that is gone).
constexpr char kAnswered[] = "vantorTestAnswered";

} // namespace

bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        watched->setProperty(kAnswered, false);
    }
    return QObject::eventFilter(watched, event);
}

void ModalAnswerer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal->property(kAnswered).toBool()) {
        return;
    }
    modal->setProperty(kAnswered, true);
    modal->installEventFilter(this);
    SeenDialog seen;
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.parent = modal->parentWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.text = box->text();
        seen.icon = static_cast<int>(box->icon());
    } else if (auto* conflict = qobject_cast<NameConflictDialog*>(modal)) {
        seen.text = conflict->questionLabel()->text();
    } else if (auto* report = qobject_cast<RunReportDialog*>(modal)) {
        seen.text = report->summaryLabel()->text();
        for (int i = 0; i < report->messageList()->count(); ++i) {
            seen.items << report->messageList()->item(i)->text();
        }
    }
    m_seen.push_back(seen);
    if (m_actions.empty()) {
        ++m_unexpected;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
        return;
    }
    Action action = std::move(m_actions.front());
    m_actions.pop_front();
    action(modal);
}

ModalAnswerer::Action ModalAnswerer::press(const QString& text) {
    return [text](QWidget* dialog) {
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
            if (b->text().remove(QLatin1Char('&')) == text && b->isVisible()) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        if (auto* d = qobject_cast<QDialog*>(dialog)) {
            d->reject();
        }
    };
}

ModalAnswerer::Action ModalAnswerer::pressNamed(const QString& objectName) {
    return [objectName](QWidget* dialog) {
        if (auto* b = dialog->findChild<QPushButton*>(objectName)) {
            b->click();
            return;
        }
        ADD_FAILURE() << "no button " << objectName.toStdString();
        if (auto* d = qobject_cast<QDialog*>(dialog)) {
            d->reject();
        }
    };
}

ModalAnswerer::Action ModalAnswerer::enter() {
    return [](QWidget* dialog) {
        QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key_Return);
    };
}

ModalAnswerer::Action ModalAnswerer::close() {
    return [](QWidget* dialog) { dialog->close(); };
}

} // namespace vantor::test
