#include "ui/ProgressBarSink.h"

#include <QProgressBar>

#include <algorithm>

namespace vantor {

void ProgressBarSink::show(int maximum) {
    // A folder-rename run over an empty list asks for a maximum of -1.
    m_bar->setRange(0, std::max(0, maximum));
    m_bar->setValue(0);
    m_bar->show();
    m_bar->raise();
}

void ProgressBarSink::setMaximum(int maximum) {
    m_bar->setMaximum(std::max(0, maximum));
}

void ProgressBarSink::setPosition(int position) {
    m_bar->setValue(std::clamp(position, m_bar->minimum(), m_bar->maximum()));
}

void ProgressBarSink::hide() {
    m_bar->hide();
}

} // namespace vantor
