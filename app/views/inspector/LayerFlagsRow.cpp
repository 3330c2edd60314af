#include "app/views/inspector/LayerFlagsRow.hpp"

#include "app/views/inspector/LayerFlagButton.hpp"

#include <QBoxLayout>

namespace zoetra {

LayerFlagsRow::LayerFlagsRow(LayerEdits& edits, const ResolvedScene::Layer& layer, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const layerCommands::Flag& flag : layerCommands::flags(layer)) {
        auto* button = new LayerFlagButton(flag);
        // Run once the click is over: locking the layer replaces the inspector that holds this row.
        connect(button, &QAbstractButton::clicked, this,
                [&edits, button, layerId = layer.id] { layerCommands::run(edits, button->flag().command, layerId); },
                Qt::QueuedConnection);
        row->addWidget(button);
        flags_.push_back(button);
    }
}

void LayerFlagsRow::refresh(const ResolvedScene::Layer& layer)
{
    const std::vector<layerCommands::Flag> states = layerCommands::flags(layer);
    for (std::size_t i = 0; i < flags_.size(); ++i)
        flags_[i]->setFlag(states[i]);
}

} // namespace zoetra
