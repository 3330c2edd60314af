#pragma once

#include "kit/core/documents/Storyboard.hpp"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The storyboard card's marks, texts and picture geometry as plain values.
namespace zoetra::cardLook {

enum class Badge { none, animating, changed };

/// Only a card whose "changed" is true counts as changed.
bool changed(const std::optional<Storyboard::Card>& card);
/// "Animating" while the scene is being built, else "Changed" for a changed card.
Badge badge(bool generating, const std::optional<Storyboard::Card>& card);

struct Border {
    double width = 1;
    QColor color;
    friend bool operator==(const Border&, const Border&) = default;
};
/// Orange at 70 %, 1.5 wide, for a changed card; else a faint 1-point line.
Border border(bool changed);

/// One editable text of a card: its caption, the card's text and the member it is stored under.
struct Field {
    std::string label;
    std::string key;
    std::string text;
    friend bool operator==(const Field&, const Field&) = default;
};
/// "On screen", "Visual" and "Motion", in this order; empty texts without a card.
std::vector<Field> fields(const std::optional<Storyboard::Card>& card);
/// "ON SCREEN".
QString caption(const std::string& label);
/// "Add on screen…".
QString placeholder(const std::string& label);
/// The card's title, or the scene's name without a card.
std::string title(const std::optional<Storyboard::Card>& card, const std::string& sceneName);
/// The scene's length with one decimal: "2.5s".
std::string lengthText(double seconds);

constexpr double maxPictureHeight = 220;
constexpr std::string_view pictureTooltip = "Double-click to edit this scene";

/// The picture area of a card `cardWidth` wide: as wide as the card and as
/// high as the scene's frame fitted into it, at most 220.
double pictureHeight(long long sceneWidth, long long sceneHeight, double cardWidth);
/// The scene's frame, its aspect ratio kept (its height taken as at least 1),
/// fitted into `area` and centred there.
QRectF frameBox(long long sceneWidth, long long sceneHeight, const QRectF& area);

/// "Add Scene" takes a prompt of at least 4 characters once spaces and tabs
/// are trimmed from its ends (line breaks stay), and only with an agent.
bool canAddScene(const QString& prompt, bool hasAgent);

} // namespace zoetra::cardLook
