#pragma once

#include <QColor>
#include <QWidget>

namespace zoetra {

class TurningChevron;

/// A "chevron.right" of a given side that turns a quarter to point down while
/// open, on the disclosure spring.
class DisclosureChevron : public QWidget {
    Q_OBJECT
public:
    DisclosureChevron(int side, QColor colour, QWidget* parent = nullptr);

    const TurningChevron& turn() const { return *turn_; }
    void setOpen(bool open);

    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int side_;
    QColor colour_;
    TurningChevron* turn_;
};

} // namespace zoetra
