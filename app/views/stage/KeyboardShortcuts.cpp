#include "app/views/stage/KeyboardShortcuts.hpp"

#include "app/model/AppModel.hpp"

#include <QAccessible>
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

} // namespace

KeyboardShortcuts::KeyboardShortcuts(AppModel& model, QWidget& window)
    : QObject(&window), model_(model), window_(&window)
{
    qApp->installEventFilter(this);
}

KeyboardShortcuts::~KeyboardShortcuts() { qApp->removeEventFilter(this); }

LayerRef KeyboardShortcuts::named(const std::string& layerId) const
{
    const std::optional<LayerRef>& selected = model_.selection().layerRef();
    return selected && selected->id == layerId ? *selected : LayerRef(layerId);
}

keyboardMap::Context KeyboardShortcuts::context() const
{
    keyboardMap::Context context;
    context.focus = focusOf(QApplication::focusWidget());
    context.isPlaying = model_.playback().isPlaying();
    if (const auto& selected = model_.selection().layerRef()) {
        keyboardMap::SelectedLayer layer{selected->id, std::nullopt, false, model_.textParam(*selected).has_value()};
        if (const ResolvedScene::Layer* found = model_.selectedLayer()) {
            layer.position = QPointF(found->x, found->y);
            layer.locked = found->locked;
        }
        context.layer = std::move(layer);
    }
    return context;
}

bool KeyboardShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::ShortcutOverride) || !inWindow(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const keyboardMap::Action action = keyboardMap::decide(key->key(), key->modifiers(), context());
    if (action.kind == keyboardMap::Action::Kind::pass)
        return false;
    // A key the map takes is no menu shortcut: its override is accepted, and
    // the press that follows is acted on and goes no further.
    event->accept();
    if (press)
        perform(action);
    return true;
}

bool KeyboardShortcuts::inWindow(QObject* receiver) const
{
    // Each key reaches the window's handle first and then its widgets; only
    // the widgets are looked at, so that every key is decided once.
    return receiver->isWidgetType() && window_ && static_cast<QWidget*>(receiver)->window() == window_;
}

void KeyboardShortcuts::perform(const keyboardMap::Action& action)
{
    using Kind = keyboardMap::Action::Kind;
    switch (action.kind) {
    case Kind::pass:
    case Kind::swallow: break;
    case Kind::undo: model_.undo(); break;
    case Kind::redo: model_.redo(); break;
    case Kind::clearSelection: model_.clearLayerSelection(); break;
    case Kind::move: model_.move(named(action.layer), action.to); break;
    case Kind::reselect: model_.select(named(action.layer)); break;
    case Kind::editText: model_.beginTextEdit(named(action.layer)); break;
    case Kind::duplicate: model_.duplicateSelectedLayer(); break;
    case Kind::remove: model_.deleteSelectedLayer(); break;
    case Kind::play: model_.playback().play(); break;
    case Kind::pause: model_.playback().pause(); break;
    }
}

} // namespace zoetra
