#pragma once

// The measurements and the state-dependent look of the button kinds, as
// plain numbers the buttons paint from.
namespace zoetra::buttonLook {

struct Metrics {
    double fontSize;           ///< of the title, in the design's pixels
    double horizontalPadding;
    double verticalPadding;    ///< the least room above and below the title
    double height;             ///< the least height, the design's height at the standard font
    double cornerRadius;
};

/// How a button face is drawn in one state.
struct Face {
    double fillOpacity;     ///< of the background fill
    double labelOpacity;    ///< of the label colour
    double overallOpacity;  ///< of the whole button
    double scale;           ///< about the centre
};

/// The primary button: system 12.5 (14 large), padding 12 (20), height 26 (40), radius 6 (8).
Metrics lime(bool large);
/// Lime fill at 0.8 while pressed; the whole at 0.45 while disabled (the
/// pressed fill and scale still show); 0.98 scale while pressed.
Face limeFace(bool pressed, bool enabled);
/// A face between two, `progress` 0 giving `from` and 1 giving `to`.
Face blended(const Face& from, const Face& to, double progress);

/// The secondary button for dark surfaces: system 14, padding 18, height 40, radius 8.
Metrics ghost();
/// White fill at 0.03 (0.08 pressed); label white at 0.92 (0.7 pressed); no
/// dimming when disabled, no scaling.
Face ghostFace(bool pressed);

/// The prominent accent button: system 12 (13 large), padding 10 × 4 (16 × 7), radius 6.
Metrics accent(bool large);
/// The accent fill darkens while pressed (see `accentPressedDarkening`); while
/// disabled the fill shows at 0.4 and the label at 0.8.
Face accentFace(bool pressed, bool enabled);
/// The pressed accent fill is the accent made darker by this factor, in percent (QColor::darker).
constexpr int accentPressedDarkening = 115;

/// A title without a shape (borderless, plain, destructive): 2 points above and below.
Metrics titleOnly(double fontSize);
/// The title at 0.6 while pressed, 0.5 while disabled.
Face titleOnlyFace(bool pressed, bool enabled);

/// Black at this opacity borders the lime button; white at this opacity the ghost.
constexpr double limeBorderOpacity = 0.12;
constexpr double ghostBorderOpacity = 0.2;
/// The plain button's title: the window text at this opacity.
constexpr double plainLabelOpacity = 0.6;

} // namespace zoetra::buttonLook
