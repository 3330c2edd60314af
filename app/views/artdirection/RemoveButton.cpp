#include "app/views/artdirection/RemoveButton.hpp"

namespace zoetra {

IconButton* makeRemoveButton(QWidget* parent)
{
    auto* button = new IconButton(QStringLiteral("xmark"), QStringLiteral("Remove"), parent);
    button->setSide(20);
    // The bold nine-point cross of the design, as a line icon of that size.
    button->setSymbolSize(9);
    button->setBackdrop(IconButton::Backdrop::disc);
    button->setToolTip(QStringLiteral("Remove"));
    button->setOpacity(0);
    return button;
}

} // namespace zoetra
