#pragma once

#include <QProxyStyle>

class QApplication;
class QStyleOptionSlider;
class QStyleOptionToolButton;

namespace zoetra {

/// The application's one style: Qt's Fusion in the brand's light palette,
/// whatever the desktop's theme, so that the brand colours and the semantic
/// colours always sit on the surfaces they were chosen for. Menus mark a
/// checked entry with a check mark alone and leave the others blank (Fusion
/// would draw an empty box beside every checkable entry). A line edit without
/// a frame is a plain editor and adds no room around its text. A radio
/// button's mark is the design's 16-point circle, filled in the accent colour
/// while on; its keyboard focus shows as the kit's ring (`KeyboardStop`), so
/// the style draws no focus frame of its own there. It also draws the named
/// looks a view gives a standard control (`looks::setPlain`, `looks::setSlim`,
/// …; see `Looks.hpp`).
///
///   ReelcraftStyle::install(application);   // once, before any window is made
class ReelcraftStyle : public QProxyStyle {
    Q_OBJECT
public:
    ReelcraftStyle();

    /// Makes this the style of `application`, with its palette.
    static void install(QApplication& application);

    using QProxyStyle::polish;

    QPalette standardPalette() const override;
    void polish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;

private:
    void drawMenuCheck(const QStyleOption& option, QPainter& painter) const;
    void drawRadioMark(const QStyleOption& option, QPainter& painter) const;
    void drawPlainToolButton(const QStyleOptionToolButton& option, QPainter& painter, const QWidget* widget) const;
    void drawOutlinedToolButton(const QStyleOptionToolButton& option, QPainter& painter, const QWidget* widget) const;
    void drawSlimScrollBar(const QStyleOptionSlider& option, QPainter& painter, const QWidget* widget) const;
    void drawBoxedFrame(const QStyleOption& option, QPainter& painter) const;
};

} // namespace zoetra
