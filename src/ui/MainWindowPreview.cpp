// The main window's preview of the run: made a moment after the controls change, on a thread of
// its own, and what GO does with it.

#include "batch/PlanCheck.h"
#include "models/RunPreview.h"
#include "models/RunTally.h"
#include "ui/DragListBox.h"
#include "ui/FolderEdit.h"
#include "ui/MainWindow.h"
#include "ui/PreviewMaker.h"
#include "ui/PreviewPanel.h"
#include "ui/QtText.h"
#include "ui/ScriptDebugger.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace vantor {

namespace {

// The wait after the last change before the preview is made: typing a mask or a folder makes
// one preview, not one a key.
constexpr int kPreviewDelayMs = 250;

} // namespace

void MainWindow::createPreview() {
    m_previewPanel = new PreviewPanel(this);
    m_previewMaker = new PreviewMaker(m_fs, this);
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(kPreviewDelayMs);
    connect(m_previewTimer, &QTimer::timeout, this, &MainWindow::makePreview);
    connect(m_previewMaker, &PreviewMaker::made, this, &MainWindow::previewMade);
    connect(m_previewPanel, &PreviewPanel::filterChanged, this, [this](PreviewFilter filter) {
        if (filter == PreviewFilter::Problems && m_previewPanel->preview() != nullptr) {
            markProblemsSeen(*m_previewPanel->preview());
        }
    });
    // A row double-clicked: the debugger on that file.
    connect(m_previewPanel, &PreviewPanel::fileActivated, this, [this](const QString& name) {
        if (m_debugger == nullptr) {
            return;
        }
        openDebugger();
        QListWidget* files = m_debugger->sourceList();
        const QList<QListWidgetItem*> found = files->findItems(name, Qt::MatchExactly);
        if (!found.isEmpty()) {
            files->setCurrentItem(found.front());
        }
    });
    for (QLineEdit* edit :
         {m_masksEdit, m_singleFolderEdit->lineEdit(), m_targetFolderEdit->lineEdit()}) {
        connect(edit, &QLineEdit::textChanged, this, &MainWindow::schedulePreview);
    }
    connect(m_moveFilesChoice, &QRadioButton::toggled, this, &MainWindow::schedulePreview);
}

PreviewInputs MainWindow::previewInputs() const {
    PreviewInputs inputs;
    inputs.settings = runSettings();
    inputs.settings.reportDone = false;
    inputs.lines = m_session.script.lines;
    inputs.sort = m_session.sort;
    return inputs;
}

bool MainWindow::previewCurrent() const {
    const RunPreview* shown = m_previewPanel->preview();
    return shown != nullptr && !m_previewOutdated && !m_previewMaker->working() &&
           !m_previewTimer->isActive() && SameInputs(shown->inputs(), previewInputs());
}

void MainWindow::schedulePreview() {
    if (m_previewTimer != nullptr && m_shown) {
        m_previewTimer->start();
    }
}

void MainWindow::makePreview() {
    if (m_model.busy()) {
        return; // made again after the run
    }
    PreviewInputs inputs = previewInputs();
    if (!m_previewOutdated && m_previewPanel->preview() != nullptr &&
        SameInputs(m_previewPanel->preview()->inputs(), inputs)) {
        // Nothing the preview depends on has changed; one being made for other values is
        // dropped.
        if (m_previewMaker->working()) {
            m_previewMaker->stop();
            m_previewPanel->show(m_previewPanel->shared());
        }
        return;
    }
    m_previewPanel->showMaking();
    m_previewMaker->request(
        PreviewRequest{m_session, std::move(inputs), m_folders.data(), m_store->settingsPath()});
}

void MainWindow::previewMade(const std::shared_ptr<const RunPreview>& preview) {
    m_previewOutdated = false;
    m_previewPanel->show(preview);
    if (m_previewPanel->filter() == PreviewFilter::Problems) {
        markProblemsSeen(*preview);
    }
    if (!m_askWhenPreviewed) {
        return;
    }
    // GO found the files changed since the last preview: this is what the run does now.
    m_askWhenPreviewed = false;
    if (!preview->standsForRun() || !previewCurrent() || refuseUnseenProblems(*preview)) {
        return;
    }
    if (m_prompter.ask(MessageKind::Question,
                       m_session.messages.format(Message::PreviewOutdated, {m_changedSincePreview}),
                       QuestionButtons::YesNo)) {
        carryOutPreview(preview);
    }
}

