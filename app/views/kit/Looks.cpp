#include "app/views/kit/Looks.hpp"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace zoetra::looks {
namespace {

constexpr const char* lookProperty = "reelcraftLook";

void give(QWidget& widget, Look look)
{
    widget.setProperty(lookProperty, static_cast<int>(look));
    // A control the style has already polished takes its look at once.
    if (widget.testAttribute(Qt::WA_WState_Polished))
        widget.style()->polish(&widget);
    widget.updateGeometry();
    widget.update();
}

} // namespace

void setPlain(QToolButton& button) { give(button, Look::plain); }

void setOutlined(QToolButton& button) { give(button, Look::outlined); }

void setSlim(QScrollBar& bar) { give(bar, Look::slim); }

void setClear(QAbstractScrollArea& area) { give(area, Look::clear); }

void setBoxed(QAbstractScrollArea& editor) { give(editor, Look::boxed); }

Look of(const QWidget* widget)
{
    if (!widget)
        return Look::standard;
    const QVariant look = widget->property(lookProperty);
    return look.isValid() ? static_cast<Look>(look.toInt()) : Look::standard;
}

} // namespace zoetra::looks
