/*
 * Recolours a widget's palette for the dark welcome window. It starts from the widget's present
 * palette, so roles not named here keep their colours, and setColor without a group covers the
 * active, inactive and disabled states alike.
 */
#include "app/views/onboarding/DarkScheme.hpp"

#include "app/views/kit/BrandColors.hpp"

#include <QPalette>
#include <QWidget>

namespace zoetra {

void applyDarkScheme(QWidget& widget)
{
    QPalette palette = widget.palette();
    const QColor white(255, 255, 255);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        palette.setColor(role, white);
    palette.setColor(QPalette::PlaceholderText, brand::withOpacity(white, 0.35));
    palette.setColor(QPalette::Window, brand::ink());
    palette.setColor(QPalette::Base, brand::inkRaised());
    palette.setColor(QPalette::Button, brand::inkRaised());
    palette.setColor(QPalette::Highlight, brand::lime());
    palette.setColor(QPalette::HighlightedText, brand::ink());
    widget.setPalette(palette);
}

} // namespace zoetra
