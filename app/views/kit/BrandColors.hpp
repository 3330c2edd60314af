#pragma once

#include <QColor>

// The brand's colours, all opaque sRGB. Ink surfaces with a lime accent give
// every window the same look; `selection` marks the canvas's selection box.
namespace zoetra::brand {

inline QColor ink() { return QColor(15, 15, 16); }
inline QColor inkRaised() { return QColor(26, 26, 28); }
inline QColor lime() { return QColor(199, 255, 61); }
inline QColor stone() { return QColor(231, 231, 234); }
inline QColor paper() { return QColor(251, 251, 249); }
/// Components 0.2, 0.47, 0.96: not whole multiples of 1/255, so kept as floats.
inline QColor selection() { return QColor::fromRgbF(0.2f, 0.47f, 0.96f); }

/// `color` with its alpha set to `opacity` (0…1).
inline QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace zoetra::brand
