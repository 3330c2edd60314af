/*
 * Draws one agent as a selectable card and reports activation by mouse or keyboard through the
 * same clicked() signal. showOption() copies the texts and flags it gets from agentSetupPlan into
 * members, and paintEvent() draws from those members and the widget's enabled state. The row does
 * not mark itself as current when clicked; its owner has to call showOption() again for that.
 * sizeHint() and paintEvent() use the same fonts and padding, so a change to one layout needs the
 * same change in the other.
 */
#include "app/views/agentsetup/AgentSetupRow.hpp"

#include "app/views/agentsetup/AgentSetupPlan.hpp"
#include "app/views/kit/AccessibleRole.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QMouseEvent>
#include <QPainter>

namespace zoetra {
namespace {

constexpr double setupRowPadding = 12;
constexpr double setupMarkSide = 15;

QFont setupTitleFont() { return brand::systemFont(13.5, QFont::DemiBold); }
QFont setupBadgeFont() { return brand::systemFont(10.5, QFont::DemiBold); }
QFont setupDetailFont() { return brand::monospacedFont(11); }

} // namespace

AgentSetupRow::AgentSetupRow(QWidget* parent) : QWidget(parent)
{
    // The fixed vertical policy makes the height from sizeHint() binding, while the width follows
    // the pane.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    (new KeyboardStop(*this, QAccessible::RadioButton, [this] { emit clicked(); }))->setCornerRadius(10);
}

void AgentSetupRow::showOption(const AgentChoice::Option& option, const CustomAgentConfig& custom, bool current)
{
    title_ = QString::fromStdString(agentSetupPlan::title(option));
    detail_ = QString::fromStdString(agentSetupPlan::detail(option, custom));
    detected_ = agentSetupPlan::detected(option);
    current_ = current;
    // The texts are painted rather than held in child labels, so a screen reader learns them only
    // through these properties.
    setAccessibleName(title_);
    setAccessibleDescription(detail_);
    accessibleRole::setChecked(*this, current);
    setEnabled(agentSetupPlan::enabled(option));
    // This has to follow setEnabled(), because the cursor is picked from the resulting state.
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

QSize AgentSetupRow::sizeHint() const
{
    // The height is the title line, a gap of 2, the detail line and the padding twice, rounded up
    // so that a fractional font height is not cut off.
    const double lines = QFontMetricsF(setupTitleFont()).height() + 2 + QFontMetricsF(setupDetailFont()).height();
    return {300, static_cast<int>(std::ceil(lines + 2 * setupRowPadding))};
}

void AgentSetupRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.55);
    // A pen 1.5 wide reaches 0.75 to either side of its path, so this inset keeps the whole border
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setBrush(current_ ? brand::withOpacity(semantic::accent(), 0.08) : brand::withOpacity(Qt::black, 0.035));
    painter.setPen(current_ ? QPen(semantic::accent(), 1.5) : Qt::NoPen);
    painter.drawRoundedRect(box, 10, 10);

    const double middle = height() / 2.0;
    symbols::paint(painter, QRectF(setupRowPadding, middle - setupMarkSide / 2, setupMarkSide, setupMarkSide),
                   current_ ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                   current_ ? semantic::accent() : semantic::secondaryText());

    // The text starts at 12 + 15 + 12 = 39, leaving a gap of 12 after the mark.
    const double left = setupRowPadding + setupMarkSide + 12;
    const QFontMetricsF titleMetrics(setupTitleFont());
    const double titleTop = setupRowPadding;
    painter.setFont(setupTitleFont());
    painter.setPen(semantic::primaryText());
    // Drawing text at a point places its baseline there, so the ascent is added to the top of the
    // line.
    painter.drawText(QPointF(left, titleTop + titleMetrics.ascent()), title_);
    if (detected_) {
        const double badgeLeft = left + titleMetrics.horizontalAdvance(title_) + 6;
        const QFontMetricsF badgeMetrics(setupBadgeFont());
        const double baseline = titleTop + titleMetrics.ascent();
        // The icon is as tall as the badge's ascent and stands on the title's baseline, which
        // lines up the two font sizes.
        const double iconSide = badgeMetrics.ascent();
        symbols::paint(painter, QRectF(badgeLeft, baseline - iconSide, iconSide, iconSide),
                       QStringLiteral("checkmark.circle.fill"), semantic::green());
        painter.setFont(setupBadgeFont());
        painter.setPen(semantic::green());
        painter.drawText(QPointF(badgeLeft + iconSide + 3, baseline), QStringLiteral("Detected"));
    }
    const QFontMetricsF detailMetrics(setupDetailFont());
    painter.setFont(setupDetailFont());
    painter.setPen(semantic::secondaryText());
    // What remains after the text's left edge and the right padding; a row 300 wide has 300 - 39 -
    // 12 = 249.
    const double room = width() - left - setupRowPadding;
    // Eliding in the middle keeps the start of the path and the version at the end readable.
    painter.drawText(QPointF(left, titleTop + titleMetrics.height() + 2 + detailMetrics.ascent()),
                     detailMetrics.elidedText(detail_, Qt::ElideMiddle, room));
}

void AgentSetupRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The button can be released after being dragged off the row, and the position check lets the
    // user back out of a click that way. Qt delivers no mouse events to a disabled widget, so
    // dimmed rows never get here.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace zoetra
