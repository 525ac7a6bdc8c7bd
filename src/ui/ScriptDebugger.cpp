#include "ui/ScriptDebugger.h"

#include "ui/AccessibleNames.h"
#include "ui/Hints.h"
#include "ui/OpeningEffect.h"
#include "ui/QtText.h"
#include "ui/ThemeIcon.h"
#include "ui/WindowLanguage.h"
#include "ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantor {

ScriptDebugger::ScriptDebugger(Session& session, Prompter& prompter, FileSystem& fs,
                               Text dataFolder, SortContext sort,
                               std::function<RunSettings()> settings, const LanguageFile& language,
                               QWidget* parent)
    : ScriptDebugger(session, &prompter, fs, std::move(dataFolder), std::move(sort),
                     std::move(settings), language, parent) {}

ScriptDebugger::ScriptDebugger(Session& session, Prompter* prompter, FileSystem& fs,
                               Text dataFolder, SortContext sort,
                               std::function<RunSettings()> settings, const LanguageFile& language,
                               QWidget* parent)
    : QDialog(parent), m_debugger(session, prompter != nullptr ? *prompter : m_ownPrompter, fs,
                                  std::move(dataFolder), std::move(sort)),
      m_settings(std::move(settings)), m_sources(new QListWidget(this)),
      m_arrow(new QLabel(QStringLiteral("=>"), this)), m_results(new QListWidget(this)),
      m_command(new QLabel(this)), m_okButton(new QPushButton(QStringLiteral("&Ok"), this)),
      m_resetButton(new QPushButton(QStringLiteral("Сброс"), this)) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Отладка скрипта"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    m_sources->setObjectName(QStringLiteral("ListBox1"));
    giveHint(m_sources, QStringLiteral("Исходные файлы"));
    m_arrow->setObjectName(QStringLiteral("Label1"));
    m_arrow->setAlignment(Qt::AlignCenter);
    m_results->setObjectName(QStringLiteral("ListBox2"));
    giveHint(m_results, QStringLiteral("Полученные файлы"));
    m_command->setObjectName(QStringLiteral("Label2"));
    m_command->setTextFormat(Qt::PlainText);
    giveHint(m_command, QStringLiteral("Текущая команда"));
    m_command->setMinimumWidth(100);
    for (QListWidget* list : {m_sources, m_results}) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setMinimumWidth(120);
    }
    connect(m_sources, &QListWidget::currentRowChanged, this, &ScriptDebugger::rowSelected);
    connect(m_results, &QListWidget::currentRowChanged, this, &ScriptDebugger::rowSelected);

    const QStyle::StandardPixmap glyphs[5] = {
        QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaPlay,
        QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    const char* icons[5] = {"media-skip-backward", "media-seek-backward", "media-playback-start",
                            "media-seek-forward", "media-skip-forward"};
    const char* hints[5] = {"На начало скрипта", "Предыдущая команда",
                            "Проиграть весь скрипт для одного файла", "Следующая команда",
                            "На конец скрипта"};
    void (DebuggerSession::*actions[5])() = {&DebuggerSession::first, &DebuggerSession::previous,
                                             &DebuggerSession::whole, &DebuggerSession::next,
                                             &DebuggerSession::last};
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("sb%1").arg(i + 1));
        b->setIcon(themeIcon({icons[i]}, style()->standardIcon(glyphs[i], nullptr, this)));
        b->setAutoRaise(false);
        giveHint(b, QString::fromUtf8(hints[i]));
        const auto action = actions[i];
        connect(b, &QToolButton::clicked, this, [this, action] { step(action); });
        buttons->addWidget(b);
        m_steps[i] = b;
    }
    buttons->addStretch(1);
    m_resetButton->setObjectName(QStringLiteral("Button2"));
    giveHint(m_resetButton, QStringLiteral("Сбросить значения переменных и счетчиков"));
    m_resetButton->setAutoDefault(false);
    connect(m_resetButton, &QPushButton::clicked, this, &ScriptDebugger::reset);
    m_okButton->setObjectName(QStringLiteral("Button1"));
    giveHint(m_okButton, QStringLiteral("Закрыть окно отладки"));
    m_okButton->setAutoDefault(false);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(m_resetButton);
    buttons->addWidget(m_okButton);

    // The arrow stays in the middle: both lists stretch alike on either side of it.
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_sources, 1);
    lists->addWidget(m_arrow, 0, Qt::AlignVCenter);
    lists->addWidget(m_results, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(m_command);
    layout->addLayout(buttons);

    ApplyLanguage(this, language, session.messages);
    // Before the lists' hints follow their selected rows.
    NameUnlabelledControls(this);
    resize(560, 360);
    refresh();
}

