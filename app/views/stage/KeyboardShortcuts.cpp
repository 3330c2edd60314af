#include "app/views/stage/KeyboardShortcuts.hpp"

#include "app/model/EditorNavigation.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace zoetra {
namespace {

using keyboardMap::Focus;

/// Whether `widget` is a control that moves and acts with the arrows, Return
/// and Space, told by the role it shows screen readers.
bool isKeyboardControl(QWidget* widget)
{
    const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return false;
    switch (face->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ScrollBar:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::PageTabList: return true;
    default: return false;
    }
}

/// Whether the focused widget takes typing, and whether it holds text, or is
/// a control with keys of its own.
Focus focusOf(QWidget* focused)
{
    const auto holding = [](bool empty) { return empty ? Focus::emptyText : Focus::text; };
    if (auto* line = qobject_cast<QLineEdit*>(focused); line && !line->isReadOnly())
        return holding(line->text().isEmpty());
    if (auto* edit = qobject_cast<QTextEdit*>(focused); edit && !edit->isReadOnly())
        return holding(edit->document()->isEmpty());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused); plain && !plain->isReadOnly())
        return holding(plain->document()->isEmpty());
    if (focused && isKeyboardControl(focused))
        return Focus::control;
    return Focus::none;
}

/// What a command's first key combination decides now: what every one of its keys decides.
keyboardMap::Action decision(const keyboardMap::Command& command, const keyboardMap::Context& context)
{
    const int combination = command.combinations.front();
    return keyboardMap::decide(combination & ~Qt::KeyboardModifierMask, combination & Qt::KeyboardModifierMask,
                               context);
}

QList<QKeySequence> sequences(const keyboardMap::Command& command)
{
    QList<QKeySequence> keys;
    for (const int combination : command.combinations)
        keys.append(QKeySequence(combination));
    return keys;
}

} // namespace

KeyboardShortcuts::KeyboardShortcuts(const Concerns& concerns, QWidget& window)
    : concerns_(concerns), window_(&window)
{
    for (const keyboardMap::Command& command : keyboardMap::commands())
        addCommand(command);
    // The offers go to whichever widget of the window gets the key, or to the window itself.
    qApp->installEventFilter(this);
}

void KeyboardShortcuts::addCommand(const keyboardMap::Command& command)
{
    // The commands go with the shortcuts (made again for each open project), not with the window.
    auto* action = new QAction(QString::fromUtf8(command.title), this);
    action->setShortcuts(sequences(command));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, &command] { perform(decision(command, context())); });
    window_->addAction(action);
    commands_.push_back(action);
}

LayerRef KeyboardShortcuts::named(const std::string& layerId) const
{
    const std::optional<LayerRef>& selected = concerns_.selection.layerRef();
    return selected && selected->id == layerId ? *selected : LayerRef(layerId);
}

keyboardMap::Context KeyboardShortcuts::context() const
{
    keyboardMap::Context context;
    context.focus = focusOf(window_ ? window_->focusWidget() : nullptr);
    context.isPlaying = concerns_.playback.isPlaying();
    if (const auto& selected = concerns_.selection.layerRef()) {
        keyboardMap::SelectedLayer layer{selected->id, std::nullopt, false,
                                         concerns_.layerEdits.textParam(*selected).has_value()};
        if (const ResolvedScene::Layer* found = concerns_.selection.layer()) {
            layer.position = QPointF(found->x, found->y);
            layer.locked = found->locked;
        }
        context.layer = std::move(layer);
    }
    return context;
}

void KeyboardShortcuts::updateEnabled()
{
    const keyboardMap::Context now = context();
    const std::vector<keyboardMap::Command>& all = keyboardMap::commands();
    for (std::size_t index = 0; index < all.size(); ++index)
        commands_[index]->setEnabled(decision(all[index], now).kind != keyboardMap::Action::Kind::pass);
}

bool KeyboardShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver || !window_ || receiver->window() != window_)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<std::size_t> command = keyboardMap::commandFor(key->key(), key->modifiers());
    if (!command)
        return false;
    updateEnabled();
    if (!commands_[*command]->isEnabled())
        return false;
    // The key is the window's: the focused widget does not get to claim it.
    event->ignore();
    return true;
}

void KeyboardShortcuts::perform(const keyboardMap::Action& action)
{
    using Kind = keyboardMap::Action::Kind;
    switch (action.kind) {
    case Kind::pass:
    case Kind::swallow: break;
    case Kind::undo: concerns_.navigation.undo(); break;
    case Kind::redo: concerns_.navigation.redo(); break;
    case Kind::clearSelection: concerns_.navigation.clearLayerSelection(); break;
    case Kind::move: concerns_.layerEdits.move(named(action.layer), action.to); break;
    case Kind::reselect: concerns_.navigation.select(named(action.layer)); break;
    case Kind::editText: concerns_.navigation.beginTextEdit(named(action.layer)); break;
    case Kind::duplicate: concerns_.layerEdits.duplicateSelectedLayer(); break;
    case Kind::remove: concerns_.layerEdits.deleteSelectedLayer(); break;
    case Kind::play: concerns_.playback.play(); break;
    case Kind::pause: concerns_.playback.pause(); break;
    }
}

} // namespace zoetra
