#include "ui/NameConflictDialog.h"

#include "ui/AccessibleNames.h"
#include "ui/WindowLanguage.h"
#include "ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vantor {

namespace {

// Dialog results beyond Accepted and Rejected, one per answer.
constexpr int kResultBase = 100;

} // namespace

NameConflictDialog::NameConflictDialog(const LanguageFile& language, MessageTable& messages,
                                       QWidget* parent)
    : QDialog(parent), m_question(new QLabel(this)) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Ошибка, файл существует"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(style()
                           ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                           .pixmap(iconSize, iconSize));
    picture->setAlignment(Qt::AlignCenter);

    m_question->setObjectName(QStringLiteral("Label1"));
    m_question->setTextFormat(Qt::PlainText);
    m_question->setWordWrap(true);
    m_question->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_question->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_question->setMinimumWidth(380);

    const char* captions[4] = {"Да", "Нет", "Да для всех", "Нет для всех"};
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        connect(b, &QPushButton::clicked, this, [this, i] { done(kResultBase + i); });
        buttons->addWidget(b);
        m_answerButtons[i] = b;
    }
    buttons->addStretch(1);
    button(ConflictAnswer::Keep)->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignCenter);
    top->addSpacing(8);
    top->addWidget(m_question, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    ApplyLanguage(this, language, messages);
    NameUnlabelledControls(this);
    resize(500, 113);
}

QPushButton* NameConflictDialog::button(ConflictAnswer answer) const {
    return m_answerButtons[static_cast<int>(answer)];
}

ConflictAnswer NameConflictDialog::ask(const QString& question) {
    m_question->setText(question);
    adjustSize();
    resize(std::max(width(), 500), std::max(height(), 113));
    centreOnScreen(this);
    button(ConflictAnswer::Keep)->setFocus();
    const int result = exec();
    switch (result - kResultBase) {
    case 0:
        return ConflictAnswer::Overwrite;
    case 2:
        return ConflictAnswer::OverwriteAll;
    case 3:
        return ConflictAnswer::KeepAll;
    default:
        return ConflictAnswer::Keep;
    }
}

} // namespace vantor
