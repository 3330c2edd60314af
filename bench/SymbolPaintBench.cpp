// Painting the views' symbols: a row of toolbar-sized symbols repainted as a
// view does on every frame of a hover or a scroll, at pixel ratios 1 and 2,
// against drawing the symbol's lines straight from its SVG each time.
#include "app/views/kit/SymbolIcons.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace zoetra;

/// The application that pixmaps need, made on the first call.
QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "SymbolPaintBench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

const QStringList row = {"sparkles", "play.fill", "pause.fill", "xmark", "eye", "lock.fill", "plus", "trash"};

void paintRow(benchmark::State& state, bool throughLines)
{
    application();
    const qreal ratio = qreal(state.range(0));
    QImage image(QSize(8 * 20, 20) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        QPainter painter(&image);
        if (throughLines)
            painter.setTransform(QTransform::fromScale(1.0, 1.0000001));
        for (int index = 0; index < row.size(); ++index)
            symbols::paint(painter, QRectF(20 * index + 2, 2, 16, 16), row[index], Qt::black);
    }
    state.SetItemsProcessed(state.iterations() * row.size());
}

void keptPictures(benchmark::State& state) { paintRow(state, false); }
void linesEveryTime(benchmark::State& state) { paintRow(state, true); }

BENCHMARK(keptPictures)->Arg(1)->Arg(2);
BENCHMARK(linesEveryTime)->Arg(1)->Arg(2);

} // namespace
