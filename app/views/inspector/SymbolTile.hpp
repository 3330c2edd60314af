#pragma once

#include <QColor>
#include <QWidget>

namespace zoetra {

/// A rounded square in a colour's gentle top-to-bottom gradient with a white
/// symbol centred on it: the scene's film tile, the music's note tile.
class SymbolTile : public QWidget {
    Q_OBJECT
public:
    SymbolTile(const QString& symbol, const QColor& color, double side, double cornerRadius, double symbolSize,
               QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor color_;
    double side_;
    double cornerRadius_;
    double symbolSize_;
};

} // namespace zoetra
