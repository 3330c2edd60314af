#include "app/views/timeline/BeatGridView.hpp"

#include "app/model/Selection.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/timeline/BeatGridPlan.hpp"

#include <QPaintEvent>
#include <QPainter>

namespace zoetra {

BeatGridView::BeatGridView(const Selection& selection, QWidget* parent) : QWidget(parent), selection_(selection)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BeatGridView::paintEvent(QPaintEvent* event)
{
    const BeatGridPlan layout = BeatGridPlan::of(selection_.scene(), size());
    QPainter painter(this);
    const QRectF exposed = QRectF(event->rect()).adjusted(-1, 0, 1, 0);
    const QColor primary(0, 0, 0);
    for (const BeatGridPlan::Line& line : layout.beatLines)
        if (line.box.intersects(exposed))
            painter.fillRect(line.box, brand::withOpacity(primary, line.opacity));
    if (layout.columnSeparator)
        painter.fillRect(layout.columnSeparator->box, brand::withOpacity(primary, layout.columnSeparator->opacity));
}

} // namespace zoetra
