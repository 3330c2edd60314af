#pragma once

#include "app/views/storyboard/StoryboardConcerns.hpp"

#include <QScrollArea>

#include <string>
#include <vector>

namespace zoetra {

class LazyCard;
class NewSceneCard;
class StoryboardCard;
class StoryboardCardsModel;

/// The board's scrolling grid of cards over the cards' list model: a place
/// per row, in the rows' order, then the new-scene card. It follows the
/// model's edits (a row inserted, removed, moved or changed) and builds a
/// scene's card only once its place comes into view (or within a screen
/// below it), so a long storyboard costs only what is seen.
///
/// The grid draws the cards' shadows behind them.
///
/// The cards are a keyboard list: Tab reaches them in order, the arrow keys
/// move between them (up and down by a row of the grid), past the last card
/// to the new-scene card's prompt, and Return opens the focused card's scene.
///
///   auto* grid = new CardGridView(concerns, cards);
class CardGridView : public QScrollArea {
    Q_OBJECT
public:
    CardGridView(const StoryboardConcerns& concerns, StoryboardCardsModel& cards, QWidget* parent = nullptr);

    /// The scenes' cards built so far, in the order shown.
    std::vector<StoryboardCard*> cards() const;
    /// The card of a scene; null when it is not shown or not built yet.
    StoryboardCard* card(const std::string& sceneId) const;
    NewSceneCard* newSceneCard() const { return newScene_; }
    /// Builds the card of `row` if need be, scrolls it into view and focuses it.
    void focusCard(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void insertPlaces(int first, int last);
    void removePlaces(int first, int last);
    void movePlace(int from, int to);
    void presentRows(int first, int last);
    /// Puts the places into the layout in the rows' order, the new-scene card last.
    void arrange();
    /// Builds the cards whose places lie within the viewport or a screen below it.
    void buildCardsInView();
    void build(LazyCard& place);
    /// The Tab chain follows the rows, whatever order the cards were built in.
    void orderTabChain();
    /// Moves the focus from the card of `row` by an arrow key; false for another key.
    bool moveFocus(int row, int key);
    StoryboardCard* cardAt(int row) const;
    /// The cards' shadows, behind the cards, in the grid's paint event.
    void paintShadows(const QRect& dirty);
    QRectF cardRect(const StoryboardCard& card) const;

    StoryboardConcerns concerns_;
    StoryboardCardsModel& cards_;
    QWidget* grid_;
    std::vector<LazyCard*> places_;
    NewSceneCard* newScene_;
};

} // namespace zoetra
