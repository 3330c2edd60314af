#pragma once

#include "app/views/inspector/LayerCommands.hpp"
#include "app/views/kit/Tile.hpp"

namespace zoetra {

/// One flag of the "Layer" section: its symbol and title on a rounded well,
/// tinted with the accent while on, grey while off. Takes the width it is
/// given, so a row of flags splits it equally.
class LayerFlagButton : public Tile {
    Q_OBJECT
public:
    explicit LayerFlagButton(layerCommands::Flag flag, QWidget* parent = nullptr);

    void setFlag(layerCommands::Flag flag);
    const layerCommands::Flag& flag() const { return flag_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    layerCommands::Flag flag_;
};

} // namespace zoetra
