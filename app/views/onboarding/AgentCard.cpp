/*
 * Shows one agent as a card, turns clicks on it into chosen() and copies the install command of a
 * missing agent. showOption stores the option, the custom set-up and the selection; painting,
 * layout and click handling then read that stored state, and agentCardPlan decides what the status
 * line says. Until the first showOption the card paints nothing and cannot be chosen.
 * placeCopyButton sets the button geometry from which commandRoom, and so the wrapping of the
 * install command, is measured, so it has to run again after a change to the button's text or
 * visibility or to the card's size.
 */
#include "app/views/onboarding/AgentCard.hpp"

#include "app/model/AgentSetup.hpp"
#include "app/views/kit/AccessibleRole.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/onboarding/AgentCardPlan.hpp"
#include "app/views/onboarding/AgentGlyph.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

constexpr double cardPadding = 14;
constexpr double cardGlyphSize = 34;
constexpr double cardSpacing = 12;
constexpr double cardMarkSize = 16;
constexpr double commandSpacing = 6;

QFont cardNameFont() { return brand::systemFont(15, QFont::DemiBold); }
QFont commandFont() { return brand::monospacedFont(10); }
QFont detectedFont() { return brand::monospacedFont(11, QFont::Medium); }
QFont customCommandFont() { return brand::systemFont(11); }

// The radius of 12 is repeated by the glow at the end of paintEvent; change both together or the
// halo no longer follows the corners.
CardLook agentCardLook()
{
    return {.fill = brand::withOpacity(brand::inkRaised(), 0.8),
            .radius = 12,
            .border = brand::withOpacity(Qt::white, 0.10),
            .hoverFill = brand::inkRaised(),
            .hoverBorder = brand::withOpacity(Qt::white, 0.22),
            .selectedFill = brand::inkRaised(),
            .ring = brand::lime()};
}

} // namespace

AgentCard::AgentCard(AgentSetup& setup, QWidget* parent) : QWidget(parent), setup_(setup),
      copy_(new Button(Button::Kind::borderless, QString(), Button::Size::regular, this))
{
    // 308 × 94: the glow's 4 on every side, plus 2 more in height so that a lifted card still has
    // room for its glow at the top.
    setFixedSize(cardWidth + 2 * glowRoom, cardHeight + 2 * glowRoom + 2);
    setAttribute(Qt::WA_Hover);
    // The callback makes the same selectable() test as mouseReleaseEvent, so neither route can
    // emit chosen() for a card that cannot be chosen.
    new KeyboardStop(*this, QAccessible::RadioButton, [this] {
        if (selectable())
            emit chosen();
    });
    copy_->setFont(brand::systemFont(10.5, QFont::DemiBold));
    copy_->hide();
    connect(copy_, &QPushButton::clicked, this, &AgentCard::copyInstallCommand);
}

