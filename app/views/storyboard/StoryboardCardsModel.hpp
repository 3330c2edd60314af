#pragma once

#include "app/views/storyboard/BoardContent.hpp"
#include "app/views/storyboard/StoryboardConcerns.hpp"

#include <QAbstractListModel>

#include <string>
#include <vector>

namespace zoetra {

/// The board's cards as a list: one row per scene in timeline order, with the
/// scene's storyboard card. It follows the application model by edits, never
/// by a reset: a scene added inserts its row, a deleted one removes it, a
/// reordered one moves it, and a row whose card, number or marks changed
/// reports that it changed. So a view keeps each card (its drafts, its focus)
/// while the plan around it changes.
///
///   StoryboardCardsModel cards(model);
///   connect(&cards, &QAbstractItemModel::rowsInserted, grid, &CardGrid::insertPlaces);
///   cards.entry(row).sceneId;
class StoryboardCardsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { sceneIdRole = Qt::UserRole + 1 };

    explicit StoryboardCardsModel(const StoryboardConcerns& concerns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    /// The card's title (its scene's name without a card) as the display and
    /// accessible text; the scene id under `sceneIdRole`.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const boardContent::Entry& entry(int row) const { return rows_[static_cast<std::size_t>(row)].entry; }
    /// The row of a scene's card, or -1.
    int row(const std::string& sceneId) const;

private:
    /// A row: the entry and what its card shows of the scene.
    struct Row {
        boardContent::Entry entry;
        std::string sceneName;
        double duration = 0;
        long long width = 0;
        long long height = 0;
        std::string background;
        friend bool operator==(const Row&, const Row&) = default;
    };

    std::vector<Row> wantedRows() const;
    /// Brings the rows to the model's scenes and storyboard by removals, moves,
    /// insertions and changes.
    void follow();
    void removeGone(const std::vector<Row>& wanted);
    void placeInOrder(const std::vector<Row>& wanted);
    void reportChanged(const std::vector<Row>& wanted);
    /// Thumbnails, work and generation marks: every card may look different.
    void marksChanged();

    StoryboardConcerns concerns_;
    std::vector<Row> rows_;
};

} // namespace zoetra
