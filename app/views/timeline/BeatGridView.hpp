#pragma once

#include <QWidget>

namespace zoetra {

class Selection;

/// The beat and bar lines of the selected scene behind the layer rows, and the
/// separator after the name column. Takes no pointer input. Paints only the
/// lines inside the exposed area, so a repaint of a thin strip (a playhead
/// tick over it) stays cheap.
class BeatGridView : public QWidget {
    Q_OBJECT
public:
    explicit BeatGridView(const Selection& selection, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Selection& selection_;
};

} // namespace zoetra