ScriptDebugger::ScriptDebugger(Session& session, FileSystem& fs, Text dataFolder, SortContext sort,
                               std::function<RunSettings()> settings, const LanguageFile& language,
                               QWidget* parent)
    : ScriptDebugger(session, static_cast<Prompter*>(nullptr), fs, std::move(dataFolder),
                     std::move(sort), std::move(settings), language, parent) {}

void ScriptDebugger::showFor(const QRect& from) {
    if (!isVisible()) {
        const QRect frame = centreOnScreen(this);
        if (!from.isEmpty()) {
            PlayOpeningEffect(from, frame, 1, 20);
        }
    }
    show();
    raise();
    activateWindow();
    reset();
}

void ScriptDebugger::reset() {
    const RunSettings settings = m_settings ? m_settings() : RunSettings();
    const DebuggerSession::Prepared prepared = m_debugger.prepare(settings);
    if (!settings.renameFolders) {
        emit foldersNormalised(toQString(prepared.dir1), toQString(prepared.dir2));
    }
    if (prepared.masksReset) {
        emit masksReset();
    }
    const QSignalBlocker sourceBlock(m_sources);
    const QSignalBlocker resultBlock(m_results);
    m_sources->clear();
    m_results->clear();
    for (const Text& name : m_debugger.sourceNames()) {
        m_sources->addItem(toQString(name));
    }
    for (const Text& name : m_debugger.resultNames()) {
        m_results->addItem(toQString(name));
    }
    refresh();
}

void ScriptDebugger::step(void (DebuggerSession::*action)()) {
    (m_debugger.*action)();
    const std::size_t row = m_debugger.selectedRow();
    if (row < m_debugger.resultNames().size() && static_cast<int>(row) < m_results->count()) {
        for (int i = 0; i < m_results->count(); ++i) {
            m_results->item(i)->setText(
                toQString(m_debugger.resultNames()[static_cast<std::size_t>(i)]));
        }
    }
    refresh();
    emit commandLineSelected(static_cast<int>(m_debugger.commandLine()));
}

void ScriptDebugger::rowSelected(int row) {
    if (row < 0) {
        return;
    }
    m_debugger.selectRow(static_cast<std::size_t>(row));
    refresh();
}

void ScriptDebugger::refresh() {
    const int row = m_debugger.filled() ? static_cast<int>(m_debugger.selectedRow()) : -1;
    for (QListWidget* list : {m_sources, m_results}) {
        const QSignalBlocker block(list);
        list->setCurrentRow(row);
        if (row >= 0 && row < list->count()) {
            // The result's hint also says what the run would warn about the file.
            const Text warning = list == m_results
                                     ? m_debugger.resultWarning(static_cast<std::size_t>(row))
                                     : Text();
            setHint(list,
                    list->item(row)->text() +
                        (warning.empty() ? QString() : QStringLiteral("\n") + toQString(warning)));
        }
    }
    m_command->setText(toQString(m_debugger.commandText()));
    const DebuggerButtons b = m_debugger.buttons();
    m_steps[0]->setEnabled(b.first);
    m_steps[1]->setEnabled(b.previous);
    m_steps[2]->setEnabled(b.whole);
    m_steps[3]->setEnabled(b.next);
    m_steps[4]->setEnabled(b.last);
}

} // namespace vantor
