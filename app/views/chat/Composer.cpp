#include "app/views/chat/Composer.hpp"

#include "app/views/agents/ModelMenu.hpp"
#include "app/views/chat/ComposerEditor.hpp"
#include "app/views/chat/ComposerPlan.hpp"
#include "app/views/chat/LayerChip.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/LinuxWording.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QShortcut>

namespace zoetra {
namespace {

constexpr int composerOutside = 16;
constexpr int composerInside = 12;

} // namespace

Composer::Composer(const ChatConcerns& chat, AgentChoice& agents, std::function<void(std::string)> sendMessage,
                   std::function<void()> clearLayerSelection, QWidget* parent)
    : QWidget(parent), chat_(chat), sendMessage_(std::move(sendMessage)), chip_(new LayerChip),
      editor_(new ComposerEditor),
      modelMenu_(new ModelMenu(agents)), send_(new Button(Button::Kind::accent, QStringLiteral("Send")))
{
    // As tall as its content; the tab above gives up room first.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    send_->setToolTip(linuxWording::text(QStringLiteral("Send (\u2318\u21A9)")));
    connect(send_, &QPushButton::clicked, this, &Composer::send);
    // The shortcut stays on while Send is disabled, so the keys never reach
    // the editor as a line break; sending itself checks the rule.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (send_->isEnabled())
                send();
        });
    }
    connect(chip_, &LayerChip::removeRequested, this, std::move(clearLayerSelection));
    connect(editor_, &QTextEdit::textChanged, this, &Composer::refresh);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(modelMenu_);
    buttons->addStretch();
    buttons->addWidget(send_);

    // The window-coloured surface with its line, inset by the outside margin.
    auto* surface = new Card({.fill = semantic::windowBackground(), .border = semantic::quaternaryText()});
    auto* outside = new QVBoxLayout(this);
    outside->setContentsMargins(composerOutside, composerOutside, composerOutside, composerOutside);
    outside->addWidget(surface);
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(composerInside, composerInside, composerInside, composerInside);
    column->setSpacing(8);
    column->addWidget(chip_, 0, Qt::AlignLeft);
    column->addWidget(editor_);
    column->addLayout(buttons);

    connect(&chat_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            refresh();
    });
    connect(&chat_.conversation, &Conversation::busyScopesChanged, this, &Composer::refresh);
    connect(&chat_.agentAvailability, &AgentAvailability::installationChanged, this, &Composer::refresh);
    connect(&chat_.windowState, &WindowState::chatScopeChanged, this, &Composer::refresh);
    for (auto changed : {&Selection::sceneIdChanged, &Selection::layerChanged})
        connect(&chat_.selection, changed, this, &Composer::refresh);
    refresh();
}

void Composer::refresh()
{
    const ResolvedScene::Layer* layer = chat_.selection.layer();
    chip_->setHidden(!composerPlan::showsChip(chat_.windowState.chatScope(), layer != nullptr));
    if (layer)
        chip_->setLayer(layer->name, layer->type);
    editor_->setPlaceholderText(QString::fromStdString(
        composerPlan::placeholder(layer ? std::optional(layer->name) : std::nullopt)));
    send_->setEnabled(composerPlan::canSend(chat_.conversation.busyScopes().contains(chat_.scopeKey()),
                                             chat_.agentAvailability.installation().has_value(),
                                             editor_->toPlainText().toStdString()));
}

void Composer::send()
{
    sendMessage_(editor_->toPlainText().toStdString());
    editor_->clear();
}

} // namespace zoetra
