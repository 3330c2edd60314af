/*
 * Draws a tool button's label by hand, as a title, a capsule badge and a menu mark, and gives it a
 * menu whose items call the functions passed to the constructor. The label follows the models, not
 * the clicks: when the project, the chat scope or the selected scene signals a change, refresh
 * reads all three again and renews the texts, the check marks and the size. sizeHint, badgeBox and
 * paintEvent rely on the same fonts and spacings, so a change to one of them must be carried to
 * the others.
 */
#include "app/views/chat/ScopeMenu.hpp"

#include "app/views/chat/ChatScopeNames.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/MenuFocus.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace zoetra {
namespace {

// This gap is used twice: between title and badge, and again between badge and menu mark.
constexpr double titleBadgeSpacing = 4;
constexpr double badgeSidePadding = 6;
constexpr double badgeTopPadding = 1;
/// The pull-down mark after the badge, so that the label reads as a menu.
constexpr double menuMarkSide = 9;

QFont scopeTitleFont() { return brand::systemFont(13, QFont::DemiBold); }
QFont scopeBadgeFont() { return brand::systemFont(11, QFont::Medium); }

} // namespace

ScopeMenu::ScopeMenu(const ChatConcerns& chat, std::function<void(ChatScope)> showScope,
                     std::function<void()> clearChat, QWidget* parent)
    : QToolButton(parent), chat_(chat)
{
    auto* menu = new QMenu(this);
    menu->addSection(QStringLiteral("Talk about"));
    // An action group is exclusive by default, so checking one of the two choices unchecks the
    // other.
    auto* choices = new QActionGroup(menu);
    thisScene_ = menu->addAction(QStringLiteral("This scene"), [showScope] { showScope(ChatScope::scene); });
    wholeProject_ =
        menu->addAction(QStringLiteral("Whole project"), [showScope] { showScope(ChatScope::project); });
    for (QAction* choice : {thisScene_, wholeProject_}) {
        choice->setCheckable(true);
        choices->addAction(choice);
    }
    menu->addSeparator();
    clearChat_ = menu->addAction(QStringLiteral("Clear Chat"), std::move(clearChat));
    setMenu(menu);
    menuFocus::startOnItem(*menu);
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*this);

    connect(&chat_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            refresh();
    });
    connect(&chat_.windowState, &WindowState::chatScopeChanged, this, &ScopeMenu::refresh);
    connect(&chat_.selection, &Selection::sceneIdChanged, this, &ScopeMenu::refresh);
    refresh();
}

void ScopeMenu::refresh()
{
    const ChatScope scope = chat_.windowState.chatScope();
    const auto& project = chat_.openProject.project();
    const auto& scene = chat_.selection.sceneId();
    // A missing project or scene is passed on as nullopt. The title may come back empty, and then
    // the badge moves to the left edge and stands alone in the accessible name.
    title_ = QString::fromStdString(
        chatScopeNames::title(scope, project ? std::optional(project->timeline.name) : std::nullopt,
                              scene ? std::optional(chat_.openProject.sceneName(*scene)) : std::nullopt));
    badge_ = QString::fromStdString(chatScopeNames::badge(scope));
    // Heard as the label reads: what the chat on screen is about.
    setAccessibleName(QStringLiteral("Talk about: ") + (title_.isEmpty() ? badge_ : title_ + QStringLiteral(", ") + badge_));
    // setChecked emits toggled but not triggered, so setting the marks here doesn't call showScope
    // again.
    thisScene_->setChecked(scope == ChatScope::scene);
    wholeProject_->setChecked(scope == ChatScope::project);
    // New texts can need another width, and with a fixed size policy the button gets it only when
    // the layout asks for the size hint again.
    updateGeometry();
    update();
}

QRectF ScopeMenu::badgeBox() const
{
    // A title 80 wide and a badge text 40 wide and 14 high, in a button 20 high, give a box at x
    // 84 and y 2, 52 wide and 16 high. Without a title the box starts at x 0, with no gap before
    // it.
    const QFontMetricsF badgeMetrics(scopeBadgeFont());
    const double titleWidth = title_.isEmpty() ? 0 : QFontMetricsF(scopeTitleFont()).horizontalAdvance(title_) + titleBadgeSpacing;
    const QSizeF size(badgeMetrics.horizontalAdvance(badge_) + 2 * badgeSidePadding,
                      badgeMetrics.height() + 2 * badgeTopPadding);
    return {QPointF(titleWidth, (height() - size.height()) / 2), size};
}

QSize ScopeMenu::sizeHint() const
{
    const QFontMetricsF titleMetrics(scopeTitleFont());
    const QFontMetricsF badgeMetrics(scopeBadgeFont());
    const double titleWidth = title_.isEmpty() ? 0 : titleMetrics.horizontalAdvance(title_) + titleBadgeSpacing;
    // A title 80 wide and a badge text 40 wide need 84 + 40 + 12 + 4 + 9 = 149.
    const double width = titleWidth + badgeMetrics.horizontalAdvance(badge_) + 2 * badgeSidePadding +
                         titleBadgeSpacing + menuMarkSide;
    const double height = std::max(titleMetrics.height(), badgeMetrics.height() + 2 * badgeTopPadding);
    // Rounded up, since cutting off the fraction would leave the label slightly too little room.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void ScopeMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(scopeTitleFont());
    painter.setPen(semantic::primaryText());
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, title_);

    const QRectF badge = badgeBox();
    QColor capsule = semantic::quaternaryText();
    // Scales the colour's own alpha instead of replacing it, so a colour that is already
    // translucent gets fainter still.
    capsule.setAlphaF(capsule.alphaF() * 0.7f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(capsule);
    // A radius of half the height turns both ends into half circles.
    painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.setFont(scopeBadgeFont());
    painter.setPen(semantic::secondaryText());
    painter.drawText(badge, Qt::AlignCenter, badge_);
    symbols::paint(painter,
                   QRectF(badge.right() + titleBadgeSpacing, (height() - menuMarkSide) / 2, menuMarkSide, menuMarkSide),
                   QStringLiteral("chevron.up.chevron.down"), semantic::secondaryText());
}

} // namespace zoetra
