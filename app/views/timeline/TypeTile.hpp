#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <string>
#include <string_view>

class QPainter;

namespace zoetra {

/// The small square that stands for a layer type wherever layers are listed:
/// a rounded square in the type's lane colour (a gentle top-to-bottom
/// gradient) with the type's symbol centred on it in white.
///
///   TypeTile::paint(painter, QPointF(14, 5), layer.type, 20);   // inside a custom-painted row
///   auto* tile = new TypeTile("Text", 20);                      // as a widget
class TypeTile : public QWidget {
    Q_OBJECT
public:
    /// What a tile of `size` points is drawn from.
    struct Look {
        double cornerRadius; ///< 0.28 × size
        double symbolSize;   ///< 0.5 × size
        QString symbol;
        QColor color;
    };
    static Look look(std::string_view type, double size);
    /// Draws the tile with its top-left corner at `origin`.
    static void paint(QPainter& painter, const QPointF& origin, std::string_view type, double size);

    TypeTile(std::string type, double size, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string type_;
    double size_;
};

} // namespace zoetra
