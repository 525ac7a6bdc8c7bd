#include "ui/OperatorHelpWindow.h"

#include "models/HelpContents.h"
#include "ui/AccessibleNames.h"
#include "ui/OpeningEffect.h"
#include "ui/QtText.h"
#include "ui/WindowLanguage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vantor {

OperatorHelpWindow::OperatorHelpWindow(const LanguageFile& language, MessageTable& messages,
                                       DataFolder folders, FileSystem& fs, QWidget* parent)
    : QDialog(parent), m_folders(std::move(folders)), m_fs(fs),
      m_language(language.exists() ? InterfaceLanguage::English : InterfaceLanguage::Russian),
      m_helpText(new QPlainTextEdit(this)), m_closeButton(new QPushButton(this)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Справка"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    m_helpText->setObjectName(QStringLiteral("Memo1"));
    m_helpText->setReadOnly(true);
    m_helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_helpText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette colours = m_helpText->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::Text, colours.color(QPalette::ToolTipText));
    m_helpText->setPalette(colours);
    m_helpText->installEventFilter(this);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) * 2;
    picture->setPixmap(style()
                           ->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this)
                           .pixmap(iconSize, iconSize));

    // Only the default and cancel button, so that Enter and Escape close the window; it lies
    // outside the visible area.
    m_closeButton->setObjectName(QStringLiteral("Button1"));
    m_closeButton->setDefault(true);
    m_closeButton->setGeometry(-200, -200, 10, 10);
    // Named as Qt names a close button.
    m_closeButton->setAccessibleName(QCoreApplication::translate("QPlatformTheme", "Close"));
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(picture);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_helpText, 1);
    layout->addLayout(strip);

    ApplyLanguage(this, language, messages);
    NameUnlabelledControls(this);
    resize(380, 440);
}

void OperatorHelpWindow::showHelp(int topic, const QRect& editorFrame, const QRect& from) {
    m_helpText->clear();
    QStringList lines;
    for (const Text& line :
         LoadHelpTopic(HelpContentsFor(m_folders, m_language, m_fs), topic, m_fs, m_language)) {
        lines.append(toQString(line));
    }
    m_helpText->setPlainText(lines.join(QLatin1Char('\n')));
    m_helpText->moveCursor(QTextCursor::Start);

    const auto place = [this, &editorFrame] {
        QRect frame = frameGeometry();
        frame.moveTopLeft(QPoint(editorFrame.right() + 1, editorFrame.top()));
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect desktop = screen->availableGeometry();
            if (frame.right() > desktop.right()) {
                frame.moveRight(desktop.right());
            }
            if (frame.bottom() > desktop.bottom()) {
                frame.moveBottom(desktop.bottom());
            }
        }
        move(frame.topLeft());
        return frame;
    };
    PlayOpeningEffect(from, place(), 1, 20);
    show();
    raise();
    // The window frame is known once the window is shown the first time.
    place();
}

bool OperatorHelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_helpText && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vantor
