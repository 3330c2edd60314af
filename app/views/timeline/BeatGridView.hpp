#pragma once

#include <QWidget>

namespace zoetra {

class AppModel;

/// The beat and bar lines of the selected scene behind the layer rows, and the
/// separator after the name column. Takes no pointer input. Paints only the
/// lines inside the exposed area, so a repaint of a thin strip (a playhead
/// tick over it) stays cheap.
class BeatGridView : public QWidget {
    Q_OBJECT
public:
    explicit BeatGridView(const AppModel& model, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const AppModel& model_;
};

} // namespace zoetra
