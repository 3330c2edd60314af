#include "app/views/inspector/QuickPrompts.hpp"

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Tile.hpp"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

constexpr int promptTileHeight = 28;
/// The least room above and below a prompt's words.
constexpr int promptTileInset = 6;
constexpr double promptTilePadding = 8;
constexpr double promptIconSize = 12;
constexpr double promptIconGap = 6;
constexpr double dimmedOpacity = 0.5;
constexpr int promptGap = 8;

QFont promptFont() { return brand::systemFont(11.5, QFont::Medium); }

/// 28 high, or as tall as the words need with a larger interface font.
int promptTileHeightForFont()
{
    return std::max(promptTileHeight, int(std::ceil(QFontMetricsF(promptFont()).height())) + 2 * promptTileInset);
}

/// A light rounded well, darker while held down, with the symbol and words from its left.
TileLook promptTileLook()
{
    return {.face = {.fill = brand::withOpacity(Qt::black, 0.05), .radius = 7},
            .pressedFill = brand::withOpacity(Qt::black, 0.1),
            .font = promptFont(),
            .ink = semantic::primaryText(),
            .symbolSide = promptIconSize,
            .gap = promptIconGap,
            .padding = promptTilePadding,
            .centred = false};
}

/// One tile: the prompt's symbol and words on a light rounded well; the whole tile takes clicks.
class PromptTile : public Tile {
public:
    explicit PromptTile(const QuickPrompts::Prompt& prompt) : Tile(promptTileLook())
    {
        setText(prompt.text);
        setSymbol(prompt.icon);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        KeyboardStop::onButton(*this);
    }

    QSize sizeHint() const override
    {
        const double textWidth = QFontMetricsF(promptFont()).horizontalAdvance(text());
        return {int(2 * promptTilePadding + promptIconSize + promptIconGap + textWidth) + 1, promptTileHeightForFont()};
    }
    QSize minimumSizeHint() const override { return {10, promptTileHeightForFont()}; }
};

} // namespace

const std::vector<QuickPrompts::Prompt>& QuickPrompts::scenePrompts()
{
    static const std::vector<Prompt> prompts{
        {"metronome", "Tighten it to the beat"},
        {"list.bullet.indent", "Stagger the entrances"},
        {"arrow.right.to.line", "Smoother handoff"},
        {"bolt", "More energy"},
    };
    return prompts;
}

const std::vector<QuickPrompts::Prompt>& QuickPrompts::layerPrompts()
{
    static const std::vector<Prompt> prompts{
        {"arrow.up.forward", "Animate it in"}, {"arrow.down.right", "Add an exit"},
        {"metronome", "Hit on the beat"},      {"tortoise", "Make it calmer"},
        {"hare", "Make it snappier"},          {"wand.and.stars", "Surprise me"},
    };
    return prompts;
}

QuickPrompts::QuickPrompts(const Concerns& concerns, const std::vector<Prompt>& prompts, QWidget* parent)
    : QWidget(parent), concerns_(concerns)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(promptGap);
    grid->setVerticalSpacing(6);
    for (const Prompt& prompt : prompts) {
        auto* tile = new PromptTile(prompt);
        connect(tile, &QAbstractButton::clicked, this, [this, text = prompt.text] { send(text); });
        tiles_.push_back(tile);
    }
    arrange(2);
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    connect(&concerns_.conversation, &Conversation::busyScopesChanged, this, &QuickPrompts::refresh);
    connect(&concerns_.selection, &Selection::sceneIdChanged, this, &QuickPrompts::refresh);
    connect(&concerns_.agentAvailability, &AgentAvailability::installationChanged, this, &QuickPrompts::refresh);
    refresh();
}

bool QuickPrompts::busy() const
{
    const std::string key = SessionScope::scene(concerns_.selection.sceneId().value_or("")).key();
    return concerns_.conversation.busyScopes().count(key) > 0;
}

QAbstractButton* QuickPrompts::tile(const QString& text) const
{
    for (QAbstractButton* tile : tiles_)
        if (tile->text() == text)
            return tile;
    return nullptr;
}

int QuickPrompts::columnsFor(int width, int widestTile, int gap) { return width >= 2 * widestTile + gap ? 2 : 1; }

void QuickPrompts::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int widest = 0;
    for (const QAbstractButton* tile : tiles_)
        widest = std::max(widest, tile->sizeHint().width());
    arrange(columnsFor(width(), widest, promptGap));
}

void QuickPrompts::arrange(int columns)
{
    if (columns == columns_)
        return;
    columns_ = columns;
    auto* grid = static_cast<QGridLayout*>(layout());
    for (QAbstractButton* tile : tiles_)
        grid->removeWidget(tile);
    for (int index = 0; index < int(tiles_.size()); ++index)
        grid->addWidget(tiles_[std::size_t(index)], index / columns, index % columns);
    for (int column = 0; column < 2; ++column)
        grid->setColumnStretch(column, column < columns ? 1 : 0);
}

double QuickPrompts::opacity() const { return static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->opacity(); }

void QuickPrompts::refresh()
{
    const bool isBusy = busy();
    setEnabled(!isBusy && concerns_.agentAvailability.installation().has_value());
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(isBusy ? dimmedOpacity : 1);
}

void QuickPrompts::send(const QString& text)
{
    concerns_.navigation.setChatScope(ChatScope::scene);
    concerns_.turns.send(text.toStdString());
}

} // namespace zoetra
