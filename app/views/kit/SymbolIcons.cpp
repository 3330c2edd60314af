#include "app/views/kit/SymbolIcons.hpp"

#include "app/views/kit/ColorText.hpp"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <map>
#include <vector>

namespace zoetra::symbols {
namespace {

struct SymbolTable {
    std::vector<QString> order;
    std::map<QString, QString> iconFiles;
};

/// The table, read once from the compiled-in copy of symbol-icons.tsv.
const SymbolTable& symbolTable()
{
    static const SymbolTable table = [] {
        SymbolTable read;
        QFile file(QStringLiteral(":/symbols/symbol-icons.tsv"));
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> columns = line.trimmed().split('\t');
            if (columns.size() != 2 || line.startsWith('#'))
                continue;
            const QString name = QString::fromUtf8(columns[0]);
            read.order.push_back(name);
            read.iconFiles[name] = QStringLiteral(":/symbols/%1.svg").arg(QString::fromUtf8(columns[1]));
        }
        return read;
    }();
    return table;
}

/// The icon's SVG with its lines ("currentColor") in `color`.
QByteArray tintedSvg(const QString& name, const QColor& color)
{
    const auto& files = symbolTable().iconFiles;
    const auto found = files.find(name);
    if (found == files.end())
        return {};
    QFile file(found->second);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    svg.replace("currentColor", colorText::hex(color).toUtf8());
    if (color.alpha() < 255)
        svg.replace("<svg", "<svg opacity=\"" + QByteArray::number(color.alphaF()) + "\"");
    return svg;
}

/// Draws the tinted icon at whatever size and scale a menu or button asks for.
class SymbolIconEngine : public QIconEngine {
public:
    explicit SymbolIconEngine(QByteArray svg) : svg_(std::move(svg)), renderer_(svg_) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.45);
        renderer_.render(painter, rect);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty()) // nothing to draw on: a painter could not begin
            return {};
        QPixmap image(size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return image;
    }
    QIconEngine* clone() const override { return new SymbolIconEngine(svg_); }

private:
    QByteArray svg_;
    QSvgRenderer renderer_;
};

/// The symbol drawn at `pixels` in `color`, made once and then kept in Qt's
/// pixmap cache; a null pixmap for an unknown name.
QPixmap renderedSymbol(const QString& name, const QColor& color, QSize pixels)
{
    const QString key = QStringLiteral("zoetra-symbol:%1:%2:%3x%4")
                            .arg(name)
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(pixels.width())
                            .arg(pixels.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const QByteArray svg = tintedSvg(name, color);
    if (svg.isEmpty() || pixels.isEmpty())
        return {};
    pixmap = QPixmap(pixels);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(svg).render(&painter, QRectF(QPointF(), QSizeF(pixels)));
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

bool has(const QString& name) { return symbolTable().iconFiles.contains(name); }

QStringList names()
{
    const auto& order = symbolTable().order;
    return QStringList(order.begin(), order.end());
}

void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color)
{
    // A painter that scales, turns or shears gets the lines drawn through
    // its transform, sharp at any size; everywhere else a kept picture of the
    // box's exact pixels stands in.
    if (painter.transform().type() > QTransform::TxTranslate) {
        const QByteArray svg = tintedSvg(name, color);
        if (!svg.isEmpty())
            QSvgRenderer(svg).render(&painter, box);
        return;
    }
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (box.size() * scale).toSize();
    if (pixels.isEmpty())
        return;
    QPixmap pixmap = renderedSymbol(name, color, pixels);
    if (pixmap.isNull())
        return;
    pixmap.setDevicePixelRatio(scale);
    painter.drawPixmap(box, pixmap, QRectF(QPointF(), QSizeF(pixels)));
}

QIcon icon(const QString& name, const QColor& color)
{
    QByteArray svg = tintedSvg(name, color);
    return svg.isEmpty() ? QIcon() : QIcon(new SymbolIconEngine(std::move(svg)));
}

} // namespace zoetra::symbols
