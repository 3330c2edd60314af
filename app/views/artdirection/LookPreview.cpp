/*
 * Draws a small card for a look, placing its parts from the bottom edge upwards. The setters only
 * store their value and ask for a repaint; colours, font and places are worked out afresh from
 * art_, title_ and root_ on each paint. layout measures the headline and paintEvent breaks it into
 * lines again, both through fittedHeadlineFont and previewLines at the same width, so the text
 * drawn matches the box reserved for it. A change to one of these paths has to keep the other in
 * step.
 */
#include "app/views/artdirection/LookPreview.hpp"

#include "app/views/kit/fonts/FontLibrary.hpp"
#include "app/views/kit/fonts/FontWeights.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/WrappedLines.hpp"
#include "kit/core/documents/LookColors.hpp"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoetra {
namespace {

constexpr double previewPadding = 16;
constexpr double previewSpacing = 8;
constexpr double previewHeadlineSize = 26;
constexpr double previewSmallestScale = 0.6;
constexpr double previewDot = 9;
constexpr double previewDotGap = 4;
constexpr int previewHeadlineLines = 2;

QColor previewColor(const hexColor::RGB& rgb)
{
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue));
}

/// The lines `text` breaks into at `width` in `font`, up to `maximum`; the
/// last one elided when the text goes on.
QStringList previewLines(const QString& text, const QFont& font, double width, int maximum, bool* fits)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QStringList lines = wrappedLines(text, font, width, option);
    *fits = lines.size() <= maximum;
    if (lines.size() > maximum) {
        QStringList kept = lines.mid(0, maximum);
        // The last kept line is joined with all that follows before it is elided. With four lines
        // and a maximum of two, the first stays and the other three become one line cut with an
        // ellipsis.
        const QString rest = QStringList(lines.mid(maximum - 1)).join(QString());
        kept.back() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
        return kept;
    }
    return lines;
}

} // namespace

LookPreview::LookPreview(ArtDirection art, QString title, std::optional<std::filesystem::path> root, QWidget* parent)
    : QWidget(parent), art_(std::move(art)), title_(std::move(title)), root_(std::move(root))
{
    setMinimumSize(80, 60);
    // Black at 8 % under the ground, 4 down; Qt's blur radius is about twice the design's 10.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(brand::withOpacity(Qt::black, 0.08));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
}

void LookPreview::setArt(ArtDirection art)
{
    // An equal look costs no repaint, so callers may pass the art direction on every change of the
    // model.
    if (art == art_)
        return;
    art_ = std::move(art);
    update();
}

void LookPreview::setTitle(QString title)
{
    title_ = std::move(title);
    update();
}

void LookPreview::setRoot(std::optional<std::filesystem::path> root)
{
    // The root takes part in finding the typeface, so a new one can change the headline's font at
    // the next paint.
    root_ = std::move(root);
    update();
}

QFont LookPreview::headlineFont() const
{
    if (art_.typography.empty())
        return brand::systemFont(previewHeadlineSize, QFont::DemiBold);
    const ArtDirection::TextStyle& first = art_.typography.front();
    QFont font = brand::systemFont(previewHeadlineSize, fontWeights::qtWeight(first.weight));
    const QString family = FontLibrary::shared().previewFamily(QString::fromStdString(first.font), root_);
    // The system family comes second, for characters the first family lacks or when it is not
    // there at all.
    font.setFamilies({family, brand::systemFont(12).family()});
    return font;
}

QFont LookPreview::fittedHeadlineFont(double width) const
{
    QFont font = headlineFont();
    // Set before measuring, since the tighter spacing changes where the lines break.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    const double base = font.pointSizeF();
    // Goes down by 5 % of the base size at a time and stops at the first size that fits: a base of
    // 26 tries 26, 24.7, 23.4 and so on.
    for (double scale = 1.0; scale > previewSmallestScale; scale -= 0.05) {
        font.setPointSizeF(base * scale);
        bool fits = false;
        previewLines(title_, font, width, previewHeadlineLines, &fits);
        if (fits)
            return font;
    }
    // The smallest size, 15.6 for a base of 26, is taken without a check; a title still too long
    // is elided by previewLines.
    font.setPointSizeF(base * previewSmallestScale);
    return font;
}

LookPreview::Layout LookPreview::layout() const
{
    Layout placed;
    const double width = std::max(1.0, this->width() - 2 * previewPadding);
    // bottom is the lower edge of the space still free; each part placed moves it up by its height
    // and a gap. At a height of 180 it starts at 164, and a row of dots takes it to 164 − 9 − 8 =
    // 147.
    double bottom = height() - previewPadding;
    const std::size_t dots = std::min<std::size_t>(art_.palette.size(), maximumDots);
    // Without a palette no row is reserved, and the headline sits on the bottom padding.
    if (dots > 0) {
        for (std::size_t i = 0; i < dots; ++i)
            placed.dots.emplace_back(previewPadding + double(i) * (previewDot + previewDotGap), bottom - previewDot,
                                     previewDot, previewDot);
        bottom -= previewDot + previewSpacing;
    }
    const QFont font = fittedHeadlineFont(width);
    bool fits = false;
    const auto lines = previewLines(title_, font, width, previewHeadlineLines, &fits);
    // An empty title still takes the height of one line, so the accent bar keeps its place.
    const double headlineHeight = double(std::max<qsizetype>(1, lines.size())) * QFontMetricsF(font).lineSpacing();
    placed.headline = QRectF(previewPadding, bottom - headlineHeight, width, headlineHeight);
    bottom -= headlineHeight + previewSpacing;
    if (LookColors::of(art_).accent)
        placed.accentBar = QRectF(previewPadding, bottom - 5, 26, 5);
    return placed;
}

void LookPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const LookColors colors = LookColors::of(art_);
    const QRectF ground = rect();
    constexpr double radius = 12;

    painter.setPen(Qt::NoPen);
    painter.setBrush(previewColor(colors.background));
    painter.drawRoundedRect(ground, radius, radius);

    const Layout placed = layout();
    if (placed.accentBar) {
        painter.setBrush(previewColor(*colors.accent));
        painter.drawRoundedRect(*placed.accentBar, 2.5, 2.5);
    }

    const QFont font = fittedHeadlineFont(placed.headline.width());
    bool fits = false;
    const QStringList lines = previewLines(title_, font, placed.headline.width(), previewHeadlineLines, &fits);
    painter.setFont(font);
    painter.setPen(previewColor(colors.ink));
    const QFontMetricsF metrics(font);
    double top = placed.headline.top();
    for (const QString& line : lines) {
        // drawText takes the baseline, hence the ascent added to the line's top.
        painter.drawText(QPointF(placed.headline.left(), top + metrics.ascent()), line.trimmed());
        top += metrics.lineSpacing();
    }

    painter.setPen(QPen(brand::withOpacity(Qt::black, 0.12), 0.5));
    // layout makes no more dots than the palette has colours, so the same index is valid in both.
    for (std::size_t i = 0; i < placed.dots.size(); ++i) {
        painter.setBrush(previewColor(hexColor::read(art_.palette[i].hex)));
        // In by half the 0.5 pen, which keeps the outline within the dot's box.
        painter.drawEllipse(placed.dots[i].adjusted(0.25, 0.25, -0.25, -0.25));
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(brand::withOpacity(Qt::black, 0.08), 1));
    // The radius shrinks by the same half pixel as the box, so the outline's corners follow those
    // of the ground.
    painter.drawRoundedRect(ground.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

} // namespace zoetra
