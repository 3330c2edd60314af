/*
 * Holds back a quit while the exporter renders and asks the person first. clearToQuit answers at
 * once; after a false, the quit comes later, if at all, through the quit_ callback once the stop
 * button is clicked. That path cancels the export and waits until it is no longer rendering or a
 * time limit runs out.
 */
#include "app/views/window/ExportQuitQuestion.hpp"

#include "app/export/VideoExporter.hpp"
#include "app/views/kit/FrontWindow.hpp"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <utility>

namespace zoetra {
namespace {

bool rendering(const VideoExporter& exporter)
{
    return exporter.state().kind == VideoExporter::State::Kind::rendering;
}

} // namespace

ExportQuitQuestion::ExportQuitQuestion(VideoExporter& exporter, QWidget& window, std::function<void()> quit)
    : QObject(&window), exporter_(exporter), window_(window), quit_(std::move(quit))
{
}

bool ExportQuitQuestion::clearToQuit()
{
    if (!rendering(exporter_))
        return true;
    if (question_) {
        question_->raise();
        question_->activateWindow();
    } else {
        ask();
    }
    return false;
}

void ExportQuitQuestion::ask()
{
    auto* question = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(title), QString::fromUtf8(text),
                                      QMessageBox::NoButton, &frontWindow(window_));
    question->setTextFormat(Qt::PlainText);
    question->setInformativeText(QString::fromUtf8(detail));
    QPushButton* stop = question->addButton(QString::fromUtf8(stopAndQuit), QMessageBox::DestructiveRole);
    QPushButton* keep = question->addButton(QString::fromUtf8(keepExporting), QMessageBox::RejectRole);
    // Return and Escape both keep the export.
    question->setDefaultButton(keep);
    question->setEscapeButton(keep);
    question->setWindowModality(Qt::WindowModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(stop, &QPushButton::clicked, this, &ExportQuitQuestion::stopExportThenQuit);
    question_ = question;
    question->open();
}

void ExportQuitQuestion::stopExportThenQuit()
{
    // The export may have ended while the question was open; there is then nothing to wait for.
    if (!rendering(exporter_)) {
        quit_();
        return;
    }
    // The export removes its unfinished movie as it stops; the quit waits for that, within a bound.
    const auto quitOnce = [this, done = std::make_shared<bool>(false)] {
        // Both the state change and the timer can get here; the shared flag lets only the first
        // one quit.
        if (!std::exchange(*done, true))
            quit_();
    };
    connect(&exporter_, &VideoExporter::stateChanged, this, [this, quitOnce] {
        if (!rendering(exporter_))
            quitOnce();
    });
    QTimer::singleShot(cleanUpLimit, this, quitOnce);
    // Cancelling comes last, because the state may change before this call returns and the
    // connection above must be there to hear it.
    exporter_.cancel();
}

} // namespace zoetra
