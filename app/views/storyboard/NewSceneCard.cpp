/*
 * Lays out a card with a prompt box and an "Add Scene" button, and turns the typed text into a
 * request to the agent. Each edit of the prompt runs refresh(), which enables the button from the
 * text and from whether an agent installation is found. The installation has no signal connected
 * here, so whoever learns that it changed calls refresh() from outside. A click runs addScene(),
 * which sends the prompt with the id of the last scene and then empties the box.
 */
#include "app/views/storyboard/NewSceneCard.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Looks.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/storyboard/CardLook.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zoetra {
namespace {

CardLook newSceneCardLook()
{
    return {.fill = brand::withOpacity(semantic::windowBackground(), 0.6),
            .radius = 14,
            .border = semantic::quaternaryText(),
            .hoverBorder = semantic::accent(),
            .borderWidth = 1.5,
            .dashedBorder = true};
}

QLabel* newCardLabel(const QString& text, const QFont& font, const QColor& color)
{
    QLabel* label = plainLabel(font, color, text);
    label->setWordWrap(true);
    return label;
}

} // namespace

NewSceneCard::NewSceneCard(const StoryboardConcerns& concerns, QWidget* parent)
    : Card(newSceneCardLook(), parent), concerns_(concerns), prompt_(new QPlainTextEdit),
      add_(new QPushButton(QStringLiteral("Add Scene")))
{
    setMinimumHeight(200);

    auto* icon = new QLabel;
    icon->setPixmap(symbols::icon(QStringLiteral("plus.circle.fill"), semantic::accent()).pixmap(16, 16));
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(icon);
    heading->addWidget(newCardLabel(QStringLiteral("New scene"), brand::systemFont(14, QFont::DemiBold),
                                    semantic::primaryText()), 1);

    prompt_->setPlaceholderText(QStringLiteral("e.g. Close on the logo and \u201CAvailable now\u201D"));
    prompt_->setAccessibleName(QStringLiteral("New scene"));
    prompt_->setFont(brand::systemFont(12));
    // Tab moves the focus on to the next widget instead of typing a tab character into the prompt.
    prompt_->setTabChangesFocus(true);
    // The box stands between two and five text lines tall, plus 12: a line spacing of 15 gives 42
    // to 87.
    const int line = QFontMetrics(prompt_->font()).lineSpacing();
    prompt_->setMinimumHeight(line * 2 + 12);
    prompt_->setMaximumHeight(line * 5 + 12);
    looks::setBoxed(*prompt_);
    connect(prompt_, &QPlainTextEdit::textChanged, this, &NewSceneCard::refresh);
    connect(add_, &QPushButton::clicked, this, &NewSceneCard::addScene);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(add_);

    // prompt_, add_ and the other widgets are made without a parent; adding their rows to the
    // card's own layout makes them its children, which also settles who deletes them.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);
    stack->addLayout(heading);
    stack->addWidget(newCardLabel(
        QStringLiteral("Describe it and the agent adds it at the end, matched to the rest of the video."),
        brand::systemFont(11), semantic::secondaryText()));
    stack->addWidget(prompt_);
    stack->addLayout(actions);
    // Takes up spare height under the button, so the contents stay together at the top of a taller
    // card.
    stack->addStretch(1);
    // No edit has happened yet, so the button's first state has to be set by hand.
    refresh();
}

void NewSceneCard::refresh()
{
    const bool agentFound = concerns_.agentAvailability.installation().has_value();
    add_->setEnabled(cardLook::canAddScene(prompt_->toPlainText(), agentFound));
}

void NewSceneCard::addScene()
{
    const std::vector<ResolvedScene>& scenes = concerns_.openProject.scenes();
    // An empty project has no scene to add after, so the request then carries no id; with scenes
    // a, b and c it carries c.
    const std::optional<std::string> last = scenes.empty() ? std::nullopt : std::optional(scenes.back().sceneId);
    const std::string prompt = prompt_->toPlainText().toStdString();
    concerns_.storyboardRequests.addSceneFromPrompt(prompt, last);
    // Emptying the box fires textChanged, so refresh() judges the button again for the empty
    // prompt.
    prompt_->clear();
}

} // namespace zoetra
