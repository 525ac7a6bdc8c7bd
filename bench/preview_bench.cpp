// How long the main window's preview takes to appear after the last change, and how long the
// window's event loop ever waits meanwhile, for folders of N files (default 10,000 and 100,000).
//   build/bench/preview_bench [N ...]         (under Xvfb, or QT_QPA_PLATFORM=offscreen)
// For each N: a folder of files f0000001.txt ... on /dev/shm (else the temporary folder), the
// window over it with a script that upper-cases the names, then three changes, each timed from
// the change to the preview shown: the folder typed in, a mask, the script's line. The longest
// pause of the event loop is what a 5 ms timer saw between two of its ticks.

#include "storage/LanguageFile.h"
#include "ui/FolderEdit.h"
#include "ui/MainWindow.h"
#include "ui/PreviewPanel.h"
#include "ui/QtText.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path scratchFolder() {
    const fs::path shm = "/dev/shm";
    std::error_code error;
    return fs::is_directory(shm, error) ? shm : fs::temp_directory_path();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The window's event loop runs until the preview of the controls as they are is shown; the
// time that took and the longest pause between two ticks of a 5 ms timer.
struct Measured {
    double ms = 0;
    double longestPauseMs = 0;
    int rows = 0;
};

Measured waitForPreview(vantor::MainWindow& window, const std::function<void()>& change) {
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    clock.start();
    sinceTick.start();
    ticker.start();
    change();
    while (!window.previewCurrent()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    ticker.stop();
    return {ms, longest, window.previewPanel()->table()->model()->rowCount()};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::strtol(argv[i], nullptr, 10));
    }
    if (sizes.empty()) {
        sizes = {10000, 100000};
    }
    const fs::path root = scratchFolder() / ("vantor-preview-bench-" + std::to_string(getpid()));
    std::printf("%-8s %-22s %10s %16s %8s\n", "files", "change", "shown ms", "longest pause ms",
                "rows");
    for (const long n : sizes) {
        fs::remove_all(root);
        const fs::path data = root / "data";
        const fs::path files = root / "files";
        fs::create_directories(data);
        fs::create_directories(files);
        writeFile(data / "Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n\r\n[Script1]\r\nName=Upper\r\n"
                                       "line1=RegUp      [Name]: \r\n");
        for (long i = 1; i <= n; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%07ld.txt", i);
            writeFile(files / name, {});
        }
        vantor::PosixFileSystem posix;
        const vantor::LanguageFile language(vantor::Text(), posix);
        const vantor::Text dataPath = vantor::fromUtf8Lossless(data.string() + "/");
        vantor::MainWindow window(posix, vantor::DataFolder(dataPath, dataPath, dataPath), {},
                                  language);
        window.show();
        QCoreApplication::processEvents();
        auto* folder = window.findChild<vantor::FolderEdit*>(QStringLiteral("dir1"));
        auto* mask = window.findChild<QLineEdit*>(QStringLiteral("mask"));
        const QString folderText = QString::fromStdString(files.string() + "/");
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"folder typed in", [&] { folder->setText(folderText); }},
            {"mask f00*", [&] { mask->setText(QStringLiteral("f00*")); }},
            {"mask *.txt", [&] { mask->setText(QStringLiteral("*.txt")); }},
            {"script line changed",
             [&] {
                 window.session().script.lines = {vantor::Text(U"RegDown    [Name]: ")};
                 window.refreshButtons();
             }},
        };
        for (const auto& [what, change] : changes) {
            const Measured m = waitForPreview(window, change);
            std::printf("%-8ld %-22s %10.0f %16.0f %8d\n", n, what, m.ms, m.longestPauseMs, m.rows);
            std::fflush(stdout);
        }
    }
    fs::remove_all(root);
    return 0;
}
