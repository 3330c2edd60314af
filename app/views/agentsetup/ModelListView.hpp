#pragma once

#include "app/views/agentsetup/ModelListModel.hpp"

#include <QListView>

namespace zoetra {

/// The model list of the model picker over its item model: only the rows in
/// view are painted; the arrow keys (and Page Up/Down, Home, End) move over
/// the choices, passing the headers; a click, Return or Space on a choice
/// emits `chosen`; the row of a new choice becomes the current one. Screen readers read each row by its title and detail.
class ModelListView : public QListView {
    Q_OBJECT
public:
    explicit ModelListView(AgentChoice& agents, QWidget* parent = nullptr);

    ModelListModel& models() { return models_; }
    const ModelListModel& models() const { return models_; }
    /// Chooses what the row at `row` stands for, as a click on it does; false
    /// for a header or the progress line.
    bool choose(int row);

signals:
    /// A choice was made: a model, or none for "Default".
    void chosen(const std::optional<std::string>& modelId);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// The spinner and the words of the "Finding models…" line.
    void showProgress(int first, int last);
    void followChoice();

    ModelListModel models_;
    /// The key of the chosen row the current row last followed.
    std::string chosenKey_;
};

} // namespace zoetra