void AgentCard::showOption(const AgentChoice::Option& option, const CustomAgentConfig& custom, bool selected)
{
    // Stored first, because selectable() and placeCopyButton() below read option_ and not the
    // parameter.
    option_ = option;
    custom_ = custom;
    selected_ = selected;
    accessibleRole::setChecked(*this, selected);
    setCursor(selectable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(QString::fromStdString(agentCardPlan::cardName(option.id(), option.harness->name())));
    const auto status = agentCardPlan::statusLine(option, custom);
    const auto* install = std::get_if<agentCardPlan::status::Install>(&status);
    copy_->setVisible(install != nullptr);
    // Nothing clears copied_ again, so a card that is refreshed after a copy keeps saying
    // "Copied".
    copy_->setText(copied_ ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    // Each card's button is named by what it copies, not by a word all of them share.
    if (install)
        copy_->setAccessibleName(QStringLiteral("Copy ") + QString::fromStdString(install->command));
    // A card that cannot be chosen says why, where a screen reader reads its name.
    setAccessibleDescription(selectable() ? QString()
                             : install    ? QStringLiteral("Not installed. Install it with: ") +
                                             QString::fromStdString(install->command)
                                          : QStringLiteral("Not installed"));
    // Comes after the text and the visibility are set: the placement measures the button's size
    // hint and skips a hidden button.
    placeCopyButton();
    update();
}

bool AgentCard::selectable() const
{
    return option_ && agentCardPlan::selectable(option_->id(), option_->installation.has_value());
}

void AgentCard::copyInstallCommand()
{
    if (!option_)
        return;
    if (const auto command = agentCardPlan::installCommand(option_->id())) {
        setup_.copyToClipboard(*command);
        copied_ = true;
        copy_->setText(QStringLiteral("Copied"));
        // "Copied" is wider than "Copy", so the button is measured and placed again.
        placeCopyButton();
    }
}

// Only the painting is lifted, not child widgets. The Copy button needs no lift of its own: it
// shows only for an agent that is neither installed nor custom, and such a card is not selectable.
double AgentCard::lift() const { return hovering_ && selectable() ? 2 : 0; }

QRectF AgentCard::cardRect() { return QRectF(glowRoom, glowRoom + 2, cardWidth, cardHeight); }

// Starts under the name, right of the glyph: from 4 + 14 + 34 + 12 = 64 to 304 - 14 = 290, so the
// line is 226 wide.
QRectF AgentCard::statusBox() const
{
    const QRectF card = cardRect();
    const double left = card.left() + cardPadding + cardGlyphSize + cardSpacing;
    // Below the title, the line may run under the selection mark.
    const double right = card.right() - cardPadding;
    const double top = card.top() + cardPadding + QFontMetricsF(cardNameFont()).height() + 4;
    // 16 high, or as tall as the Copy button's title with a larger interface font.
    const double height = std::max(16.0, std::ceil(QFontMetricsF(copy_->font()).height()));
    return QRectF(left, top, right - left, height);
}

// Puts the button right after the command, or at the right edge of the status box when the command
// is too long. With a button 40 wide, 226 - 40 - 6 leaves 180 for the command: one of 100 puts the
// button at 64 + 100 + 6 = 170, one of 250 is held to 180 and puts it at 250, ending at 290.
void AgentCard::placeCopyButton()
{
    // isHidden() is true only for a button that was itself hidden. isVisible() would also be false
    // while the card is not yet on screen, and the button would stay unplaced.
    if (!option_ || copy_->isHidden())
        return;
    const QRectF box = statusBox();
    const double buttonWidth = copy_->sizeHint().width();
    const auto command = QString::fromStdString(agentCardPlan::installCommand(option_->id()).value_or(""));
    const double commandRoom = box.width() - buttonWidth - commandSpacing;
    const double commandWidth = std::min(QFontMetricsF(commandFont()).horizontalAdvance(command), commandRoom);
    copy_->setGeometry(QRectF(box.left() + commandWidth + commandSpacing, box.top(), buttonWidth, box.height()).toRect());
}

void AgentCard::resizeEvent(QResizeEvent*) { placeCopyButton(); }

// Read back from the button's actual geometry, so it is meaningful only after placeCopyButton has
// placed the button.
double AgentCard::commandRoom() const { return copy_->geometry().left() - commandSpacing - statusBox().left(); }

// Fills each line with as many words as fit. A single word wider than the room gets a line of its
// own and is left whole; no option or no install command gives an empty list.
QStringList AgentCard::installCommandLines() const
{
    if (!option_)
        return {};
    const std::optional<std::string> command = agentCardPlan::installCommand(option_->id());
    if (!command)
        return {};
    const QFontMetricsF metrics(commandFont());
    const double room = commandRoom();
    QStringList lines;
    for (const QString& word : QString::fromStdString(*command).split(QLatin1Char(' '))) {
        // The candidate is measured as a whole, including the space. The first word has no line to
        // join and always starts one.
        const QString joined = lines.isEmpty() ? word : lines.back() + QLatin1Char(' ') + word;
        if (!lines.isEmpty() && metrics.horizontalAdvance(joined) <= room)
            lines.back() = joined;
        else
            lines.push_back(word);
    }
    return lines;
}

void AgentCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Tested against the unlifted card, so a release in the glow margin or outside the widget does
    // not choose it.
    if (event->button() == Qt::LeftButton && cardRect().contains(event->position()) && selectable())
        emit chosen();
}

void AgentCard::enterEvent(QEnterEvent*)
{
    hovering_ = true;
    update();
}

void AgentCard::leaveEvent(QEvent*)
{
    hovering_ = false;
    update();
}

void AgentCard::paintEvent(QPaintEvent*)
{
    if (!option_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves everything painted below, glow included, while cardRect() stays put for hit testing.
    painter.translate(0, -lift());
    const QRectF card = cardRect();

    // Hover is passed on for every card; only the lift depends on selectable().
    Card::paint(painter, card, agentCardLook(), {.hovered = hovering_, .selected = selected_});

    const QRectF content = card.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    AgentGlyph::paint(painter, QRectF(content.topLeft(), QSizeF(cardGlyphSize, cardGlyphSize)),
                      AgentGlyph::lookFor(option_->id()));

    const QRectF mark(content.right() - cardMarkSize, content.top(), cardMarkSize, cardMarkSize);
    symbols::paint(painter, mark, selected_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                   selected_ ? brand::lime() : brand::withOpacity(Qt::white, 0.25));

    const double textLeft = content.left() + cardGlyphSize + cardSpacing;
    painter.setFont(cardNameFont());
    painter.setPen(Qt::white);
    const QFontMetricsF nameMetrics(cardNameFont());
    // Drawing at a point places the text's baseline there, so the ascent is added to keep the
    // name's top at the content's top.
    painter.drawText(QPointF(textLeft, content.top() + nameMetrics.ascent()),
                     QString::fromStdString(agentCardPlan::cardName(option_->id(), option_->harness->name())));

    const QRectF status = statusBox();
    // An empty status matches no branch below, so the card then shows only its glyph, name and
    // mark.
    const auto line = agentCardPlan::statusLine(*option_, custom_);
    if (const auto* custom = std::get_if<agentCardPlan::status::CustomCommand>(&line)) {
        painter.setFont(customCommandFont());
        painter.setPen(brand::withOpacity(Qt::white, 0.5));
        // Cutting in the middle keeps both the start and the end of a long command readable.
        const QString text = QFontMetricsF(customCommandFont())
                                 .elidedText(QString::fromStdString(custom->text), Qt::ElideMiddle, status.width());
        painter.drawText(status, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else if (const auto* detected = std::get_if<agentCardPlan::status::Detected>(&line)) {
        const QRectF tick(status.left(), status.center().y() - 4.5, 9, 9);
        symbols::paint(painter, tick, QStringLiteral("checkmark"), brand::lime());
        painter.setFont(detectedFont());
        painter.setPen(brand::lime());
        // The tick is 9 wide, so an inset of 13 leaves a gap of 4 before the text.
        painter.drawText(status.adjusted(13, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(detected->text));
    } else if (std::holds_alternative<agentCardPlan::status::Install>(line)) {
        painter.setFont(commandFont());
        painter.setPen(brand::withOpacity(Qt::white, 0.45));
        const QFontMetricsF metrics(commandFont());
        // Centres the first line alone, which keeps it level with the Copy button; further lines
        // run on below the status box.
        const double firstTop = status.center().y() - metrics.height() / 2;
        const QStringList lines = installCommandLines();
        for (qsizetype at = 0; at < lines.size(); ++at)
            painter.drawText(QPointF(status.left(), firstTop + double(at) * metrics.lineSpacing() + metrics.ascent()),
                             lines[at]);
    }

    if (selected_) {
        // The glow of the chosen card: a soft lime halo just outside its edge.
        for (int ring = 1; ring <= glowRoom; ++ring) {
            // The opacity falls with the distance from the card: 0.18, 0.09, 0.06, then 0.045.
            painter.setPen(QPen(brand::withOpacity(brand::lime(), 0.18 / ring), 1));
            // The half pixel centres each 1-wide stroke in its own ring: ring 1 covers 0 to 1
            // outside the edge and ring 4 covers 3 to 4, which uses up glowRoom exactly.
            painter.drawRoundedRect(card.adjusted(-ring + 0.5, -ring + 0.5, ring - 0.5, ring - 0.5), 12 + ring, 12 + ring);
        }
    }
}

} // namespace zoetra
