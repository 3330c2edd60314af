#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include "testing/WidgetShots.hpp"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace zoetra {
namespace {

/// Every symbol name the design's views use.
const char* const designSymbols[] = {
    "aqi.medium",
    "arrow.down.circle.fill",
    "arrow.down.right",
    "arrow.down.right.and.arrow.up.left",
    "arrow.down.to.line",
    "arrow.left.and.line.vertical.and.arrow.right",
    "arrow.left.and.right",
    "arrow.left.to.line",
    "arrow.right",
    "arrow.right.to.line",
    "arrow.triangle.2.circlepath",
    "arrow.up.and.down",
    "arrow.up.forward",
    "arrow.up.left.and.arrow.down.right",
    "arrow.up.to.line",
    "arrow.uturn.backward",
    "arrow.uturn.forward",
    "bell.badge.fill",
    "bolt",
    "bolt.horizontal.circle",
    "character.cursor.ibeam",
    "checkmark",
    "checkmark.circle.fill",
    "chevron.down",
    "chevron.left",
    "chevron.left.forwardslash.chevron.right",
    "chevron.right",
    "chevron.up.chevron.down",
    "circle",
    "circle.lefthalf.filled",
    "clock.arrow.circlepath",
    "cpu",
    "cursorarrow.click.2",
    "doc.on.doc",
    "drop",
    "ellipsis",
    "exclamationmark.triangle",
    "exclamationmark.triangle.fill",
    "eye",
    "eye.fill",
    "eye.slash",
    "film",
    "film.stack",
    "folder.fill",
    "forward.end",
    "globe",
    "hand.raised",
    "hand.raised.fill",
    "hare",
    "largecircle.fill.circle",
    "list.bullet.indent",
    "lock",
    "lock.fill",
    "lock.open",
    "magnifyingglass",
    "metronome",
    "minus.circle",
    "music.note",
    "paintpalette",
    "pause.fill",
    "pencil",
    "photo",
    "play.fill",
    "plus",
    "plus.circle",
    "plus.circle.fill",
    "plus.magnifyingglass",
    "rectangle",
    "rectangle.righthalf.inset.filled",
    "rectangle.split.1x2",
    "rectangle.split.3x1",
    "rectangle.stack",
    "rectangle.stack.fill",
    "rotate.right",
    "scissors",
    "scope",
    "seal",
    "slider.horizontal.3",
    "sparkles",
    "sparkles.rectangle.stack",
    "square.3.layers.3d",
    "square.and.arrow.up",
    "square.dashed",
    "square.grid.3x3",
    "square.on.circle",
    "terminal",
    "text.aligncenter",
    "text.alignleft",
    "text.alignright",
    "text.justify",
    "text.line.first.and.arrowtriangle.forward",
    "textformat",
    "textformat.size",
    "timer",
    "tortoise",
    "wand.and.stars",
    "waveform",
    "waveform.badge.plus",
    "wind",
    "xmark",
    "xmark.octagon.fill",
};

/// The symbol drawn in ink on white, 32 pixels square.
QImage drawn(const QString& name)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    symbols::paint(painter, QRectF(4, 4, 24, 24), name, brand::ink());
    return image;
}

int inkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).red() < 128;
    return count;
}

TEST(SymbolIcons, everySymbolOfTheDesignHasAnIconThatDraws)
{
    for (const char* name : designSymbols) {
        EXPECT_TRUE(symbols::has(name)) << name;
        EXPECT_GT(inkedPixels(drawn(name)), 8) << name;
    }
    EXPECT_EQ(symbols::names().size(), static_cast<qsizetype>(std::size(designSymbols)));
}

TEST(SymbolIcons, unknownNamesDrawNothing)
{
    EXPECT_FALSE(symbols::has("no.such.symbol"));
    EXPECT_EQ(inkedPixels(drawn("no.such.symbol")), 0);
    EXPECT_TRUE(symbols::icon("no.such.symbol", Qt::black).isNull());
}

TEST(SymbolIcons, takeTheColourTheyAreGiven)
{
    const QPixmap pixmap = symbols::icon("sparkles", brand::lime()).pixmap(48, 48);
    const QImage image = pixmap.toImage();
    int limePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            limePixels += image.pixelColor(x, y) == brand::lime();
    EXPECT_GT(limePixels, 20);
}


/// `name` painted into a `side`-point square image at `ratio` in `color`,
/// either plainly or through a painter that scales by exactly 1 (which draws
/// the lines rather than a kept picture).
QImage painted(const QString& name, const QColor& color, int side, qreal ratio, bool throughLines)
{
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (throughLines)
        painter.setTransform(QTransform::fromScale(1.0, 1.0000001));
    symbols::paint(painter, QRectF(0, 0, side, side), name, color);
    return image;
}

/// The largest difference of one channel between two images of one size.
int largestDifference(const QImage& one, const QImage& other)
{
    int largest = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QColor a = one.pixelColor(x, y), b = other.pixelColor(x, y);
            largest = std::max({largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                std::abs(a.blue() - b.blue())});
        }
    return largest;
}

TEST(SymbolIcons, aKeptPictureLooksAsTheLinesDrawnForEachColourSizeAndPixelRatio)
{
    struct Case {
        const char* name;
        QColor color;
        int side;
        qreal ratio;
    };
    // The same symbol in two colours and at two sizes and ratios, one after
    // another, so a picture kept for one of them must never stand in for another.
    const Case cases[] = {
        {"sparkles", Qt::red, 16, 1}, {"sparkles", Qt::blue, 16, 1}, {"sparkles", Qt::blue, 24, 1},
        {"sparkles", Qt::blue, 16, 2}, {"xmark", Qt::blue, 16, 2},   {"sparkles", Qt::red, 16, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << each.name << " " << each.color.name().toStdString() << " " << each.side
                                        << " pt at " << each.ratio);
        const QImage kept = painted(each.name, each.color, each.side, each.ratio, false);
        const QImage lines = painted(each.name, each.color, each.side, each.ratio, true);
        EXPECT_LE(largestDifference(kept, lines), 48) << "edges may differ a little, never the colour or the shape";
        EXPECT_EQ(kept, painted(each.name, each.color, each.side, each.ratio, false)) << "drawn the same every time";
    }
}

} // namespace
} // namespace zoetra
