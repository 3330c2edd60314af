// The board's cards as a list model over the real application model: each
// edit of the project reaches a view as the rows it inserts, removes, moves
// or changes, never as a reset.
#include "app/views/storyboard/StoryboardCardsModel.hpp"

#include "app/session/AppModel.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

const std::string storyboard = R"({"status":"generated","targetSeconds":12,"cards":[
  {"id":"s1","title":"Cold open","visual":"A dark room"},
  {"id":"s2","title":"The problem","visual":"Tangled cables"},
  {"id":"s3","title":"The turn"}]})";

/// What the model told its views, in order: the structural edits in words,
/// the scene ids of the rows reported changed, and whether it ever reset.
struct Told {
    std::vector<std::string> edits;
    std::set<std::string> changed;
    bool reset = false;
};

/// Four scenes (the last without a storyboard card) opened in the real model,
/// with the cards' model over it and a recorder of its signals.
struct CardsOnAProject {
    CardsOnAProject()
    {
        project_.write("storyboard.json", storyboard);
        rig_.model().open(project_.root(), false);
        rig_.advance(0ms);
        makeCards();
    }

    /// The cards' model over the open project's session, as the board makes it.
    void makeCards()
    {
        tester_.reset();
        cards_ = std::make_unique<StoryboardCardsModel>(storyboardConcerns(rig_.model()));
        tester_ = std::make_unique<QAbstractItemModelTester>(cards_.get(),
                                                             QAbstractItemModelTester::FailureReportingMode::Warning);
        QObject::connect(cards_.get(), &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            told_.edits.push_back("insert " + std::to_string(first) + "-" + std::to_string(last));
        });
        QObject::connect(cards_.get(), &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            told_.edits.push_back("remove " + std::to_string(first) + "-" + std::to_string(last));
        });
        QObject::connect(cards_.get(), &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                             told_.edits.push_back("move " + std::to_string(from) + " before " + std::to_string(to));
                         });
        QObject::connect(cards_.get(), &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             for (int row = first.row(); row <= last.row(); ++row)
                                 told_.changed.insert(cards_->entry(row).sceneId);
                         });
        QObject::connect(cards_.get(), &QAbstractItemModel::modelReset, [this] { told_.reset = true; });
    }

    /// The rows' scene ids and titles, "s1 Cold open".
    std::vector<std::string> rows() const
    {
        std::vector<std::string> shown;
        for (int row = 0; row < cards_->rowCount(); ++row)
            shown.push_back(cards_->data(cards_->index(row), StoryboardCardsModel::sceneIdRole).toString().toStdString() +
                            " " + cards_->data(cards_->index(row)).toString().toStdString());
        return shown;
    }

    test::ProjectFixture project_{{{"s1", 3000}, {"s2", 2500}, {"s3", 4000}, {"s4", 2000}}};
    test::ModelRig rig_;
    std::unique_ptr<StoryboardCardsModel> cards_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    Told told_;
};

class Cards : public ::testing::Test, protected CardsOnAProject {};

TEST_F(Cards, startWithOneRowPerSceneInTimelineOrderTitledByTheirCardOrTheirScene)
{
    EXPECT_EQ(rows(), (std::vector<std::string>{"s1 Cold open", "s2 The problem", "s3 The turn", "s4 s4"}));
    EXPECT_EQ(cards_->data(cards_->index(1), Qt::AccessibleTextRole).toString(), "The problem");
    EXPECT_EQ(cards_->entry(3).index, 3);
    EXPECT_FALSE(cards_->entry(3).card.has_value());
}

TEST_F(Cards, followEveryEditByTheRowsItTouches)
{
    struct Case {
        const char* name;
        std::function<void(AppModel&)> edit;
        std::vector<std::string> edits;
        std::set<std::string> changed;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a card's text",
         [](AppModel& model) { model.storyboardRequests().editCard("s2", "visual", "Knotted cables"); }, {}, {"s2"},
         {"s1 Cold open", "s2 The problem", "s3 The turn", "s4 s4"}},
        {"a card's title",
         [](AppModel& model) { model.storyboardRequests().editCard("s3", "title", "The twist"); }, {}, {"s3"},
         {"s1 Cold open", "s2 The problem", "s3 The twist", "s4 s4"}},
        {"a scene without a card renamed",
         [](AppModel& model) {
             model.setSelectedSceneID("s4");
             model.sceneEdits().renameScene("s4", "Finale");
         },
         {}, {"s4"},
         {"s1 Cold open", "s2 The problem", "s3 The turn", "s4 Finale"}},
        {"a scene deleted", [](AppModel& model) { model.sceneEdits().deleteScene("s2"); }, {"remove 1-1"}, {"s3", "s4"},
         {"s1 Cold open", "s3 The turn", "s4 s4"}},
        {"the last scene moved first", [](AppModel& model) { model.sceneEdits().moveScene("s4", 0); },
         {"move 3 before 0"}, {"s4", "s1", "s2", "s3"}, {"s4 s4", "s1 Cold open", "s2 The problem", "s3 The turn"}},
        {"a scene duplicated", [](AppModel& model) { model.sceneEdits().duplicateScene("s1"); }, {"insert 1-1"},
         {"s2", "s3", "s4"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardsOnAProject fresh;
        c.edit(fresh.rig_.model());
        fresh.rig_.advance(0ms);
        EXPECT_FALSE(fresh.told_.reset);
        EXPECT_EQ(fresh.told_.edits, c.edits);
        EXPECT_EQ(fresh.told_.changed, c.changed) << "only the rows whose card, number or scene changed";
        if (!c.rows.empty()) {
            EXPECT_EQ(fresh.rows(), c.rows);
        }
        ASSERT_EQ(fresh.cards_->rowCount(), static_cast<int>(fresh.rig_.model().openProject().scenes().size()));
        for (int row = 0; row < fresh.cards_->rowCount(); ++row) {
            EXPECT_EQ(fresh.cards_->entry(row).sceneId, fresh.rig_.model().openProject().scenes()[std::size_t(row)].sceneId);
            EXPECT_EQ(fresh.cards_->entry(row).index, row);
        }
    }
}

// The board makes its cards again over another project's session, which then inserts its rows.
TEST_F(Cards, openingAnotherProjectInsertsItsOwnRowsAtOnceInTheCardsMadeAgain)
{
    QObject::connect(&rig_.model(), &AppModel::sessionChanged, [this] { makeCards(); });
    test::ProjectFixture other{{{"a", 1000}, {"b", 1000}}};
    rig_.model().open(other.root(), false);
    rig_.advance(0ms);
    EXPECT_EQ(told_.edits, (std::vector<std::string>{"insert 0-1"}));
    EXPECT_FALSE(told_.reset);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a a", "b b"}));
}

} // namespace
} // namespace zoetra
