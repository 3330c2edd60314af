#pragma once

#include "app/views/storyboard/BoardContent.hpp"
#include "app/views/storyboard/StoryboardConcerns.hpp"

#include <QWidget>

class QScrollArea;
class QStackedWidget;

namespace zoetra {

class CardGridView;
class CardsWithoutScenes;
class DraftMissing;
class DraftingPlaceholder;
class NewSceneCard;
class NoStoryboard;
class StoryboardCard;
class StoryboardCardsModel;
class StoryboardHeader;

/// The Storyboard workspace: the header over the plan of the video, one card
/// per scene in timeline order and the card that adds a scene, or, without a
/// storyboard or while the first scenes are drafted, a placeholder. It keeps
/// nothing of its own: it redraws from the model whenever what it shows changes.
/// The grid shows the cards' list model and builds a scene's card only once
/// its place comes into view, so long storyboards cost only what is seen.
///
///   workspace->addWidget(new StoryboardView(storyboardConcerns(model)));
class StoryboardView : public QWidget {
    Q_OBJECT
public:
    explicit StoryboardView(const StoryboardConcerns& concerns, QWidget* parent = nullptr);
    ~StoryboardView() override;

    boardContent::Content content() const { return content_; }
    StoryboardHeader* header() const { return header_; }
    NoStoryboard* noStoryboard() const { return noStoryboard_; }
    CardsWithoutScenes* cardsWithoutScenes() const { return cardsWithoutScenes_; }
    DraftMissing* draftMissing() const { return draftMissing_; }
    /// The scenes' cards built so far, in the order shown.
    std::vector<StoryboardCard*> cards() const;
    /// The card of a scene; null when it is not shown or not built yet.
    StoryboardCard* card(const std::string& sceneId) const;
    NewSceneCard* newSceneCard() const;
    QScrollArea* scrollArea() const;

private:
    void refresh();

    StoryboardConcerns concerns_;
    boardContent::Content content_ = boardContent::Content::noStoryboard;
    StoryboardCardsModel* cardsModel_;
    StoryboardHeader* header_;
    QStackedWidget* contentArea_;
    NoStoryboard* noStoryboard_;
    DraftingPlaceholder* drafting_;
    CardGridView* grid_;
    CardsWithoutScenes* cardsWithoutScenes_;
    DraftMissing* draftMissing_;
};

} // namespace zoetra
