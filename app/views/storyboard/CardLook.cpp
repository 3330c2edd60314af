/*
 * Turns a scene's card, which may be absent, and its frame size into the plain values a card
 * shows: badge, border, texts and picture geometry. The functions keep no state, so they can be
 * called in any order. The picture's height comes from the same frame fitting that places the
 * frame, so layout and painting agree.
 */
#include "app/views/storyboard/CardLook.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/core/text/UnicodeText.hpp"

#include <algorithm>

namespace zoetra::cardLook {

bool changed(const std::optional<Storyboard::Card>& card) { return card && card->changed == true; }

Badge badge(bool generating, const std::optional<Storyboard::Card>& card)
{
    // Generating wins: a changed card that is being built shows only the animating badge.
    if (generating)
        return Badge::animating;
    return changed(card) ? Badge::changed : Badge::none;
}

Border border(bool changed)
{
    if (changed)
        return {1.5, brand::withOpacity(semantic::orange(), 0.7)};
    return {1, brand::withOpacity(Qt::black, 0.07)};
}

std::vector<Field> fields(const std::optional<Storyboard::Card>& card)
{
    // A missing card and a missing text both come out as an empty string.
    const auto text = [&](std::optional<std::string> Storyboard::Card::*member) {
        return card ? (*card).*member : std::nullopt;
    };
    return {
        {"On screen", "onScreenText", text(&Storyboard::Card::onScreenText).value_or("")},
        {"Visual", "visual", text(&Storyboard::Card::visual).value_or("")},
        {"Motion", "motion", text(&Storyboard::Card::motion).value_or("")},
    };
}

QString caption(const std::string& label) { return QString::fromStdString(label).toUpper(); }

QString placeholder(const std::string& label)
{
    return QStringLiteral("Add ") + QString::fromStdString(label).toLower() + QStringLiteral("\u2026");
}

std::string title(const std::optional<Storyboard::Card>& card, const std::string& sceneName)
{
    // A card's empty title stays empty; the scene's name stands in only when there is no card.
    return card ? card->title : sceneName;
}

std::string lengthText(double seconds) { return numbers::fixed(seconds, 1) + "s"; }

double pictureHeight(long long sceneWidth, long long sceneHeight, double cardWidth)
{
    return frameBox(sceneWidth, sceneHeight, QRectF(0, 0, cardWidth, maxPictureHeight)).height();
}

QRectF frameBox(long long sceneWidth, long long sceneHeight, const QRectF& area)
{
    // The clamps keep the division defined; a width of 0 or less gives ratio 0, which takes the
    // whole area.
    const double ratio = static_cast<double>(std::max(sceneWidth, 0LL)) / static_cast<double>(std::max(sceneHeight, 1LL));
    double width = area.width();
    double height = ratio > 0 ? width / ratio : area.height();
    // Too tall, so the height leads: 1080 × 1920 in 300 × 220 first gives 300 × 533.3, then 123.75
    // × 220.
    if (height > area.height()) {
        height = area.height();
        width = height * ratio;
    }
    return {area.center().x() - width / 2, area.center().y() - height / 2, width, height};
}

bool canAddScene(const QString& prompt, bool hasAgent)
{
    // Graphemes are counted, not bytes, so an accented letter or a joined emoji counts once.
    return hasAgent && unicode::graphemeCount(trimmingSpacesAndTabs(prompt.toStdString())) >= 4;
}

} // namespace zoetra::cardLook
