#include "ui/OpeningEffect.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include <array>
#include <memory>

namespace vantor {

namespace {

constexpr int kDivisions = 20;
constexpr int kShowMs = 10;

// One edge of the rectangle: a window one pixel thick, drawn in alternating dots as a focus
// rectangle is. Four of them make the rectangle without needing a compositor for transparency.
class DottedEdge : public QWidget {
public:
    DottedEdge()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const bool horizontal = width() >= height();
        const int length = horizontal ? width() : height();
        for (int i = 0; i < length; i += 2) {
            painter.fillRect(horizontal ? QRect(i, 0, 1, height()) : QRect(0, i, width(), 1),
                             Qt::black);
        }
    }
};

int step(int from, int to, int i) {
    return from + (to - from) / kDivisions * i;
}

} // namespace

std::vector<QRect> OpeningEffectFrames(const QRect& from, const QRect& to, int first, int last) {
    std::vector<QRect> frames;
    for (int i = first; i <= last; ++i) {
        QRect r;
        r.setLeft(step(from.left(), to.left(), i));
        r.setTop(step(from.top(), to.top(), i));
        r.setRight(step(from.right(), to.right(), i));
        r.setBottom(step(from.bottom(), to.bottom(), i));
        frames.push_back(r.normalized());
    }
    return frames;
}

bool OpeningEffectAvailable() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool PlayOpeningEffect(const QRect& from, const QRect& to, int first, int last) {
    if (!OpeningEffectAvailable() || !from.isValid() || !to.isValid()) {
        return false;
    }
    std::array<std::unique_ptr<DottedEdge>, 4> edges;
    for (auto& edge : edges) {
        edge = std::make_unique<DottedEdge>();
    }
    for (const QRect& r : OpeningEffectFrames(from, to, first, last)) {
        edges[0]->setGeometry(r.left(), r.top(), r.width(), 1);
        edges[1]->setGeometry(r.left(), r.bottom(), r.width(), 1);
        edges[2]->setGeometry(r.left(), r.top(), 1, r.height());
        edges[3]->setGeometry(r.right(), r.top(), 1, r.height());
        for (auto& edge : edges) {
            edge->show();
        }
        QElapsedTimer shown;
        shown.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, kShowMs);
        } while (shown.elapsed() < kShowMs);
        for (auto& edge : edges) {
            edge->hide();
        }
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace vantor
