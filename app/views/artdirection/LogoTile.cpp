/*
 * setLogo does the slow work, reading and scaling the file once, and paintEvent only draws the
 * ground and image it left. A change to the file on disk therefore shows only after another
 * setLogo.
 */
#include "app/views/artdirection/LogoTile.hpp"

#include "app/views/artdirection/LogoImage.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "kit/core/documents/LookColors.hpp"
#include "kit/core/io/PathSafety.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr int logoTilePadding = 18;

} // namespace

LogoTile::LogoTile(QWidget* parent) : QWidget(parent), ground_(Qt::white) { setFixedSize(tileWidth, tileHeight); }

void LogoTile::setLogo(const ArtDirection& art, const std::optional<std::filesystem::path>& root)
{
    const hexColor::RGB ground = LookColors::of(art).background;
    ground_ = QColor::fromRgbF(static_cast<float>(ground.red), static_cast<float>(ground.green),
                               static_cast<float>(ground.blue));
    // Cleared first, so a logo that is gone or cannot be read leaves the seal and not the previous
    // image.
    image_ = {};
    const auto file = art.logo && art.logo->file && root ? fileInsideProject(*root, *art.logo->file) : std::nullopt;
    // The box is 200 − 36 = 164 by 120 − 36 = 84.
    if (file)
        image_ = logoImage::render(*file, QSize(tileWidth - 2 * logoTilePadding, tileHeight - 2 * logoTilePadding),
                                   devicePixelRatioF());
    update();
}

void LogoTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half a pixel in, so that the outline, 1 wide, lies wholly inside the tile.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground_);
    painter.drawRoundedRect(box, 10, 10);
    if (image_.isNull()) {
        symbols::paint(painter, QRectF(width() / 2.0 - 13, height() / 2.0 - 13, 26, 26), QStringLiteral("seal"),
                       semantic::tertiaryText());
    } else {
        // Back from real to device-independent pixels: 328 wide at a ratio of 2 is 164, which
        // centres at (200 − 164) / 2 = 18.
        const QSizeF size = QSizeF(image_.size()) / image_.devicePixelRatio();
        painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), image_);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 20), 1));
    painter.drawRoundedRect(box, 10, 10);
}

} // namespace zoetra
