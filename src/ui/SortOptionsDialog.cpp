#include "ui/SortOptionsDialog.h"

#include "ui/AccessibleNames.h"
#include "ui/Hints.h"
#include "ui/OpeningEffect.h"
#include "ui/QtText.h"
#include "ui/WindowLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace vantor {

namespace {

// The pattern holds upper-case letters only: what is typed is raised.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// A sample edit only shows a name with its part selected. A line edit without the focus drops its
// selection when its window becomes active, so this one selects its part again right after; it
// never takes the focus (which would drop the selection too).
class SampleEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    void showPart(const TextRange& range) {
        m_range = range;
        apply();
    }

protected:
    bool event(QEvent* e) override {
        const bool handled = QLineEdit::event(e);
        if (e->type() == QEvent::WindowActivate) {
            QTimer::singleShot(0, this, [this] { apply(); });
        }
        return handled;
    }

private:
    void apply() {
        if (m_range.length == 0) {
            deselect();
        } else {
            setSelection(static_cast<int>(m_range.start), static_cast<int>(m_range.length));
        }
    }

    TextRange m_range;
};

// Shows the selection in the active colours when another control has the focus.
void makeSampleEdit(QLineEdit* edit) {
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette p = edit->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    }
    edit->setPalette(p);
}

void select(QLineEdit* edit, const TextRange& range) {
    static_cast<SampleEdit*>(edit)->showPart(range);
}

int panelOf(int mode) {
    return mode >= 6 && mode <= 8 ? mode - 6 : -1;
}

} // namespace

SortOptionsDialog::SortOptionsDialog(const LanguageFile& language, MessageTable& messages,
                                     FileSystem& fs, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_fs(fs) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Сортировка"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    buildNumberPanel();
    buildDatePanel();
    buildExifPanel();
    arrange();
    ApplyLanguage(this, language, messages);
    // The sample names are the files to sort; the sample shows where the number starts.
    m_numberSamples->setAccessibleName(windowTitle());
    m_dateSamples->setAccessibleName(windowTitle());
    m_numberSample->setAccessibleName(m_positionLabel->text());
    NameUnlabelledControls(this);
    for (QWidget* panel : m_panels) {
        panel->hide();
    }
}

// Number mode: where the number starts in the names, picked on a sample name.
void SortOptionsDialog::buildNumberPanel() {
    auto* numberPanel = new QWidget(this);
    m_panels[0] = numberPanel;
    numberPanel->setObjectName(QStringLiteral("Panel1"));
    m_positionLabel = new QLabel(QStringLiteral("Начало цифры позиция"), numberPanel);
    m_positionLabel->setObjectName(QStringLiteral("Label1"));
    m_numberSample = new SampleEdit(numberPanel);
    m_numberSample->setObjectName(QStringLiteral("Edit1"));
    makeSampleEdit(m_numberSample);
    m_numberSample->installEventFilter(this);
    m_positionTrack = new QSlider(Qt::Horizontal, numberPanel);
    m_positionTrack->setObjectName(QStringLiteral("TrackBar1"));
    m_positionTrack->setTickPosition(QSlider::TicksBelow);
    m_positionTrack->setRange(0, 0);
    m_positionLabel->setBuddy(m_positionTrack);
    m_numberSamples = new QListWidget(numberPanel);
    m_numberSamples->setObjectName(QStringLiteral("ListBox1"));
    m_dynamicPosition = new QCheckBox(QStringLiteral("Динамически"), numberPanel);
    m_dynamicPosition->setObjectName(QStringLiteral("CheckBox1"));
    auto* numberLayout = new QVBoxLayout(numberPanel);
    numberLayout->setContentsMargins(0, 0, 0, 0);
    numberLayout->addWidget(m_positionLabel);
    numberLayout->addWidget(m_numberSample);
    numberLayout->addWidget(m_positionTrack);
    numberLayout->addWidget(m_numberSamples, 1);
    numberLayout->addWidget(m_dynamicPosition);
    numberPanel->setMinimumSize(320, 260);
    connect(m_positionTrack, &QSlider::valueChanged, this, &SortOptionsDialog::trackMoved);
    connect(m_numberSamples, &QListWidget::currentRowChanged, this,
            &SortOptionsDialog::showNumberSample);
    connect(m_dynamicPosition, &QCheckBox::toggled, this, &SortOptionsDialog::dynamicToggled);
}

