#pragma once

#include "app/views/inspector/TransformFields.hpp"
#include "kit/core/timing/LayerRef.hpp"

#include <QWidget>

#include <string>
#include <vector>

namespace zoetra {
class AppModel;
class ScrubField;

/// Number fields of a layer's own members on the two-column grid, row by
/// row; each value goes to the model at every step of a drag and at every
/// commit.
class TransformGrid : public QWidget {
    Q_OBJECT
public:
    TransformGrid(AppModel& model, LayerRef layer, const std::vector<transformFields::Field>& fields,
                  QWidget* parent = nullptr);

    /// Shows the layer's values.
    void refresh(const ResolvedScene::Layer& layer);
    /// The field of `member`, or null.
    ScrubField* field(AppModel::LayerField member) const;

private:
    std::vector<std::pair<AppModel::LayerField, ScrubField*>> fields_;
};

} // namespace zoetra
