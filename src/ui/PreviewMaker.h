#pragma once
// Makes the main window's previews on a thread of its own, one at a time: a new request cancels
// the preview being made, and only the preview of the newest request reaches the window.

#include "models/RunPreview.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vantor {

// What one preview is made from: copies of everything it reads.
struct PreviewRequest {
    Session session;
    PreviewInputs inputs;
    Text dataFolder;   // ending in "/"
    Text settingsPath; // where the month names are read
};

class PreviewMaker : public QObject {
    Q_OBJECT

public:
    // `fs` is read from the maker's thread while it makes a preview.
    explicit PreviewMaker(FileSystem& fs, QObject* parent = nullptr);
    ~PreviewMaker() override;

    // Starts making the preview of `request`; the one being made is cancelled and dropped.
    void request(PreviewRequest request);
    // Drops the preview being made and any request not yet started, and returns when the thread
    // reads nothing any more (before a run changes the folders).
    void stop();
    // A request has been made whose preview has not arrived.
    bool working() const { return m_waiting; }

signals:
    // On the window's thread, for the newest request only.
    void made(std::shared_ptr<const RunPreview> preview);

private:
    void work();

    FileSystem& m_fs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<PreviewRequest> m_pending;
    std::atomic<bool>* m_cancel = nullptr; // of the preview being made
    bool m_busy = false;                   // the thread makes a preview
    bool m_quit = false;
    std::uint64_t m_newest = 0; // number of the newest request
    bool m_waiting = false;
    std::thread m_thread;
};

} // namespace vantor
