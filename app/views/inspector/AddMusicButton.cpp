/*
 * Draws a button as a stack of symbol, title and wrapped line, and makes its height depend on its
 * width because the line wraps. `heightForWidth` and `paintEvent` add up the same constants and
 * font heights, and both take the line's box from `lineBox`. A change to the stack in one of them
 * has to be made in the other, or the text no longer fits the outline.
 */
#include "app/views/inspector/AddMusicButton.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoetra {
namespace {

constexpr double addMusicPadding = 14;
constexpr double addMusicSymbol = 20;
constexpr double addMusicSpacing = 6;
constexpr double addMusicTextInset = 12;

const QString addMusicTitle = QStringLiteral("Add music");
const QString addMusicLine =
    QStringLiteral("Or drop a song anywhere on the window. Scenes and cuts will follow its beat.");

QFont addMusicTitleFont() { return brand::systemFont(12, QFont::Medium); }
QFont addMusicLineFont() { return brand::systemFont(10.5); }

// Wraps the line into the width left between the insets, 260 - 2 * 12 = 236 for a 260 wide button.
// The height of 1000 is just room to wrap in; the box returned has the measured height, rounded
// up, and starts at y 0 for the caller to move.
QRectF lineBox(double width)
{
    const QFontMetricsF metrics(addMusicLineFont());
    const QRectF bound = metrics.boundingRect(QRectF(0, 0, width - 2 * addMusicTextInset, 1000),
                                              Qt::AlignHCenter | Qt::TextWordWrap, addMusicLine);
    return QRectF(addMusicTextInset, 0, width - 2 * addMusicTextInset, std::ceil(bound.height()));
}

} // namespace

AddMusicButton::AddMusicButton(QWidget* parent) : QAbstractButton(parent)
{
    // The face is drawn from the constants, so another text set later would not change it.
    setText(addMusicTitle);
    setToolTip(addMusicLine);
    setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag in the policy, layouts would not ask for `heightForWidth`.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize AddMusicButton::sizeHint() const { return {260, heightForWidth(260)}; }

int AddMusicButton::heightForWidth(int width) const
{
    // The fixed parts come to 28 + 20 + 6 + 6 = 60; the title and the wrapped line add their
    // font-dependent heights.
    const double height = 2 * addMusicPadding + addMusicSymbol + addMusicSpacing +
                          QFontMetricsF(addMusicTitleFont()).height() + addMusicSpacing + lineBox(width).height();
    return int(std::ceil(height));
}

void AddMusicButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen dashes(semantic::quaternaryText(), 1.2);
    // Qt counts dash lengths in pen widths, so dividing by 1.2 gives dashes of 5 and gaps of 4
    // pixels.
    dashes.setDashPattern({5 / 1.2, 4 / 1.2});
    painter.setPen(dashes);
    // The inset is half the pen's width, which keeps the whole stroke inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 9, 9);
    if (isDown())
        painter.fillRect(rect().adjusted(2, 2, -2, -2), QColor(0, 0, 0, 10));

    // `top` moves down the stack, past each part and the gap below it.
    double top = addMusicPadding;
    symbols::paint(painter, QRectF((width() - addMusicSymbol) / 2, top, addMusicSymbol, addMusicSymbol),
                   QStringLiteral("waveform.badge.plus"), semantic::pink());
    top += addMusicSymbol + addMusicSpacing;
    const double titleHeight = QFontMetricsF(addMusicTitleFont()).height();
    painter.setFont(addMusicTitleFont());
    painter.setPen(semantic::primaryText());
    painter.drawText(QRectF(0, top, width(), titleHeight), Qt::AlignHCenter | Qt::AlignVCenter, addMusicTitle);
    top += titleHeight + addMusicSpacing;
    painter.setFont(addMusicLineFont());
    painter.setPen(semantic::secondaryText());
    painter.drawText(lineBox(width()).translated(0, top), Qt::AlignHCenter | Qt::TextWordWrap, addMusicLine);
}

} // namespace zoetra
