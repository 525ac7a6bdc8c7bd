#pragma once
// Where a long operation reports its progress (the main window's progress bar; the automatic
// mode's line on a terminal).

namespace vantor {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void show(int maximum) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual void hide() = 0;
};

// A sink that shows nothing.
class NoProgress : public ProgressSink {
public:
    void show(int) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
    void hide() override {}
};

} // namespace vantor
