/*
 * Assembles the art direction sheet and joins its blocks to the model and the agent. User actions
 * leave through callbacks given to the blocks at construction, which call the requests, turns and
 * file objects in Concerns. Changes come back as model signals, and they all lead to refresh(),
 * which reads the state afresh and decides through artDirectionPlan::content which blocks are
 * visible. The sheet keeps only references to the model, so the objects behind Concerns must
 * outlive it.
 */
#include "app/views/artdirection/ArtDirectionView.hpp"

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/ArtDirectionRequests.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/ProjectFiles.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/artdirection/ArtDirectionBoard.hpp"
#include "app/views/artdirection/ArtDirectionHeader.hpp"
#include "app/views/artdirection/ArtDirectionPlan.hpp"
#include "app/views/artdirection/ErrorBanner.hpp"
#include "app/views/artdirection/LogoFile.hpp"
#include "app/views/artdirection/NoInitialTextFocus.hpp"
#include "app/views/artdirection/StartingPoint.hpp"
#include "app/views/artdirection/WebsiteImportCard.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SeparatorLine.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace zoetra {
namespace {

constexpr int artDirectionColumnWidth = 940;

/// Runs the repair turn; its result is not used.
QCoro::Task<void> askForRepair(AgentTurns* turns)
{
    // Uses nothing of the sheet, so the turn can go on after the sheet has closed, as long as the
    // AgentTurns object lives.
    auto turn = turns->runTurn(SessionScope::project(), std::string(artDirectionPlan::fixTurnText), false,
                               std::string(artDirectionPlan::fixTurnLabel));
    co_await turn;
}

WebsiteField::Import websiteImport(ArtDirectionRequests& requests)
{
    // Holds a reference to the requests object, not a copy. The header's popover and the starting
    // point each get such a callback, so both start an import the same way.
    return [&requests](std::string address) { requests.importArtDirection(std::move(address)); };
}

} // namespace

// The callbacks capture the objects that Concerns refers to, not the parameter itself, which is
// gone once the constructor returns. The file chooser is shared: the board and the logo callback
// each hold their own pointer to it.
ArtDirectionView::ArtDirectionView(Concerns concerns, std::shared_ptr<FileChooser> files, QWidget* parent)
    : QWidget(parent), concerns_(concerns),
      header_(new ArtDirectionHeader(concerns.artDirection, concerns.openProject, concerns.agentAvailability,
                                     [&requests = concerns.requests] { requests.applyArtDirectionToScenes(); },
                                     websiteImport(concerns.requests))),
      banner_(new ErrorBanner(concerns.agentAvailability, [&turns = concerns.turns] { detach(askForRepair(&turns)); })),
      importCard_(new WebsiteImportCard(concerns.artDirection, concerns.agents)),
      startingPoint_(new StartingPoint(concerns.artDirection, concerns.openProject, websiteImport(concerns.requests))),
      board_(new ArtDirectionBoard(concerns.artDirection, concerns.openProject, files,
                                   std::bind_front(&ProjectFiles::importFont, &concerns.projectFiles),
                                   [logo = logoFile::Concerns{concerns.openProject, concerns.projectFiles,
                                                              concerns.artDirection},
                                    files] { detach(logoFile::choose(logo, files)); })),
      scroll_(new QScrollArea)
{
    // Equal minimum and maximum widths fix the sheet at 1000, while its height may range from 360
    // to 780.
    setMinimumSize(sheetWidth, shortestHeight);
    setMaximumSize(sheetWidth, sheetHeight);
    setWindowTitle(QStringLiteral("Art Direction"));
    setAutoFillBackground(true);
    QPalette paper = palette();
    paper.setColor(QPalette::Window, brand::paper());
    setPalette(paper);

    auto* content = new QWidget;
    content->setMaximumWidth(artDirectionColumnWidth);
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(32, 28, 32, 28);
    blocks->setSpacing(34);
    blocks->addWidget(banner_);
    blocks->addWidget(importCard_);
    blocks->addWidget(startingPoint_);
    blocks->addWidget(board_);
    // Takes up the spare height, so that a few short blocks stay at the top. Hidden blocks take
    // neither room nor spacing in the layout.
    blocks->addStretch(1);

    auto* centred = new QWidget;
    centred->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(0, 0, 0, 0);
    // The column takes the width first, up to its maximum of 940, and the two side stretches share
    // what is left.
    centring->addStretch(0);
    centring->addWidget(content, 1);
    centring->addStretch(0);
    // The layout and its content have to be in place before setWidget(), as QScrollArea requires.
    scroll_->setWidget(centred);
    scroll_->setWidgetResizable(true);
    scroll_->setAccessibleName(QStringLiteral("Art direction"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The board's fields are the stops; it scrolls to the one the keyboard is on.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    // Repeated on purpose: setWidget() turns the widget's background filling back on, which would
    // cover the sheet's paper colour.
    centred->setAutoFillBackground(false);

    QFrame* divider = separatorLine(QFrame::HLine);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(divider);
    column->addWidget(scroll_, 1);

    new NoInitialTextFocus(this);
    connect(header_, &ArtDirectionHeader::closeRequested, this, &ArtDirectionView::dismissRequested);
    // One loop can connect all four because the signals share one member pointer type.
    for (auto change : {&ProjectArtDirection::currentChanged, &ProjectArtDirection::errorChanged,
                        &ProjectArtDirection::editedChanged, &ProjectArtDirection::websiteImportChanged})
        connect(&concerns_.artDirection, change, this, &ArtDirectionView::refresh);
    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            refresh();
    });
    connect(&concerns_.agentAvailability, &AgentAvailability::installationChanged, this, &ArtDirectionView::refresh);
    // The signals report only later changes, so the first state is read here. It comes after the
    // layouts have given each block a parent, because showing a widget without one would open it
    // as a separate window.
    refresh();
}

// Accepting the event stops it from travelling up to the parent. Both key codes are needed, since
// Qt reports the keypad's Enter apart from Return. Other keys go to QWidget, which passes on what
// it does not use.
void ArtDirectionView::keyPressEvent(QKeyEvent* event)
{
    // A field passes on the Return it has acted on; the dialog would press its default button with it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ArtDirectionView::refresh()
{
    const ProjectArtDirection& art = concerns_.artDirection;
    const artDirectionPlan::Content content = artDirectionPlan::content(
        art.error().has_value(), art.current().has_value(), art.websiteImport().has_value());
    header_->refresh();
    banner_->setVisible(content.banner);
    // content.banner is true exactly when an error is held, which makes the dereference valid. The
    // import card below relies on the same rule.
    if (content.banner)
        banner_->setMessage(QString::fromStdString(*art.error()));
    // Runs even while the banner is hidden, so its button is already right when an error appears.
    banner_->followAgent();
    importCard_->setVisible(content.importCard);
    if (content.importCard)
        importCard_->setState(*art.websiteImport());
    startingPoint_->setVisible(content.startingPoint);
    startingPoint_->setWebsiteSectionShown(content.websiteSection);
    // The exact opposite of the starting point, so one of the two is shown at a time. With an
    // error and no art direction, that is the board.
    board_->setVisible(!content.startingPoint);
    board_->refresh();
}

} // namespace zoetra
