#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <ostream>

// Screenshots of widgets for view tests: a widget is rendered as on screen
// (children included), kept as build/artefacts/screens/<name>.png for a person
// to look at, and read back pixel by pixel.
//
//   const QImage shot = test::screenshot(button, "lime-button-pressed");
//   EXPECT_TRUE(test::near(shot.pixelColor(4, 13), QColor(210, 255, 100)));
namespace zoetra::test {

/// Where the screenshots of a test run are kept.
inline QString screenshotFolder() { return QStringLiteral(ZOETRA_TEST_BINARY_DIR "/artefacts/screens"); }

/// Renders `widget` at its current size, saves the PNG and returns the image.
inline QImage screenshot(QWidget& widget, const QString& name)
{
    if (!widget.testAttribute(Qt::WA_WState_Polished))
        widget.ensurePolished();
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QDir().mkpath(screenshotFolder());
    image.save(screenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

/// True when every channel (alpha included) is within `tolerance` of the expected one.
inline bool near(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

} // namespace zoetra::test

// So that a failed pixel comparison names the colours.
inline void PrintTo(const QColor& color, std::ostream* out)
{
    *out << "rgba(" << color.red() << ", " << color.green() << ", " << color.blue() << ", " << color.alpha() << ")";
}
