#pragma once
// A run's progress on a progress bar that is shown only while the run lasts.

#include "batch/Progress.h"

class QProgressBar;

namespace vantor {

class ProgressBarSink : public ProgressSink {
public:
    explicit ProgressBarSink(QProgressBar* bar) : m_bar(bar) {}

    void show(int maximum) override;
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    void hide() override;

private:
    QProgressBar* m_bar;
};

} // namespace vantor