// Date mode: the date pattern, shown on a sample name.
void SortOptionsDialog::buildDatePanel() {
    auto* datePanel = new QWidget(this);
    m_panels[1] = datePanel;
    datePanel->setObjectName(QStringLiteral("Panel2"));
    m_dateSamples = new QListWidget(datePanel);
    m_dateSamples->setObjectName(QStringLiteral("ListBox2"));
    auto* dateGrid = new QGridLayout(datePanel);
    dateGrid->setContentsMargins(0, 0, 0, 0);
    dateGrid->addWidget(m_dateSamples, 0, 0, 6, 1);
    const char* partLabels[4] = {"День", "Месяц", "Год", "Формат"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(partLabels[i]), datePanel);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 2));
        QLineEdit* edit = i < 3 ? new SampleEdit(datePanel) : new QLineEdit(datePanel);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 2));
        label->setBuddy(edit);
        dateGrid->addWidget(label, i, 1);
        dateGrid->addWidget(edit, i, 2);
        if (i < 3) {
            makeSampleEdit(edit);
            m_dateParts[i] = edit;
        } else {
            m_pattern = edit;
        }
    }
    m_pattern->setValidator(new UpperCaseValidator(m_pattern));
    m_pattern->setText(QStringLiteral("DDMMYYYY"));
    m_autoMonthLength = new QCheckBox(QStringLiteral("Авто"), datePanel);
    m_autoMonthLength->setObjectName(QStringLiteral("CheckBox2"));
    m_autoMonthLength->setChecked(true);
    giveHint(m_autoMonthLength, QStringLiteral("Автоматически определять длину месяца"));
    dateGrid->addWidget(m_autoMonthLength, 4, 2);
    dateGrid->setRowStretch(5, 1);
    dateGrid->setColumnStretch(0, 1);
    dateGrid->setColumnMinimumWidth(2, 150);
    datePanel->setMinimumSize(440, 200);
    connect(m_dateSamples, &QListWidget::currentRowChanged, this,
            &SortOptionsDialog::showDateSample);
    connect(m_pattern, &QLineEdit::textChanged, this, &SortOptionsDialog::highlightDate);
    connect(m_autoMonthLength, &QCheckBox::toggled, this, &SortOptionsDialog::highlightDate);
}

// Exif mode: the field to sort by.
void SortOptionsDialog::buildExifPanel() {
    auto* exifPanel = new QWidget(this);
    m_panels[2] = exifPanel;
    exifPanel->setObjectName(QStringLiteral("Panel3"));
    auto* exifLabel = new QLabel(QStringLiteral("Сортировка по полю:"), exifPanel);
    exifLabel->setObjectName(QStringLiteral("Label6"));
    m_exifField = new QComboBox(exifPanel);
    m_exifField->setObjectName(QStringLiteral("ComboBox1"));
    exifLabel->setBuddy(m_exifField);
    for (const char* field : {"Дата и время - автомат", "Дата и время записи",
                              "Дата и время оригинальные", "Дата и время съемки",
                              "Производитель камеры", "Модель камеры", "Копирайт", "Комментарий"}) {
        m_exifField->addItem(QString::fromUtf8(field));
    }
    auto* exifLayout = new QVBoxLayout(exifPanel);
    exifLayout->setContentsMargins(0, 0, 0, 0);
    exifLayout->addWidget(exifLabel);
    exifLayout->addWidget(m_exifField);
    exifPanel->setMinimumWidth(280);
}

