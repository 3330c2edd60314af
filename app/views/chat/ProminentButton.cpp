/*
 * Makes a push button coloured through its palette alone, for its enabled and disabled states, so
 * the platform's style still draws it.
 */
#include "app/views/chat/ProminentButton.hpp"

#include "app/views/kit/SemanticColors.hpp"

namespace zoetra {

QPushButton* prominentButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, semantic::accent());
    palette.setColor(QPalette::ButtonText, Qt::white);
    // Has to follow the lines above: setColor without a group writes every group, the disabled one
    // included.
    palette.setColor(QPalette::Disabled, QPalette::Button, semantic::accent().lighter(160));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 220));
    button->setPalette(palette);
    return button;
}

} // namespace zoetra
