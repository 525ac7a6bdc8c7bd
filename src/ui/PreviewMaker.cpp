#include "ui/PreviewMaker.h"

#include "models/MainSettings.h"

namespace vantor {

PreviewMaker::PreviewMaker(FileSystem& fs, QObject* parent)
    : QObject(parent), m_fs(fs), m_thread([this] { work(); }) {}

PreviewMaker::~PreviewMaker() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        m_pending.reset();
        if (m_cancel != nullptr) {
            m_cancel->store(true);
        }
    }
    m_wake.notify_all();
    m_thread.join();
}

void PreviewMaker::request(PreviewRequest request) {
    {
        const std::lock_guard lock(m_mutex);
        ++m_newest;
        m_pending = std::move(request);
        if (m_cancel != nullptr) {
            m_cancel->store(true);
        }
    }
    m_waiting = true;
    m_wake.notify_all();
}

void PreviewMaker::stop() {
    std::unique_lock lock(m_mutex);
    ++m_newest;
    m_pending.reset();
    if (m_cancel != nullptr) {
        m_cancel->store(true);
    }
    m_idle.wait(lock, [this] { return !m_busy; });
    m_waiting = false;
}

void PreviewMaker::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_pending.has_value(); });
        if (m_quit) {
            return;
        }
        PreviewRequest job = std::move(*m_pending);
        m_pending.reset();
        const std::uint64_t number = m_newest;
        std::atomic<bool> cancel = false;
        m_cancel = &cancel;
        m_busy = true;
        lock.unlock();

        const MonthNames months = ReadMonthNames(job.settingsPath, m_fs);
        auto preview = std::make_shared<const RunPreview>(RunPreview::make(
            std::move(job.session), job.inputs, m_fs, job.dataFolder, months, &cancel));

        lock.lock();
        m_cancel = nullptr;
        m_busy = false;
        m_idle.notify_all();
        if (cancel.load() || number != m_newest) {
            continue;
        }
        // Dropped on the way when a newer request was made meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, number, preview] {
                std::unique_lock check(m_mutex);
                if (number != m_newest) {
                    return;
                }
                check.unlock();
                m_waiting = false;
                emit made(preview);
            },
            Qt::QueuedConnection);
    }
}

} // namespace vantor
