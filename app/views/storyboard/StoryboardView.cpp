#include "app/views/storyboard/StoryboardView.hpp"

#include "app/views/kit/SeparatorLine.hpp"
#include "app/views/storyboard/BoardPlaceholders.hpp"
#include "app/views/storyboard/CardGridView.hpp"
#include "app/views/storyboard/NewSceneCard.hpp"
#include "app/views/storyboard/StoryboardCard.hpp"
#include "app/views/storyboard/StoryboardCardsModel.hpp"
#include "app/views/storyboard/StoryboardHeader.hpp"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QStackedWidget>

namespace zoetra {
namespace {

/// The board's light grey (white level 0.955) under the whole view, filled by
/// a widget of its own: no other widget takes its palette, so the header keeps
/// the window's colour.
QWidget* boardBackground()
{
    auto* board = new QWidget;
    QPalette grey = board->palette();
    grey.setColor(QPalette::Window, QColor::fromRgbF(0.955f, 0.955f, 0.955f));
    board->setPalette(grey);
    board->setAutoFillBackground(true);
    return board;
}

} // namespace

StoryboardView::StoryboardView(const StoryboardConcerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns), cardsModel_(new StoryboardCardsModel(concerns, this)),
      header_(new StoryboardHeader(concerns)), contentArea_(new QStackedWidget),
      noStoryboard_(new NoStoryboard(concerns)), drafting_(new DraftingPlaceholder),
      grid_(new CardGridView(concerns, *cardsModel_)), cardsWithoutScenes_(new CardsWithoutScenes(concerns)),
      draftMissing_(new DraftMissing(concerns))
{
    QFrame* divider = separatorLine(QFrame::HLine);
    divider->setFixedHeight(1);

    contentArea_->addWidget(noStoryboard_);
    contentArea_->addWidget(drafting_);
    contentArea_->addWidget(grid_);
    contentArea_->addWidget(cardsWithoutScenes_);
    contentArea_->addWidget(draftMissing_);

    auto* stack = new QVBoxLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(header_);
    stack->addWidget(divider);
    stack->addWidget(contentArea_, 1);
    // The board and the column share the one cell, the board underneath.
    auto* layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    QWidget* board = boardBackground();
    layers->addWidget(board, 0, 0);
    layers->addLayout(stack, 0, 0);
    board->lower();

    // The cards follow their list model; the rest of the board redraws from the model.
    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project() || change.storyboard || change.brief)
            refresh();
    });
    connect(&concerns_.agentAvailability, &AgentAvailability::installationChanged, this, &StoryboardView::refresh);
    connect(&concerns_.generation, &Generation::stateChanged, this, &StoryboardView::refresh);
    connect(&concerns_.conversation, &Conversation::busyScopesChanged, this, &StoryboardView::refresh);
    refresh();
}

// A card field being typed in commits its draft as it loses focus, which
// refreshes the board: let that happen while the board is still whole, not
// from inside the widget teardown that follows.
StoryboardView::~StoryboardView()
{
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

void StoryboardView::refresh()
{
    header_->refresh();
    noStoryboard_->refresh();
    cardsWithoutScenes_->refresh();
    grid_->newSceneCard()->refresh();
    content_ = boardContent::content(concerns_.openProject.storyboard(), !concerns_.openProject.scenes().empty(),
                                     concerns_.draftingEnded());
    contentArea_->setCurrentIndex(static_cast<int>(content_));
}

std::vector<StoryboardCard*> StoryboardView::cards() const { return grid_->cards(); }

StoryboardCard* StoryboardView::card(const std::string& sceneId) const { return grid_->card(sceneId); }

NewSceneCard* StoryboardView::newSceneCard() const { return grid_->newSceneCard(); }

QScrollArea* StoryboardView::scrollArea() const { return grid_; }

} // namespace zoetra
