#pragma once

#include <QProxyStyle>

class QMenu;

namespace zoetra {

/// The look of menus that offer a choice: the current entry carries a check
/// mark and the other entries nothing (Fusion would draw an empty box beside
/// every checkable entry).
class ChoiceMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    ChoiceMenuStyle();

    /// Gives `menu` this look; its submenus take it when they are added.
    static void apply(QMenu& menu);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace zoetra
