#pragma once

#include "kit/core/documents/ArtDirection.hpp"

#include <QWidget>

#include <filesystem>
#include <optional>

namespace zoetra {

/// A miniature frame of a look: a rounded card in the palette's ground colour
/// (LookColors) with, at its bottom-left, the accent bar (when the palette has
/// an accent), the headline `title` in the ink colour and the first text
/// style's typeface and weight, and one dot per colour of the palette (at most
/// six). It draws at whatever size it is given and follows every `setArt`.
class LookPreview : public QWidget {
    Q_OBJECT
public:
    LookPreview(ArtDirection art, QString title, std::optional<std::filesystem::path> root, QWidget* parent = nullptr);

    static constexpr int maximumDots = 6;

    void setArt(ArtDirection art);
    void setTitle(QString title);
    void setRoot(std::optional<std::filesystem::path> root);
    const ArtDirection& art() const { return art_; }

    /// The headline's font: the first text style's family and weight, or the
    /// system font at semibold; 26 pixels.
    QFont headlineFont() const;
    /// The box of the accent bar, and of each dot, for a preview of `size`.
    struct Layout {
        std::optional<QRectF> accentBar;
        QRectF headline;
        std::vector<QRectF> dots;
    };
    Layout layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The headline's lines at the size that fits two lines, down to 60 %.
    QFont fittedHeadlineFont(double width) const;

    ArtDirection art_;
    QString title_;
    std::optional<std::filesystem::path> root_;
};

} // namespace zoetra
