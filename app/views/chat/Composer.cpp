#include "app/views/chat/Composer.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/agents/ModelMenu.hpp"
#include "app/views/chat/ComposerEditor.hpp"
#include "app/views/chat/ComposerRules.hpp"
#include "app/views/chat/LayerChip.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/LinuxWording.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QPainter>
#include <QShortcut>

namespace zoetra {
namespace {

constexpr int composerOutside = 16;
constexpr int composerInside = 12;

} // namespace

Composer::Composer(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), chip_(new LayerChip), editor_(new ComposerEditor),
      modelMenu_(new ModelMenu(model.agents())), send_(new Button(Button::Kind::accent, QStringLiteral("Send")))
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
    connect(chip_, &LayerChip::removeRequested, this, &Composer::clearLayerSelection);
    connect(editor_, &QTextEdit::textChanged, this, &Composer::refresh);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(modelMenu_);
    buttons->addStretch();
    buttons->addWidget(send_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(composerOutside + composerInside, composerOutside + composerInside, composerOutside + composerInside,
                               composerOutside + composerInside);
    column->setSpacing(8);
    column->addWidget(chip_, 0, Qt::AlignLeft);
    column->addWidget(editor_);
    column->addLayout(buttons);

    connect(&model_.timing(), &ProjectTiming::scenesChanged, this, &Composer::refresh);
    connect(&model_.conversation(), &Conversation::busyScopesChanged, this, &Composer::refresh);
    connect(&model_.agentAvailability(), &AgentAvailability::installationChanged, this, &Composer::refresh);
    connect(&model_.windowState(), &WindowState::chatScopeChanged, this, &Composer::refresh);
    for (auto changed : {&Selection::sceneIdChanged, &Selection::layerChanged})
        connect(&model_.selection(), changed, this, &Composer::refresh);
    refresh();
}

void Composer::refresh()
{
    const ResolvedScene::Layer* layer = model_.selectedLayer();
    chip_->setHidden(!composerRules::showsChip(model_.windowState().chatScope(), layer != nullptr));
    if (layer)
        chip_->setLayer(layer->name, layer->type);
    editor_->setPlaceholderText(QString::fromStdString(
        composerRules::placeholder(layer ? std::optional(layer->name) : std::nullopt)));
    send_->setEnabled(composerRules::canSend(model_.conversation().busyScopes().contains(model_.currentScopeKey()),
                                             model_.agentAvailability().installation().has_value(),
                                             editor_->toPlainText().toStdString()));
}

void Composer::send()
{
    model_.send(editor_->toPlainText().toStdString());
    editor_->clear();
}

void Composer::clearLayerSelection() { model_.clearLayerSelection(); }

void Composer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(composerOutside + 0.5, composerOutside + 0.5, -composerOutside - 0.5,
                                                -composerOutside - 0.5);
    painter.setPen(QPen(semantic::quaternaryText(), 1));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(card, 12, 12);
}

} // namespace zoetra
