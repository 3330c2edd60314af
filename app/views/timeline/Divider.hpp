#pragma once

#include <QWidget>

namespace zoetra {

/// A one-point horizontal line in the separator colour, at `opacity` of it.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(double opacity = 1, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double opacity_;
};

} // namespace zoetra
