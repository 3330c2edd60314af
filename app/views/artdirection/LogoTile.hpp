#pragma once

#include "kit/core/documents/ArtDirection.hpp"

#include <QWidget>

#include <filesystem>
#include <optional>

namespace zoetra {

/// The logo on the look's ground: 200 × 120, the ground colour of the
/// palette, and on it the logo fitted inside 18 of padding, or the "seal"
/// symbol when there is no logo file, no project, or nothing readable there.
class LogoTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int tileWidth = 200;
    static constexpr int tileHeight = 120;

    explicit LogoTile(QWidget* parent = nullptr);

    void setLogo(const ArtDirection& art, const std::optional<std::filesystem::path>& root);
    /// True while the tile draws a logo image rather than the seal.
    bool showsImage() const { return !image_.isNull(); }
    QColor ground() const { return ground_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor ground_;
    QImage image_;
};

} // namespace zoetra
