#include "app/views/kit/SymbolIcons.hpp"

#include "app/views/kit/ColorText.hpp"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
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
    explicit SymbolIconEngine(QByteArray svg) : svg_(std::move(svg)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QSvgRenderer renderer(svg_);
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.45);
        renderer.render(painter, rect);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return image;
    }
    QIconEngine* clone() const override { return new SymbolIconEngine(svg_); }

private:
    QByteArray svg_;
};

} // namespace

bool has(const QString& name) { return symbolTable().iconFiles.contains(name); }

QStringList names()
{
    const auto& order = symbolTable().order;
    return QStringList(order.begin(), order.end());
}

void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color)
{
    const QByteArray svg = tintedSvg(name, color);
    if (svg.isEmpty())
        return;
    QSvgRenderer renderer(svg);
    renderer.render(&painter, box);
}

QIcon icon(const QString& name, const QColor& color)
{
    QByteArray svg = tintedSvg(name, color);
    return svg.isEmpty() ? QIcon() : QIcon(new SymbolIconEngine(std::move(svg)));
}

} // namespace zoetra::symbols
