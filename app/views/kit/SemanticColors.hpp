#pragma once

#include <QColor>

// The few semantic colours the views name, fixed once for the light look the
// application always uses (the desktop's theme never changes them). Text
// levels are black at falling opacity, as on a light desktop.
namespace zoetra::semantic {

inline QColor primaryText() { return QColor(0, 0, 0, 217); }
inline QColor secondaryText() { return QColor(0, 0, 0, 128); }
inline QColor tertiaryText() { return QColor(0, 0, 0, 66); }
inline QColor quaternaryText() { return QColor(0, 0, 0, 26); }
inline QColor separator() { return QColor(0, 0, 0, 26); }

inline QColor accent() { return QColor(0, 122, 255); }
inline QColor orange() { return QColor(255, 149, 0); }
inline QColor pink() { return QColor(255, 45, 85); }
inline QColor green() { return QColor(40, 205, 65); }
inline QColor red() { return QColor(255, 59, 48); }

/// Window and control backgrounds.
inline QColor windowBackground() { return QColor(236, 236, 236); }
/// The edit workspace's stage around and behind the live preview, white level 0.93.
inline QColor stageBackground() { return QColor::fromRgbF(0.93f, 0.93f, 0.93f); }
inline QColor controlBackground() { return QColor(255, 255, 255); }
/// Translucent panels over content: the regular material.
inline QColor regularMaterial() { return QColor(246, 246, 246, 217); }

} // namespace zoetra::semantic
