#include "ui/QtPrompter.h"

#include "ui/NameConflictDialog.h"
#include "ui/QtText.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace vantor {

namespace {

QMessageBox::Icon iconFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString qtFileFilter(const Text& filter) {
    const QStringList parts = toQString(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // "Script files (*.ini;*.txt)": the written list goes, the real one follows.
        static const QRegularExpression written(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        description.remove(written);
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (pattern.isEmpty()) {
                continue;
            }
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (patterns.isEmpty()) {
            continue;
        }
        if (description.isEmpty()) {
            description = patterns.join(QLatin1Char(' '));
        }
        out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
    }
    if (out.isEmpty()) {
        out << QStringLiteral("* (*)");
    }
    return out.join(QStringLiteral(";;"));
}

void QtPrompter::beginRun() {
    m_inRun = true;
    m_gathering = false;
    m_gathered.clear();
}

std::vector<GatheredMessage> QtPrompter::endRun() {
    m_inRun = false;
    m_gathering = false;
    return std::exchange(m_gathered, {});
}

void QtPrompter::message(MessageKind kind, const Text& text) {
    if (m_gathering) {
        m_gathered.push_back({kind, text});
        return;
    }
    QMessageBox box(iconFor(kind), m_title, toQString(text), QMessageBox::Ok, m_parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Confirmed QtPrompter::ask(MessageKind kind, const Text& text, QuestionButtons buttons) {
    const bool okCancel = buttons == QuestionButtons::OkCancel;
    const QMessageBox::StandardButton yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const QMessageBox::StandardButton no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    QMessageBox box(iconFor(kind), m_title, toQString(text), yes | no, m_parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    return box.exec() == yes;
}

std::optional<Text> QtPrompter::input(const Text& caption, const Text& prompt,
                                      const Text& initial) {
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(toQString(caption));
    dialog.setLabelText(toQString(prompt));
    dialog.setTextValue(toQString(initial));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return fromQString(dialog.textValue());
}

ConflictAnswer QtPrompter::askConflict(const Text& question) {
    if (m_conflict == nullptr) {
        return ConflictAnswer::Keep;
    }
    const ConflictAnswer answer = m_conflict->ask(toQString(question));
    if (m_inRun && (answer == ConflictAnswer::OverwriteAll || answer == ConflictAnswer::KeepAll)) {
        m_gathering = true;
    }
    return answer;
}

std::optional<Text> QtPrompter::chooseFolder(const Text& title, const Text& start) {
    const QString folder =
        QFileDialog::getExistingDirectory(m_parent, toQString(title), toQString(start));
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return fromQString(folder);
}

std::optional<Text> QtPrompter::chooseOpenFile(const Text& filter) {
    const QString file =
        QFileDialog::getOpenFileName(m_parent, m_title, QString(), qtFileFilter(filter));
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return fromQString(file);
}

std::optional<Text> QtPrompter::chooseSaveFile(const Text& filter) {
    // Exporting adds a script to a file that may hold others: no overwrite question.
    const QString file =
        QFileDialog::getSaveFileName(m_parent, m_title, QString(), qtFileFilter(filter), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return fromQString(file);
}

KeyState QtPrompter::keyState() {
    if (m_keys) {
        return m_keys();
    }
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    return KeyState{mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier)};
}

void QtPrompter::pump() {
    QCoreApplication::processEvents();
}

} // namespace vantor
