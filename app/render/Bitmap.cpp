#include "app/render/Bitmap.hpp"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zoetra::Bitmap {

namespace {

constexpr int gutter = 12;
constexpr int labelBand = 34;
constexpr int labelInset = 4;
constexpr int labelDrop = 28;

QImage blank(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Failure();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw Failure();
    image.fill(Qt::transparent);
    return image;
}

QImage drawnInto(const QImage& source, int width, int height)
{
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), source);
    return image;
}

} // namespace

QImage scaled(const QImage& image, int width)
{
    if (image.width() <= 0)
        throw Failure();
    const int height = static_cast<int>(std::round(double(width) * image.height() / image.width()));
    return drawnInto(image, width, height);
}

QImage contactSheet(const std::vector<std::pair<std::string, QImage>>& frames, int columns, int cellWidth)
{
    if (frames.empty() || columns < 1 || frames.front().second.width() <= 0)
        throw Failure();
    const QImage& first = frames.front().second;
    const int cellHeight = static_cast<int>(double(cellWidth) * first.height() / first.width());
    const int count = static_cast<int>(frames.size());
    const int rows = (count + columns - 1) / columns;
    const int width = columns * cellWidth + (columns + 1) * gutter;
    const int height = rows * (cellHeight + labelBand) + (rows + 1) * gutter;

    QImage sheet = blank(width, height);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(sheet.rect(), QColor::fromRgbF(0.12f, 0.12f, 0.12f));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(20);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const double descent = QFontMetricsF(font).descent();
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        const int x = gutter + column * (cellWidth + gutter);
        const int top = gutter + row * (cellHeight + labelBand + gutter);
        painter.drawImage(QRect(x, top, cellWidth, cellHeight), frames[static_cast<std::size_t>(i)].second);
        // The label's line sits with its lower edge 28 pixels below the image.
        painter.drawText(QPointF(x + labelInset, top + cellHeight + labelDrop - descent),
                         QString::fromStdString(frames[static_cast<std::size_t>(i)].first));
    }
    return sheet;
}

Difference difference(const QImage& first, const QImage& second, int threshold)
{
    const int width = std::min(first.width(), second.width());
    const int height = std::min(first.height(), second.height());
    const QImage a = drawnInto(first, width, height);
    const QImage b = drawnInto(second, width, height);
    QImage result = blank(width, height);
    {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setOpacity(0.25);
        painter.drawImage(0, 0, a);
    }
    long long differing = 0;
    const QRgb marked = qRgba(255, 40, 40, 255);
    for (int y = 0; y < height; ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        auto* rowR = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int d = std::max({std::abs(qRed(rowA[x]) - qRed(rowB[x])), std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                    std::abs(qBlue(rowA[x]) - qBlue(rowB[x]))});
            if (d > threshold) {
                rowR[x] = marked;
                ++differing;
            }
        }
    }
    return {result, double(differing) / (double(width) * double(height))};
}

} // namespace zoetra::Bitmap