void SortOptionsDialog::arrange() {
    m_okButton = new QPushButton(QStringLiteral("&Ok"), this);
    m_okButton->setObjectName(QStringLiteral("Button1"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(m_okButton);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget* panel : m_panels) {
        layout->addWidget(panel);
    }
    layout->addSpacing(5);
    layout->addLayout(okRow);
}

QWidget* SortOptionsDialog::panel(int mode) const {
    const int index = panelOf(mode);
    return index < 0 ? nullptr : m_panels[index];
}

void SortOptionsDialog::prepare(const SortState& state, const RunSettings& settings) {
    m_mode = state.mode;
    for (int i = 0; i < 3; ++i) {
        m_panels[i]->setVisible(i == panelOf(m_mode));
    }
    if (m_mode == 8) {
        m_exifField->setCurrentIndex(ExifListIndex(state.SortNumst));
    }
    if (m_mode == 6 || m_mode == 7) {
        const QSignalBlocker numberBlock(m_numberSamples);
        const QSignalBlocker dateBlock(m_dateSamples);
        m_numberSamples->clear();
        m_dateSamples->clear();
        for (const Text& name : SortSampleNames(settings, m_fs)) {
            m_numberSamples->addItem(toQString(name));
            m_dateSamples->addItem(toQString(name));
        }
    }
    if (m_mode == 6) {
        m_dynamicPosition->setChecked(state.SortNumst == -1);
        dynamicToggled(m_dynamicPosition->isChecked());
        if (m_numberSamples->count() > 0) {
            m_numberSamples->setCurrentRow(0);
            showNumberSample(0);
        } else {
            m_numberSample->clear();
            m_positionTrack->setRange(0, 0);
            trackMoved(0);
        }
    }
    if (m_mode == 7) {
        const int first = m_dateSamples->count() > 0 ? 0 : -1;
        m_dateSamples->setCurrentRow(first);
        showDateSample(first);
    }
    fitToPanel();
}

void SortOptionsDialog::store(SortState& state) const {
    switch (m_mode) {
    case 6:
        ApplyNumberOptions(state, m_dynamicPosition->isChecked(), m_positionTrack->value());
        break;
    case 7:
        ApplyDateOptions(state, ParseDatePattern(fromQString(m_pattern->text())),
                         m_autoMonthLength->isChecked());
        break;
    case 8:
        ApplyExifOptions(state, m_exifField->currentIndex());
        break;
    default:
        break;
    }
}

bool SortOptionsDialog::execFor(SortState& state, const RunSettings& settings, const QRect& from) {
    prepare(state, settings);
    QRect frame = frameGeometry();
    if (parentWidget() != nullptr) {
        frame.moveCenter(parentWidget()->window()->frameGeometry().center());
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        frame.moveRight(std::min(frame.right(), desktop.right()));
        frame.moveBottom(std::min(frame.bottom(), desktop.bottom()));
        frame.moveLeft(std::max(frame.left(), desktop.left()));
        frame.moveTop(std::max(frame.top(), desktop.top()));
    }
    move(frame.topLeft());
    PlayOpeningEffect(from, frame, 0, 20);
    if (exec() != QDialog::Accepted) {
        return false;
    }
    store(state);
    return true;
}

void SortOptionsDialog::showNumberSample(int row) {
    if (row < 0 || row >= m_numberSamples->count()) {
        return;
    }
    const QString sample = m_numberSamples->item(row)->text();
    m_numberSample->setText(sample);
    const NumberTrack track = NumberTrackForSample(fromQString(sample));
    const QSignalBlocker block(m_positionTrack);
    m_positionTrack->setRange(0, track.maximum);
    m_positionTrack->setValue(track.position);
    trackMoved(track.position);
}

void SortOptionsDialog::trackMoved(int position) {
    select(m_numberSample, NumberSelection(fromQString(m_numberSample->text()), position));
    m_positionLabel->setText(toQString(m_messages.format(Message::NumberPosition, {position})));
}

void SortOptionsDialog::dynamicToggled(bool on) {
    m_positionLabel->setEnabled(!on);
    m_positionTrack->setEnabled(!on);
    m_numberSample->setEnabled(!on);
}

void SortOptionsDialog::showDateSample(int row) {
    const QString sample = row >= 0 ? m_dateSamples->item(row)->text() : QString();
    for (QLineEdit* edit : m_dateParts) {
        edit->setText(sample);
    }
    highlightDate();
}

void SortOptionsDialog::highlightDate() {
    const Text pattern = fromQString(m_pattern->text());
    const Text sample = fromQString(m_dateParts[0]->text());
    if (pattern.empty() || sample.empty()) {
        for (QLineEdit* edit : m_dateParts) {
            select(edit, {});
        }
        return;
    }
    const DateHighlight h =
        HighlightDate(sample, ParseDatePattern(pattern), m_autoMonthLength->isChecked());
    select(m_dateParts[0], h.day);
    select(m_dateParts[1], h.month);
    select(m_dateParts[2], h.year);
}

void SortOptionsDialog::fitToPanel() {
    layout()->activate();
    adjustSize();
}

bool SortOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    // A click on the sample edit moves the focus to the sample list.
    if (watched == m_numberSample && (event->type() == QEvent::MouseButtonPress ||
                                      event->type() == QEvent::MouseButtonDblClick)) {
        m_numberSamples->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vantor
