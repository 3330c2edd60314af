/*
 * Turns a logo file into an image of the size it will be drawn at. render picks the reader from
 * the first bytes, not from the extension, and the three readers share fitted for the size. Each
 * makes an image of that size times scale and then sets the same ratio on it, so its size in
 * device-independent pixels stays inside the box.
 */
#include "app/views/artdirection/LogoImage.hpp"

#include "kit/core/io/RegularFile.hpp"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QSvgRenderer>

namespace zoetra::logoImage {
namespace {

/// The largest size of `natural`'s aspect that fits in `box`.
QSize fitted(QSizeF natural, QSize box)
{
    // A side of zero gives no aspect to scale by; callers take the empty size as a failure.
    if (natural.isEmpty())
        return {};
    // 400 × 100 in a box of 164 × 84 gives 164 × 41. A very thin shape could round to a side of 0,
    // hence the least size of 1 × 1.
    return natural.scaled(QSizeF(box), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
}

QImage renderedSvg(const QString& path, QSize box, double scale)
{
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return {};
    const QSize size = fitted(svg.defaultSize(), box);
    if (size.isEmpty())
        return {};
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    // A new image's pixels are undefined until filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The ratio is still 1 here, so the target is given in real pixels; it is set only after
    // painting ends.
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}

QImage renderedPdf(const QString& path, QSize box, double scale)
{
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None || pdf.pageCount() < 1)
        return {};
    const QSize size = fitted(pdf.pagePointSize(0), box);
    if (size.isEmpty())
        return {};
    QImage image = pdf.render(0, size * scale);
    image.setDevicePixelRatio(scale);
    return image;
}

QImage readPicture(const QString& path, QSize box, double scale)
{
    QImageReader reader(path);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return {};
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    const QSize size = fitted(QSizeF(picture.size()), box);
    QImage image = picture.scaled(size * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace

QImage render(const std::filesystem::path& file, QSize box, double scale)
{
    // A pipe or a device in the logo's place would hold the window for as long
    // as nothing writes to it: only a regular file is read, under a name that
    // leads to the file checked.
    const auto checked = RegularFile::openIfRegular(file);
    if (!checked)
        return {};
    const QString path = QString::fromStdString(checked->openedName().string());
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = probe.peek(1024);
    probe.close();
    if (start.startsWith("%PDF"))
        return renderedPdf(path, box, scale);
    // The XML declaration is looked for after trimming, as white space may come before it.
    if (start.contains("<svg") || start.trimmed().startsWith("<?xml"))
        return renderedSvg(path, box, scale);
    return readPicture(path, box, scale);
}

} // namespace zoetra::logoImage