std::shared_ptr<const RunPreview> MainWindow::previewToCarryOut() const {
    const std::shared_ptr<const RunPreview>& shown = m_previewPanel->shared();
    if (!shown || !shown->standsForRun() || m_previewOutdated ||
        !SameInputs(shown->inputs(), previewInputs())) {
        return nullptr;
    }
    return shown;
}

void MainWindow::markProblemsSeen(const RunPreview& preview) {
    const std::hash<Text> hash;
    for (const PreviewRow& row : preview.rows()) {
        if ((row.marks & kPreviewProblems) != 0) {
            m_seenProblems.insert(hash(preview.problemKey(row)));
        }
    }
}

std::size_t MainWindow::unseenProblems(const RunPreview& preview) const {
    if (preview.problems() == 0) {
        return 0;
    }
    const std::hash<Text> hash;
    std::size_t unseen = 0;
    for (const PreviewRow& row : preview.rows()) {
        if ((row.marks & kPreviewProblems) != 0 &&
            !m_seenProblems.contains(hash(preview.problemKey(row)))) {
            ++unseen;
        }
    }
    return unseen;
}

bool MainWindow::refuseUnseenProblems(const RunPreview& preview) {
    if (unseenProblems(preview) == 0) {
        return false;
    }
    m_previewPanel->setFilter(PreviewFilter::Problems);
    markProblemsSeen(preview);
    m_prompter.message(MessageKind::Warning,
                       m_session.messages.format(Message::PreviewUnseenProblems,
                                                 {static_cast<long long>(preview.problems())}));
    return true;
}

void MainWindow::startRun() {
    if (m_model.busy()) {
        // One run at a time: the run processes the window's events, so a second start reaches
        // here while the first one is still going.
        QApplication::beep();
        return;
    }
    m_previewTimer->stop();
    const std::shared_ptr<const RunPreview> preview = previewToCarryOut();
    if (!preview) {
        runAnew();
        return;
    }
    if (refuseUnseenProblems(*preview)) {
        return;
    }
    carryOutPreview(preview);
}

// The plan shown, carried out exactly; unless the folders changed since it was made (a file of
// it changed or gone, a name it gives taken, a file added that the run would take): then the
// new preview is made and shown, and the user is asked about it.
void MainWindow::carryOutPreview(const std::shared_ptr<const RunPreview>& preview) {
    m_previewMaker->stop();
    RunSettings settings = preview->inputs().settings;
    RunEnvironment env = runEnvironment();
    Text changed;
    if (const std::vector<PlanObstacle> obstacles = FindPlanObstacles(preview->plan(), m_fs);
        !obstacles.empty()) {
        changed = obstacles.front().path;
    } else if (const std::vector<Text> added =
                   FindFilesAddedSincePlan(preview->plan(), m_session, settings, env);
               !added.empty()) {
        changed = added.front();
    }
    if (!changed.empty()) {
        m_changedSincePreview = changed;
        m_askWhenPreviewed = true;
        m_previewOutdated = true;
        makePreview();
        return;
    }
    settings.reportDone = m_reportDoneBox->isChecked();
    RunTally tally;
    env.events = [&tally](const RunEvent& event) { tally.add(event); };
    m_prompter.beginRun();
    afterRun(m_model.applyPlan(settings, preview->plan(), env), tally);
}

// A run that plans anew as it goes, asking at every taken name.
void MainWindow::runAnew() {
    m_previewMaker->stop();
    m_askWhenPreviewed = false;
    RunEnvironment env = runEnvironment();
    RunTally tally;
    env.events = [&tally](const RunEvent& event) { tally.add(event); };
    m_prompter.beginRun();
    afterRun(m_model.runBatch(runSettings(), env), tally);
}

void MainWindow::afterRun(const std::optional<RunOutcome>& outcome, const RunTally& tally) {
    const std::vector<GatheredMessage> gathered = m_prompter.endRun();
    m_previewOutdated = true;
    if (outcome) {
        showRunOutcome(*outcome);
        reportRun(*outcome, toQString(RunSummaryText(tally, m_session.messages)), gathered);
    }
    schedulePreview();
}

} // namespace vantor
