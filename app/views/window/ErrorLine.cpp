/*
 * Shows one failure at a time on a red line and remembers in shown_ which source it came from.
 * Change signals from the notices, the history and the open project end in showFailure, which
 * replaces the text or hides the line. dismiss goes the other way and clears the failure on the
 * object that shown_ names. followSession swaps the history and the open project, while the
 * notices stay the same for the widget's life.
 */
#include "app/views/window/ErrorLine.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/Notices.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/IconButton.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QHBoxLayout>
#include <QLabel>

namespace zoetra {

ErrorLine::ErrorLine(EditHistory& history, OpenProject& openProject, Notices& notices, QWidget* parent)
    : QWidget(parent), history_(&history), openProject_(&openProject), notices_(notices), label_(new QLabel(this)),
      close_(new IconButton(QStringLiteral("xmark"), QStringLiteral("Dismiss"), this))
{
    setAutoFillBackground(true);
    QPalette tinted = palette();
    tinted.setColor(QPalette::Window, QColor(255, 235, 234));
    tinted.setColor(QPalette::WindowText, semantic::red());
    setPalette(tinted);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(brand::systemFont(12));
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setWordWrap(true);
    close_->setInk(semantic::red());
    close_->setSymbolSize(10);
    close_->setToolTip(QStringLiteral("Dismiss"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 6, 4);
    row->addWidget(label_, 1);
    row->addWidget(close_);
    connect(close_, &IconButton::clicked, this, &ErrorLine::dismiss);
    setVisible(false);
    connect(&notices_, &Notices::toolErrorChanged, this, [this] { showFailure(Source::tool, notices_.toolError()); });
    connect(&notices_, &Notices::desktopErrorChanged, this,
            [this] { showFailure(Source::desktop, notices_.desktopError()); });
    connect(&notices_, &Notices::notesNoticeChanged, this,
            [this] { showFailure(Source::notes, notices_.notesNotice()); });
    // A failure set before this widget existed sent its signal too early to be heard, so it is
    // read once here. The last one read wins: a notes notice covers a tool error, and a session
    // failure found by followSession covers both.
    if (notices_.toolError())
        showFailure(Source::tool, notices_.toolError());
    if (notices_.notesNotice())
        showFailure(Source::notes, notices_.notesNotice());
    followSession(history, openProject);
}

void ErrorLine::followSession(EditHistory& history, OpenProject& openProject)
{
    // On the constructor's call both handles are still empty, and disconnecting them does nothing.
    // Later calls must drop the old connections, or the session left could still change the line.
    disconnect(historyErrors_);
    disconnect(loadErrors_);
    history_ = &history;
    openProject_ = &openProject;
    historyErrors_ = connect(history_, &EditHistory::errorChanged, this,
                             [this] { showFailure(Source::history, history_->error()); });
    loadErrors_ = connect(openProject_, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.loadError)
            showLoadFailure();
    });
    // The second half of the test clears what the old session left: if shown_ is history and the
    // new history has no error, showFailure gets an empty value and hides the line.
    if (history_->error() || shown_ == Source::history)
        showFailure(Source::history, history_->error());
    if (openProject_->loadError() || shown_ == Source::load)
        showLoadFailure();
}

void ErrorLine::showLoadFailure()
{
    // Without a project, the stage has nothing else to show and shows the failure itself.
    showFailure(Source::load, openProject_->project() ? openProject_->loadError() : std::nullopt);
}

QString ErrorLine::text() const { return isHidden() ? QString() : label_->text(); }

void ErrorLine::showFailure(Source source, const std::optional<std::string>& failure)
{
    // Only the source on screen may hide the line. If a history error replaces a tool error,
    // shown_ is history, so clearing the tool error changes nothing.
    if (failure) {
        shown_ = source;
        label_->setText(QString::fromStdString(*failure));
        setVisible(true);
    } else if (source == shown_) {
        setVisible(false);
    }
}

void ErrorLine::dismiss()
{
    // Hiding leaves shown_ as it was, so it still picks the one failure to clear. Failures this
    // one had replaced are not touched here.
    setVisible(false);
    switch (shown_) {
    case Source::history:
        history_->dismissError();
        return;
    case Source::load:
        openProject_->dismissLoadError();
        return;
    case Source::tool:
        notices_.dismissToolError();
        return;
    case Source::desktop:
        notices_.dismissDesktopError();
        return;
    case Source::notes:
        notices_.dismissNotesNotice();
        return;
    }
}

} // namespace zoetra
