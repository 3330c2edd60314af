#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

namespace zoetra {

class VideoExporter;

/// What stands between the person and quitting while the window's export
/// renders: a question over the window (or over the sheet in front of it),
/// "Stop Export and Quit" or "Keep Exporting". Agreeing stops the export,
/// waits until it has cleaned up its unfinished movie (a few seconds at most)
/// and then quits. Without a running export nothing is asked.
///
///   if (question.clearToQuit())
///       QCoreApplication::quit();
class ExportQuitQuestion : public QObject {
    Q_OBJECT
public:
    static constexpr const char* title = "Quit Reelcraft?";
    static constexpr const char* text = "A video is still being exported.";
    static constexpr const char* detail = "Quitting now stops the export, and the movie is not saved.";
    static constexpr const char* stopAndQuit = "Stop Export and Quit";
    static constexpr const char* keepExporting = "Keep Exporting";
    /// How long a stopped export may take to clean up before the quit goes on all the same.
    static constexpr std::chrono::seconds cleanUpLimit{5};

    /// `quit` ends the application; `window` is the one the question belongs to.
    ExportQuitQuestion(VideoExporter& exporter, QWidget& window, std::function<void()> quit);

    /// True when no export runs. Otherwise asks (or brings the question to the
    /// front) and answers false: the quit then waits for the person's answer.
    bool clearToQuit();
    /// The question while it is asked, else null.
    QMessageBox* question() const { return question_.data(); }

private:
    void ask();
    void stopExportThenQuit();

    VideoExporter& exporter_;
    QWidget& window_;
    std::function<void()> quit_;
    QPointer<QMessageBox> question_;
};

} // namespace zoetra
