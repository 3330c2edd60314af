#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>

#include <memory>
#include <string>
#include <vector>

namespace zoetra::test {

/// What a list model told its views, in words and in order: "insert 1-2",
/// "remove 0-0", "move 3 before 0", "change 2-2", "reset". A Qt model tester
/// checks alongside that every signal matches the rows the model then has.
///
///   ModelEditLog log(rows);
///   model.layerEdits().rename(...);
///   EXPECT_EQ(log.take(), (std::vector<std::string>{"change 1-1"}));
class ModelEditLog {
public:
    explicit ModelEditLog(QAbstractItemModel& model)
        : tester_(std::make_unique<QAbstractItemModelTester>(&model,
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal))
    {
        const auto span = [](int first, int last) { return std::to_string(first) + "-" + std::to_string(last); };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                         [this, span](const QModelIndex&, int first, int last) { told_.push_back("insert " + span(first, last)); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                         [this, span](const QModelIndex&, int first, int last) { told_.push_back("remove " + span(first, last)); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context_,
                         [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                             told_.push_back("move " + std::to_string(from) + " before " + std::to_string(to));
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                         [this, span](const QModelIndex& first, const QModelIndex& last) {
                             told_.push_back("change " + span(first.row(), last.row()));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, [this] { told_.push_back("reset"); });
    }

    /// What was told since the last take.
    std::vector<std::string> take() { return std::exchange(told_, {}); }

private:
    QObject context_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    std::vector<std::string> told_;
};

} // namespace zoetra::test
