#pragma once

#include "app/views/kit/Tile.hpp"

#include <optional>
#include <string>

namespace zoetra {

/// One choice of the transition picker: a 64 × 40 box with the type's symbol
/// over its display name, tinted with the accent while it is the current one
/// (selected). "Cut" is the tile without a type.
class TransitionTile : public Tile {
    Q_OBJECT
public:
    static constexpr int tileWidth = 64;
    static constexpr int boxHeight = 40;

    TransitionTile(std::optional<std::string> type, QWidget* parent = nullptr);

    const std::optional<std::string>& type() const { return type_; }

    QSize sizeHint() const override;

private:
    std::optional<std::string> type_;
};

} // namespace zoetra
