#pragma once

#include <QWidget>

namespace zoetra {

/// A rounded ink square, corner radius 0.24 × side, with a lime symbol
/// centred on it at 0.44 × side.
class BrandTile : public QWidget {
    Q_OBJECT
public:
    BrandTile(const QString& symbol, double side, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double side_;
};

} // namespace zoetra
